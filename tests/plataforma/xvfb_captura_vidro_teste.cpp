// The glass on a real X server: the capture gives the root's background
// under the bar with the windows over it, never the bar's own pixels, and
// fails without a compositing manager; shared memory and the socket give the
// same picture; it keeps one connection and one segment for all its captures,
// outlives a restart of the server and leaves no segment behind; the overlap
// tracking's queries see frames as top-level windows and windows out of sight
// as such.
#include <gtest/gtest.h>
// After gtest: Xlib's None macro breaks its headers.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "ferramentas/apoio.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/x11/captura_vidro_x11.hpp"
#include "plataforma/x11/janelas_sobre_barra_x11.hpp"
#include "plataforma/x11/x11_comum.hpp"

// Last: Xlib's macros (Status) would clash with the project's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace trelvo::plataforma {
namespace {

bool ate(const std::function<bool()>& f) {
    for (int i = 0; i < 200; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

constexpr unsigned long kFundoEsquerda = 0x336699, kFundoDireita = 0xCC8844, kBarra = 0xFF0000, kJanela = 0x00FF00;

std::uint32_t bgr(const std::vector<std::uint8_t>& px, std::uint32_t largura, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &px[(y * largura + x) * 4];
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// A shared-memory segment this process created, as ipcs lists it.
struct Segmento {
    long bytes = 0;
    bool marcado = false;  // removed once the last side lets go
};

std::vector<Segmento> segmentos_nossos() {
    std::vector<Segmento> v;
    for (const auto& l : teste::linhas(teste::saida_de("LC_ALL=C ipcs -m -p"))) {
        std::istringstream campos(l);
        long id = 0, cpid = 0;
        std::string dono;
        if (!(campos >> id >> dono >> cpid) || cpid != ::getpid()) continue;
        Segmento s;
        std::istringstream info(teste::saida_de("LC_ALL=C ipcs -m -i " + std::to_string(id)));
        for (std::string palavra; info >> palavra;) {
            if (palavra.starts_with("bytes=")) s.bytes = std::stol(palavra.substr(6));
            if (palavra.starts_with("mode=")) s.marcado = (std::stol(palavra.substr(5), nullptr, 8) & 01000) != 0;
        }
        v.push_back(s);
    }
    return v;
}

// A compositing manager on the current display, ready once it owns the
// screen's selection.
pid_t iniciar_xcompmgr(Display* d) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xcompmgr"), const_cast<char*>("-n"), nullptr};
    // It reports its server going away, which some tests do on purpose.
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    const int erro = posix_spawnp(&pid, "xcompmgr", &acoes, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0) return 0;
    const Atom cm = XInternAtom(d, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(d))).c_str(), False);
    if (!ate([&] { return XGetSelectionOwner(d, cm) != None; })) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return 0;
    }
    return pid;
}

