// The window commands against a real X server with openbox (run under
// com-xvfb): a small X client of another process is activated through
// _NET_ACTIVE_WINDOW, minimised, restored and closed through
// _NET_CLOSE_WINDOW, and its process is ended through end task.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "janelas/acoes.hpp"
#include "janelas/cliente_x.hpp"
#include "janelas/janelas_do_app.hpp"
#include "plataforma/x11/x11_janelas_atalho.hpp"
#include "plataforma/x11/x11_miniaturas.hpp"
// Last: Xlib defines None and Status as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>

extern char** environ;

namespace trelvo::janelas {
namespace {

using namespace std::chrono_literals;

// Waits until ok holds, 3 s at most by default.
bool ate(const std::function<bool()>& ok, std::chrono::milliseconds limite = 3s) {
    return teste::esperar_ate(ok, limite);
}

TEST(ComandosDeJanelasNoX, AtivaMinimizaRestauraEFechaUmClienteDeOutroProcesso) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    std::shared_ptr<plataforma::JanelasDoSistema> x = plataforma::abrir_janelas_do_sistema_x11();
    ASSERT_TRUE(x);
    Cliente cliente;
    const auto um = cliente.criar("criar um TrelvoTeste trelvo-teste Primeira");
    const auto dois = cliente.criar("criar dois TrelvoTeste trelvo-teste Segunda");
    ASSERT_TRUE(
        ate([&] { return x->janela_alternavel(um, x->processo_atual()) && x->janela_alternavel(dois, 1); }, 10s))
        << "um: " << x->janela_alternavel(um, x->processo_atual()) << " pid " << x->processo_da_janela(um)
        << "; dois: " << x->janela_alternavel(dois, 1) << " pid " << x->processo_da_janela(dois);
    EXPECT_EQ(x->processo_da_janela(um), static_cast<std::uint32_t>(cliente.pid()));
    EXPECT_FALSE(x->janela_alternavel(um, static_cast<std::uint32_t>(cliente.pid()))) << "its own process";

    // Activation is confirmed by the manager's _NET_ACTIVE_WINDOW. The call waits for it a moment
    // only, which a manager on a loaded machine may take longer than: asked again until it holds.
    ASSERT_TRUE(ate([&] { return x->trazer_para_frente(um); }));
    EXPECT_EQ(x->janela_da_frente(), um);
    ASSERT_TRUE(ate([&] { return x->trazer_para_frente(dois); }));
    EXPECT_EQ(x->janela_da_frente(), dois);
    // The manager publishes its stacking list on its own time, after the activation.
    EXPECT_TRUE(ate([&] { return x->proxima_na_ordem_z(dois) == um; }))
        << "the one raised before lies just below: " << x->proxima_na_ordem_z(dois);

    x->minimizar(dois);
    EXPECT_TRUE(ate([&] { return x->minimizada(dois); }));
    EXPECT_FALSE(x->janela_alternavel(dois, 1)) << "a minimised window";
    x->restaurar(dois);
    EXPECT_TRUE(ate([&] { return !x->minimizada(dois); }));
    EXPECT_TRUE(ate([&] { return x->trazer_para_frente(dois); }));

    // The manager's process, when it names one, is never the client's.
    EXPECT_NE(x->processo_do_gerenciador(), static_cast<std::uint32_t>(cliente.pid()));

    // Closing asks the client, which destroys its window.
    x->fechar(um);
    EXPECT_TRUE(ate([&] {
        cliente.pedir("eventos");
        return !x->e_janela(um);
    })) << "the client got WM_DELETE_WINDOW";
    EXPECT_TRUE(x->e_janela(dois));
    EXPECT_FALSE(x->trazer_para_frente(um));

