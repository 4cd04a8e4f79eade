// The window in front on a real X server with no window manager: the test
// plays the manager's part on the root window, so each state is exact.
#include <gtest/gtest.h>
// After gtest: Xlib's None macro breaks its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/x11/x11_em_frente.hpp"

namespace trelvo::plataforma {
namespace {

std::size_t avisos_da_janela_ativa() {
    std::size_t n = 0;
    for (const auto& l : teste::linhas(teste::ler_arquivo(*nucleo::pasta_de_dados() / "trelvo.log")))
        if (l.find("não publica a janela ativa") != std::string::npos) ++n;
    return n;
}

// A manager that lists _NET_ACTIVE_WINDOW but has no window active (just
// started, or the last one closed) is no missing facility; one that does
// not list it is, said once.
TEST(JanelaEmFrenteX11, SemJanelaAtivaSoAvisaQuandoOGerenciadorNaoPublica) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "sem display: rode com tests/ferramentas/com-xvfb --sem-gerenciador";
    const Window raiz = DefaultRootWindow(d);
    const Atom ativa = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    const Atom suportados = XInternAtom(d, "_NET_SUPPORTED", False);
    auto publicar = [&](std::vector<Atom> lista) {
        std::vector<unsigned long> v(lista.begin(), lista.end());
        XChangeProperty(d, raiz, suportados, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()));
        XSync(d, False);
    };
    auto ativar = [&](unsigned long w) {
        if (w == 0) XDeleteProperty(d, raiz, ativa);
        else
            XChangeProperty(d, raiz, ativa, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&w),
                            1);
        XSync(d, False);
    };
    const Window w = XCreateSimpleWindow(d, raiz, 0, 0, 10, 10, 0, 0, 0);
    auto em_frente = criar_janela_em_frente_x11();

    struct Passo {
        const char* nome;
        std::vector<Atom> suportados;
        unsigned long ativa;
        std::uint64_t esperada;
        std::size_t avisos;  // lines so far
    } passos[] = {
        {"publica, nenhuma ativa ainda", {XInternAtom(d, "_NET_WM_NAME", False), ativa}, 0, 0, 0},
        {"publica, uma ativa", {ativa}, w, w, 0},
        {"publica, a ativa fechou", {ativa}, 0, 0, 0},
        {"não publica", {XInternAtom(d, "_NET_WM_NAME", False)}, 0, 0, 1},
        {"não publica, de novo", {}, 0, 0, 1},
    };
    for (const auto& p : passos) {
        publicar(p.suportados);
        ativar(p.ativa);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(em_frente->em_frente(), p.esperada) << p.nome;
        EXPECT_EQ(avisos_da_janela_ativa(), p.avisos) << p.nome;
    }

    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

}  // namespace
}  // namespace trelvo::plataforma