void parar_processo(pid_t pid) {
    if (pid == 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// The desktop's background in one colour.
void definir_fundo(Display* d, unsigned long cor) {
    const Window raiz = DefaultRootWindow(d);
    const int scr = DefaultScreen(d);
    Pixmap fundo =
        XCreatePixmap(d, raiz, static_cast<unsigned>(DisplayWidth(d, scr)),
                      static_cast<unsigned>(DisplayHeight(d, scr)), static_cast<unsigned>(DefaultDepth(d, scr)));
    GC gc = XCreateGC(d, fundo, 0, nullptr);
    XSetForeground(d, gc, cor);
    XFillRectangle(d, fundo, gc, 0, 0, static_cast<unsigned>(DisplayWidth(d, scr)),
                   static_cast<unsigned>(DisplayHeight(d, scr)));
    XFreeGC(d, gc);
    XChangeProperty(d, raiz, XInternAtom(d, "_XROOTPMAP_ID", False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fundo), 1);
    XSync(d, False);
}

TEST(CapturaVidroX11, fundo_e_janelas_sem_a_barra) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window raiz = DefaultRootWindow(d);
    const int scr = DefaultScreen(d);

    // The desktop's background: two colours split at x = 200.
    Pixmap fundo = XCreatePixmap(d, raiz, 1920, 1080, DefaultDepth(d, scr));
    GC gc = XCreateGC(d, fundo, 0, nullptr);
    XSetForeground(d, gc, kFundoEsquerda);
    XFillRectangle(d, fundo, gc, 0, 0, 200, 1080);
    XSetForeground(d, gc, kFundoDireita);
    XFillRectangle(d, fundo, gc, 200, 0, 1720, 1080);
    XChangeProperty(d, raiz, XInternAtom(d, "_XROOTPMAP_ID", False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fundo), 1);

    // A window partly under the bar, then the bar over it.
    XSetWindowAttributes at{};
    at.override_redirect = True;
    at.background_pixel = kJanela;
    Window janela = XCreateWindow(d, raiz, 300, 0, 60, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &at);
    XMapWindow(d, janela);
    at.background_pixel = kBarra;
    Window barra = XCreateWindow(d, raiz, 0, 0, 400, 40, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &at);
    XMapRaised(d, barra);
    XSync(d, False);

    auto captura = x11::criar_captura_vidro_x11(static_cast<nucleo::IdJanela>(barra));
    ASSERT_TRUE(ate([&] { return captura->retangulo_da_barra().has_value(); }));
    const auto r = *captura->retangulo_da_barra();
    EXPECT_EQ(r, (Retangulo{0, 0, 400, 40}));
    EXPECT_TRUE(captura->excluir_barra(true));
    EXPECT_EQ(captura->capturar(r, 200, 20), std::nullopt) << "without a compositing manager the window under the "
                                                              "bar has no contents of its own to give";

    const pid_t xcompmgr = iniciar_xcompmgr(d);
    ASSERT_NE(xcompmgr, 0);

    // The same pictures through shared memory and over the socket; a wider
    // area than the first re-makes the segment.
    struct Leitura {
        const char* nome;
        x11::LeituraDaTela leitura;
        bool com_segmento;
    };
    const Leitura leituras[] = {{"shared memory", x11::LeituraDaTela::memoria_partilhada, true},
                                {"socket", x11::LeituraDaTela::soquete, false}};
    const auto lidas = [](x11::LeituraDaTela por) { return x11::leituras_da_captura_vidro_x11(por); };
    const Retangulo largo{0, 0, 800, 120};
    std::vector<std::vector<std::uint8_t>> quadros, largos;
    for (const auto& k : leituras) {
        SCOPED_TRACE(k.nome);
        const std::uint64_t partilhadas = lidas(x11::LeituraDaTela::memoria_partilhada),
                            pelo_soquete = lidas(x11::LeituraDaTela::soquete);
        auto c = x11::criar_captura_vidro_x11(static_cast<nucleo::IdJanela>(barra), k.leitura);
        std::optional<std::vector<std::uint8_t>> px;
        const bool certo = ate([&] {
            px = c->capturar(r, 200, 20);
            return px && bgr(*px, 200, 160, 10) == kJanela;
        });
        ASSERT_TRUE(px.has_value());
        EXPECT_TRUE(certo) << std::hex << bgr(*px, 200, 160, 10);
        ASSERT_EQ(px->size(), 200u * 20u * 4u);
        EXPECT_EQ(bgr(*px, 200, 10, 5), kFundoEsquerda);
        EXPECT_EQ(bgr(*px, 200, 120, 19), kFundoDireita);
        for (std::uint32_t y = 0; y < 20; ++y)
            for (std::uint32_t x = 0; x < 200; ++x) ASSERT_NE(bgr(*px, 200, x, y), kBarra) << x << "," << y;
        auto segmentos = segmentos_nossos();
        if (k.com_segmento) {
            ASSERT_EQ(segmentos.size(), 1u);
            EXPECT_EQ(segmentos[0].bytes, 400 * 40 * 4) << "sized for the bar's area";
            EXPECT_TRUE(segmentos[0].marcado) << "a crash must leave nothing behind";
        } else {
            EXPECT_TRUE(segmentos.empty());
        }
        quadros.push_back(*px);

        const auto grande = c->capturar(largo, 400, 60);
        ASSERT_TRUE(grande.has_value());
        EXPECT_EQ(bgr(*grande, 400, 165, 45), kJanela);
        EXPECT_EQ(bgr(*grande, 400, 250, 55), kFundoDireita) << "below the window";
        largos.push_back(*grande);
        segmentos = segmentos_nossos();
        if (k.com_segmento) {
            ASSERT_EQ(segmentos.size(), 1u) << "the smaller segment is gone";
            EXPECT_EQ(segmentos[0].bytes, 800 * 120 * 4);
            EXPECT_TRUE(segmentos[0].marcado);
        }
        // Every image of both captures (background and window) came by the
        // route asked for.
        const std::uint64_t por_segmento = lidas(x11::LeituraDaTela::memoria_partilhada) - partilhadas,
                            por_soquete = lidas(x11::LeituraDaTela::soquete) - pelo_soquete;
        EXPECT_GE(k.com_segmento ? por_segmento : por_soquete, 4u);
        EXPECT_EQ(k.com_segmento ? por_soquete : por_segmento, 0u);
        c.reset();
        EXPECT_TRUE(segmentos_nossos().empty()) << "the segment goes with the capture";
    }
    ASSERT_EQ(quadros.size(), 2u);
    EXPECT_TRUE(quadros[0] == quadros[1]) << "shared memory and the socket read the same pixels";
    EXPECT_TRUE(largos[0] == largos[1]);

    // Without the background pixmap there is nothing to show behind the bar.
    XDeleteProperty(d, raiz, XInternAtom(d, "_XROOTPMAP_ID", False));
    XSync(d, False);
    EXPECT_EQ(captura->capturar(r, 200, 20), std::nullopt);

    parar_processo(xcompmgr);
    XFreeGC(d, gc);
    XCloseDisplay(d);
}

void definir(Display* d, Window w, const char* nome, const char* tipo, std::vector<long> valores) {
    XChangeProperty(d, w, XInternAtom(d, nome, False), XInternAtom(d, tipo, False), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(valores.data()), static_cast<int>(valores.size()));
}

TEST(ConsultaDeJanelasX11, molduras_areas_e_janelas_escondidas) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window raiz = DefaultRootWindow(d);
    const auto criar = [&](Window pai, int x, int y, unsigned w, unsigned h) {
        XSetWindowAttributes at{};
        at.override_redirect = True;
        const Window j =
            XCreateWindow(d, pai, x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &at);
        XMapWindow(d, j);
        return j;
    };
    // The bar inside a frame, as a reparenting manager keeps it.
    const Window moldura_da_barra = criar(raiz, 0, 0, 1920, 50);
    const Window barra = criar(moldura_da_barra, 0, 4, 1920, 46);
    // An application's window inside its frame, the client carrying WM_STATE.
    const Window moldura = criar(raiz, 100, 20, 300, 200);
    const Window cliente = criar(moldura, 2, 20, 296, 178);
    definir(d, cliente, "WM_STATE", "WM_STATE", {1, 0});
    const Window solta = criar(raiz, 500, 0, 50, 50);
    definir(d, raiz, "_NET_CURRENT_DESKTOP", "CARDINAL", {1});
    XSync(d, False);

    auto c = x11::criar_consulta_de_janelas_x11(static_cast<nucleo::IdJanela>(barra));
    ASSERT_NE(c, nullptr);
    const auto id = [](Window w) { return static_cast<nucleo::IdJanela>(w); };
    const auto topo = c->janelas_de_nivel_superior();
    EXPECT_NE(std::find(topo.begin(), topo.end(), id(barra)), topo.end()) << "the bar's frame stands for the bar";
    EXPECT_EQ(std::find(topo.begin(), topo.end(), id(moldura_da_barra)), topo.end());
    EXPECT_NE(std::find(topo.begin(), topo.end(), id(moldura)), topo.end());
    EXPECT_TRUE(c->de_nivel_superior(id(moldura)));
    EXPECT_FALSE(c->de_nivel_superior(id(cliente)));
    EXPECT_TRUE(c->de_nivel_superior(id(barra)));
    EXPECT_EQ(c->retangulo(id(barra)), (Retangulo{0, 4, 1920, 50}));
    EXPECT_EQ(c->retangulo(id(moldura)), (Retangulo{100, 20, 400, 220}));

    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        bool encoberta, com_retangulo;
    };
    const std::vector<Caso> casos{
        {"no desktop property: in sight", [] {}, false, true},
        {"on the current desktop", [&] { definir(d, cliente, "_NET_WM_DESKTOP", "CARDINAL", {1}); }, false, true},
        {"on another desktop", [&] { definir(d, cliente, "_NET_WM_DESKTOP", "CARDINAL", {0}); }, true, true},
        {"on every desktop", [&] { definir(d, cliente, "_NET_WM_DESKTOP", "CARDINAL", {0xFFFFFFFFl}); }, false, true},
        {"minimised but mapped",
         [&] {
             definir(d, cliente, "_NET_WM_DESKTOP", "CARDINAL", {1});
             definir(d, cliente, "_NET_WM_STATE", "ATOM",
                     {static_cast<long>(XInternAtom(d, "_NET_WM_STATE_HIDDEN", False))});
         },
         false, false},
        {"unmapped", [&] { XUnmapWindow(d, moldura); }, false, false},
    };
    for (const auto& k : casos) {
        k.preparar();
        XSync(d, False);
        EXPECT_EQ(c->encoberta(id(moldura)), k.encoberta) << k.nome;
        EXPECT_EQ(c->retangulo(id(moldura)).has_value(), k.com_retangulo) << k.nome;
    }
    // A window without a frame is its own client.
    definir(d, solta, "_NET_WM_DESKTOP", "CARDINAL", {0});
    XSync(d, False);
    EXPECT_TRUE(c->encoberta(id(solta)));
    XDestroyWindow(d, solta);
    XSync(d, False);
    EXPECT_EQ(c->retangulo(id(solta)), std::nullopt) << "a window gone meanwhile is not over the bar";
    XCloseDisplay(d);
}

