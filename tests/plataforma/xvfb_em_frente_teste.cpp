// The window in front on a real X server with no window manager: the test
// plays the manager's part on the root window, so each state is exact.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/x11/x11_em_frente.hpp"

// Last: Xlib's macros (None, Status) break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
        bool nenhuma_e_a_area;
    } passos[] = {
        {"publica, nenhuma ativa ainda", {XInternAtom(d, "_NET_WM_NAME", False), ativa}, 0, 0, 0, true},
        {"publica, uma ativa", {ativa}, w, w, 0, true},
        {"publica, a ativa fechou", {ativa}, 0, 0, 0, true},
        {"não publica", {XInternAtom(d, "_NET_WM_NAME", False)}, 0, 0, 1, false},
        {"não publica, de novo", {}, 0, 0, 1, false},
    };
    for (const auto& p : passos) {
        publicar(p.suportados);
        ativar(p.ativa);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(em_frente->em_frente(), p.esperada) << p.nome;
        EXPECT_EQ(avisos_da_janela_ativa(), p.avisos) << p.nome;
        EXPECT_EQ(em_frente->nenhuma_e_a_area_de_trabalho(), p.nenhuma_e_a_area) << p.nome;
    }

    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

// A change of the active window ends the wait for one; another root property does not; acordar
// does. The limits are far beyond what each wake takes, so a missed notice shows as a wait that
// ran to its limit.
TEST(JanelaEmFrenteX11, EsperaATrocaDaJanelaAtiva) {
    using namespace std::chrono;
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "sem display: rode com tests/ferramentas/com-xvfb --sem-gerenciador";
    const Window raiz = DefaultRootWindow(d);
    const Atom ativa = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    const Window w = XCreateSimpleWindow(d, raiz, 0, 0, 10, 10, 0, 0, 0);
    auto em_frente = criar_janela_em_frente_x11();
    // The first wait only starts following.
    ASSERT_TRUE(em_frente->esperar_troca(0ms));
    const auto quanto = [&](auto&& mudar, milliseconds limite) {
        const auto inicio = steady_clock::now();
        trelvo::nucleo::Trabalhador t("mudanca", "teste");
        EXPECT_TRUE(t.iniciar(mudar));
        const bool ok = em_frente->esperar_troca(limite);
        t.parar();
        EXPECT_TRUE(ok);
        return duration_cast<milliseconds>(steady_clock::now() - inicio);
    };
    EXPECT_LT(quanto(
                  [&] {
                      const unsigned long v = w;
                      XChangeProperty(d, raiz, ativa, XA_WINDOW, 32, PropModeReplace,
                                      reinterpret_cast<const unsigned char*>(&v), 1);
                      XSync(d, False);
                  },
                  60s),
              30s)
        << "a troca da janela ativa não acordou a espera";
    EXPECT_GE(quanto(
                  [&] {
                      XChangeProperty(d, raiz, XInternAtom(d, "_NET_WM_NAME", False), XA_STRING, 8, PropModeReplace,
                                      reinterpret_cast<const unsigned char*>("x"), 1);
                      XSync(d, False);
                  },
                  300ms),
              300ms)
        << "outra propriedade da raiz acordou a espera";
    EXPECT_LT(quanto([&] { em_frente->acordar(); }, 60s), 30s) << "acordar não cortou a espera";
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

}  // namespace
}  // namespace trelvo::plataforma