    // End task on the listed window ends the client's process.
    class SemLancamentos final : public plataforma::Lancador {
        plataforma::Lancamento lancar(const plataforma::AlvoDeLancamento&) override { return {}; }
    };
    EstadoJanelas estado;
    estado.publicar(EstadoBarra{{}, {JanelaAberta{.id = dois}}});
    JanelasDoApp app(x, estado, std::make_shared<SemLancamentos>());
    ::signal(SIGPIPE, SIG_IGN);  // the client's pipes close with it
    EXPECT_EQ(encerrar_tarefa(app, plataforma::tarefas_do_sistema(), um), FimDeEncerrar::nao_listada);
    ASSERT_EQ(encerrar_tarefa(app, plataforma::tarefas_do_sistema(), dois), FimDeEncerrar::encerrada);
    EXPECT_TRUE(ate([&] { return !x->e_janela(dois); })) << "its windows go with its connection";
}

// A window of this test standing for the panel, and its pixels.
class Painel {
public:
    Painel() : d_(XOpenDisplay(nullptr)) {
        const int s = DefaultScreen(d_);
        w_ = XCreateSimpleWindow(d_, RootWindow(d_, s), 0, 0, 400, 300, 0, BlackPixel(d_, s), BlackPixel(d_, s));
        XMapWindow(d_, w_);
        XSync(d_, False);
    }
    ~Painel() {
        XDestroyWindow(d_, w_);
        XCloseDisplay(d_);
    }
    std::uint64_t janela() const { return w_; }
    bool visivel() {
        XWindowAttributes a{};
        return XGetWindowAttributes(d_, w_, &a) && a.map_state == IsViewable;
    }
    unsigned long pixel(int x, int y) {
        XImage* i = XGetImage(d_, w_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!i) return 0xFFFFFFFFul;
        const unsigned long p = XGetPixel(i, 0, 0) & 0xFFFFFFul;
        XDestroyImage(i);
        return p;
    }
    bool compositor() { return XGetSelectionOwner(d_, XInternAtom(d_, "_NET_WM_CM_S0", False)) != 0; }

private:
    Display* d_;
    Window w_ = 0;
};

TEST(MiniaturasNoX, SoComGerenciadorDeComposicaoComOsPixelsDaJanela) {
    auto miniaturas = plataforma::abrir_miniaturas_x11();
    ASSERT_TRUE(miniaturas);
    Cliente cliente;
    const auto janela = cliente.criar("criar fonte TrelvoTeste trelvo-teste Fonte");
    cliente.pedir("pintar fonte 3366cc");
    Painel painel;
    ASSERT_TRUE(ate([&] { return painel.visivel(); }));
    EXPECT_FALSE(miniaturas->registrar(painel.janela(), janela)) << "no compositing manager yet";

    pid_t xcompmgr = 0;
    char* argv[] = {const_cast<char*>("xcompmgr"), const_cast<char*>("-n"), nullptr};
    ASSERT_EQ(posix_spawnp(&xcompmgr, "xcompmgr", nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(ate([&] { return painel.compositor(); }));

    // A panel on GDK's Wayland backend has an id above every X id: X can't
    // draw into it, so the registration fails instead of drawing nowhere.
    EXPECT_FALSE(miniaturas->registrar((std::uint64_t{1} << 40) + 1, janela));

    const auto r = miniaturas->registrar(painel.janela(), janela);
    ASSERT_TRUE(r);
    const auto tamanho = miniaturas->tamanho_da_fonte(*r);
    ASSERT_TRUE(tamanho);
    EXPECT_EQ(tamanho->largura, 300);
    EXPECT_EQ(tamanho->altura, 200);
    ASSERT_TRUE(miniaturas->mostrar(*r, {10, 10, 160, 110}));
    EXPECT_TRUE(ate([&] { return painel.pixel(60, 50) == 0x3366CCul; })) << std::hex << painel.pixel(60, 50);
    EXPECT_EQ(painel.pixel(5, 5), 0u) << "outside the box the panel is untouched";
    EXPECT_EQ(painel.pixel(200, 200), 0u);

    // A change of the window is drawn again (XDamage).
    cliente.pedir("pintar fonte ff8000");
    EXPECT_TRUE(ate([&] { return painel.pixel(60, 50) == 0xFF8000ul; })) << std::hex << painel.pixel(60, 50);

    // A new size gives the window new storage: it is followed, and the owner is told.
    std::mutex m;
    std::vector<plataforma::MiniaturasDoSistema::Registro> avisos;
    miniaturas->ao_mudar_de_tamanho([&](plataforma::MiniaturasDoSistema::Registro x) {
        std::lock_guard lk(m);
        avisos.push_back(x);
    });
    cliente.pedir("redimensionar fonte 150 300");
    EXPECT_TRUE(ate([&] {
        std::lock_guard lk(m);
        return !avisos.empty();
    }));
    {
        std::lock_guard lk(m);
        EXPECT_EQ(avisos, (std::vector<plataforma::MiniaturasDoSistema::Registro>{*r}));
    }
    const auto novo = miniaturas->tamanho_da_fonte(*r);
    ASSERT_TRUE(novo);
    EXPECT_EQ(novo->largura, 150);
    EXPECT_EQ(novo->altura, 300);
    ASSERT_TRUE(miniaturas->mostrar(*r, {10, 10, 60, 110}));
    cliente.pedir("pintar fonte 00aa44");
    EXPECT_TRUE(ate([&] { return painel.pixel(35, 60) == 0x00AA44ul; })) << std::hex << painel.pixel(35, 60);
    miniaturas->ao_mudar_de_tamanho(nullptr);

    miniaturas->descartar(*r);
    EXPECT_TRUE(ate([&] { return painel.pixel(60, 50) == 0u; })) << "released with the panel's previews";

    // At exit the facility stops: its thread is joined, what it showed goes, nothing registers again.
    const auto outra = miniaturas->registrar(painel.janela(), janela);
    ASSERT_TRUE(outra);
    ASSERT_TRUE(miniaturas->mostrar(*outra, {10, 10, 160, 110}));
    EXPECT_TRUE(ate([&] { return painel.pixel(60, 50) == 0x00AA44ul; }));
    miniaturas->encerrar();
    EXPECT_TRUE(ate([&] { return painel.pixel(60, 50) == 0u; }));
    EXPECT_FALSE(miniaturas->registrar(painel.janela(), janela));

    ::kill(xcompmgr, SIGTERM);
    ::waitpid(xcompmgr, nullptr, 0);
}

}  // namespace
}  // namespace trelvo::janelas