// A private X server the test may stop and start again on the same display.
class ServidorX {
public:
    ~ServidorX() { parar(); }
    // A display number of Xvfb's choosing when `numero` is empty. Ready once
    // Xvfb names its display; no probe connects, so the test's connection is
    // the server's first client. `extras` go to Xvfb as they are; `antes`
    // runs it (a program that execs its arguments).
    bool iniciar(const std::string& numero = {}, const std::vector<std::string>& extras = {},
                 const std::vector<std::string>& antes = {}) {
        int canal[2] = {-1, -1};
        if (::pipe(canal) != 0) return false;
        std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(canal[1]),
                                      "-screen",   "0",          "640x480x24",
                                      "-nolisten", "tcp",        "-noreset"};
        args.insert(args.end(), extras.begin(), extras.end());
        if (!numero.empty()) args.insert(args.begin() + 1, ":" + numero);
        args.insert(args.begin(), antes.begin(), antes.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Its notes on the displays it skips are no news here.
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, argv[0], &acoes, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&acoes);
        ::close(canal[1]);
        std::string lido;
        char c = 0;
        while (pid_ != 0 && ::read(canal[0], &c, 1) == 1 && c != '\n') lido += c;
        ::close(canal[0]);
        numero_ = lido;
        if (pid_ == 0 || numero_.empty() || (!numero.empty() && numero_ != numero)) return false;
        ::setenv("DISPLAY", (":" + numero_).c_str(), 1);
        return true;
    }
    void parar() {
        if (pid_ == 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    // A server on a display number far above those Xvfb picks for itself
    // (other tests running beside this one scan upwards from 0), so the
    // number is still free when the test starts a server on it again.
    bool iniciar_fora_da_faixa_comum() {
        for (int n = 600 + ::getpid() % 300, tentativas = 0; tentativas < 50; ++n, ++tentativas) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            if (iniciar(std::to_string(n))) return true;
            parar();
        }
        return false;
    }
    const std::string& numero() const { return numero_; }

private:
    pid_t pid_ = 0;
    std::string numero_;
};

int soquetes_abertos() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code erro;
        n += std::filesystem::read_symlink(e.path(), erro).string().starts_with("socket:");
    }
    return n;
}

// The bar as the first window of a fresh connection: the same id on a fresh
// server, as a restarted session would give it.
Window criar_barra(Display* d, unsigned largura, unsigned altura) {
    XSetWindowAttributes at{};
    at.override_redirect = True;
    const Window barra = XCreateWindow(d, DefaultRootWindow(d), 0, 0, largura, altura, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &at);
    XMapRaised(d, barra);
    XSync(d, False);
    return barra;
}

TEST(CapturaVidroX11, uma_conexao_que_sobrevive_ao_servidor) {
    const std::string tela_original = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ServidorX servidor;
    ASSERT_TRUE(servidor.iniciar_fora_da_faixa_comum());
    // The test's own connection outlives the server as the capture's does.
    Display* d = x11::abrir_conexao_duravel();
    ASSERT_NE(d, nullptr);
    const Window barra = criar_barra(d, 400, 40);
    const int soquetes = soquetes_abertos();
    const std::uint64_t antes = x11::conexoes_da_captura_vidro_x11();

    auto captura = x11::criar_captura_vidro_x11(static_cast<nucleo::IdJanela>(barra));
    for (int i = 0; i < 40; ++i) {
        const auto r = captura->retangulo_da_barra();
        ASSERT_EQ(r, (Retangulo{0, 0, 400, 40})) << i;
        ASSERT_EQ(captura->capturar(*r, 200, 20), std::nullopt) << "no compositing manager here";
        ASSERT_EQ(captura->retangulo_da_barra(), r);
    }
    EXPECT_EQ(x11::conexoes_da_captura_vidro_x11() - antes, 1u) << "every capture on the same connection";
    EXPECT_EQ(soquetes_abertos(), soquetes + 1) << "the capture's connection stays open between captures";

    // With a compositing manager the captures read through a segment.
    constexpr unsigned long kFundo = 0x445566, kFundoNovo = 0x665544;
    definir_fundo(d, kFundo);
    pid_t xcompmgr = iniciar_xcompmgr(d);
    ASSERT_NE(xcompmgr, 0);
    EXPECT_TRUE(ate([&] {
        const auto px = captura->capturar(Retangulo{0, 0, 400, 40}, 200, 20);
        return px && bgr(*px, 200, 10, 10) == kFundo;
    }));
    auto segmentos = segmentos_nossos();
    ASSERT_EQ(segmentos.size(), 1u);
    EXPECT_TRUE(segmentos[0].marcado);

    // The server goes away: the captures fail as the worker expects (no
    // rectangle skips, no picture counts a failure) and the process lives on.
    // The loss met on one thread, the connection closed on another.
    servidor.parar();
    {
        trelvo::nucleo::Trabalhador outra("outra", "teste");
        ASSERT_TRUE(outra.iniciar([&] { EXPECT_EQ(captura->retangulo_da_barra(), std::nullopt); }));
        outra.parar();
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(captura->retangulo_da_barra(), std::nullopt);
        EXPECT_EQ(captura->capturar(Retangulo{0, 0, 400, 40}, 200, 20), std::nullopt);
    }
    XSync(d, False);
    EXPECT_TRUE(x11::conexao_perdida(d));
    x11::fechar_conexao(d);
    parar_processo(xcompmgr);
    EXPECT_TRUE(segmentos_nossos().empty()) << "the lost connection's segment is let go";

    // A server on the same display again: the next capture reconnects.
    ASSERT_TRUE(servidor.iniciar(servidor.numero()));
    d = x11::abrir_conexao_duravel();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(criar_barra(d, 300, 30), barra) << "a fresh server gives the first window the same id";
    EXPECT_TRUE(ate([&] { return captura->retangulo_da_barra() == Retangulo{0, 0, 300, 30}; }));
    EXPECT_EQ(x11::conexoes_da_captura_vidro_x11() - antes, 2u);
    definir_fundo(d, kFundoNovo);
    xcompmgr = iniciar_xcompmgr(d);
    ASSERT_NE(xcompmgr, 0);
    EXPECT_TRUE(ate([&] {
        const auto px = captura->capturar(Retangulo{0, 0, 300, 30}, 150, 15);
        return px && bgr(*px, 150, 10, 10) == kFundoNovo;
    }));
    segmentos = segmentos_nossos();
    ASSERT_EQ(segmentos.size(), 1u) << "a segment on the new connection";
    EXPECT_EQ(segmentos[0].bytes, 300 * 30 * 4);

    const int com_captura = soquetes_abertos();
    captura.reset();
    EXPECT_EQ(soquetes_abertos(), com_captura - 1) << "the connection goes with the capture";
    EXPECT_TRUE(segmentos_nossos().empty()) << "the segment goes with the capture";
    parar_processo(xcompmgr);
    x11::fechar_conexao(d);
    servidor.parar();
    ::setenv("DISPLAY", tela_original.c_str(), 1);
}

// Captures on a private server that cannot read into our memory: the
// picture is right, every image came over the socket, no segment is left,
// and the log says why once in the process.
void capturar_sem_memoria_partilhada(const std::vector<std::string>& extras, const std::vector<std::string>& antes) {
    const std::string tela_original = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ServidorX servidor;
    ASSERT_TRUE(servidor.iniciar({}, extras, antes));
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window barra = criar_barra(d, 400, 40);
    constexpr unsigned long kFundo = 0x445566;
    definir_fundo(d, kFundo);
    const pid_t xcompmgr = iniciar_xcompmgr(d);
    ASSERT_NE(xcompmgr, 0);

    const std::uint64_t partilhadas = x11::leituras_da_captura_vidro_x11(x11::LeituraDaTela::memoria_partilhada),
                        pelo_soquete = x11::leituras_da_captura_vidro_x11(x11::LeituraDaTela::soquete);
    auto captura = x11::criar_captura_vidro_x11(static_cast<nucleo::IdJanela>(barra));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ate([&] {
            const auto px = captura->capturar(Retangulo{0, 0, 400, 40}, 200, 20);
            return px && bgr(*px, 200, 10, 10) == kFundo;
        })) << i;
    EXPECT_TRUE(segmentos_nossos().empty());
    EXPECT_EQ(x11::leituras_da_captura_vidro_x11(x11::LeituraDaTela::memoria_partilhada), partilhadas);
    EXPECT_GE(x11::leituras_da_captura_vidro_x11(x11::LeituraDaTela::soquete) - pelo_soquete, 3u);
    std::vector<std::string> avisos;
    for (const auto& l : teste::linhas(teste::ler_arquivo(*nucleo::pasta_de_dados() / "trelvo.log")))
        if (l.find("pelo soquete do X") != std::string::npos) avisos.push_back(l);
    ASSERT_EQ(avisos.size(), 1u) << "said once, whatever the number of captures and causes";
    EXPECT_NE(avisos[0].find(R"("nivel":"aviso")"), std::string::npos) << avisos[0];
    EXPECT_NE(avisos[0].find(R"("origem":"vidro")"), std::string::npos) << avisos[0];

    captura.reset();
    parar_processo(xcompmgr);
    XCloseDisplay(d);
    servidor.parar();
    ::setenv("DISPLAY", tela_original.c_str(), 1);
}

TEST(CapturaVidroX11, sem_a_extensao_le_pelo_soquete) {
    capturar_sem_memoria_partilhada({"-extension", "MIT-SHM"}, {});
    const std::string log = teste::ler_arquivo(*nucleo::pasta_de_dados() / "trelvo.log");
    EXPECT_NE(log.find("MIT-SHM"), std::string::npos) << log;
}

// A server that offers the extension but cannot attach our segment (its own
// IPC namespace here) refuses it: the segment is dropped at once.
TEST(CapturaVidroX11, segmento_recusado_le_pelo_soquete) {
    if (std::system("unshare --ipc true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare --ipc is not allowed here: no server with an IPC namespace of its own";
    capturar_sem_memoria_partilhada({}, {"unshare", "--ipc"});
}

}  // namespace
}  // namespace trelvo::plataforma
