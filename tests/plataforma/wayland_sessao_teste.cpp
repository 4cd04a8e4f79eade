// The choice of session from the environment and the compositor's globals
// (asked of a compositor slow to answer), and the merge of the compositor's
// toplevels with XWayland's windows.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/sessao.hpp"
#include "plataforma/wayland/janelas_wayland.hpp"
#include "plataforma/wayland/sway_ipc.hpp"

namespace {

using namespace trelvo::plataforma;
using trelvo::nucleo::IdJanela;
using wayland::JanelaX11Lida;
using wayland::Toplevel;

bool diz(const Sessao& s, const std::string& trecho) {
    return std::any_of(s.limites.begin(), s.limites.end(),
                       [&](const std::string& l) { return l.find(trecho) != std::string::npos; });
}

struct CasoSessao {
    const char* nome;
    AmbienteDaSessao ambiente;
    std::optional<GlobaisWayland> globais;
    bool wayland, gdk_wayland;
    FonteDeToplevels fonte;
    std::vector<const char*> ditos;      // parts of the limits said
    std::vector<const char*> nao_ditos;  // parts never said
};

TEST(Sessao, EscolhidaPeloAmbienteEPeloCompositor) {
    const GlobaisWayland sway{true, true, false};
    const GlobaisWayland sem_nada{false, false, false};
    GlobaisWayland gnome{};
    gnome.shell_gtk = true;
    const GlobaisWayland so_lista{true, false, true};
    GlobaisWayland kwin{true, false, false};
    kwin.kwin = true;
    GlobaisWayland kwin_confia = kwin;
    kwin_confia.janelas_kde = true;
    kwin_confia.lista_ext = true;
    const std::vector<CasoSessao> casos = {
        {"x11", {"", ":0", ""}, std::nullopt, false, false, FonteDeToplevels::nenhuma, {}, {"Wayland", "XWayland"}},
        {"sway",
         {"wayland-1", ":1", ""},
         sway,
         true,
         true,
         FonteDeToplevels::wlr,
         {"atalhos globais", "pixels", "processo"},
         {"camadas", "lista de janelas", "só oferece"}},
        // Neither layer surfaces nor a list; the bar stays on XWayland.
        {"sem-camadas-nem-lista",
         {"wayland-0", ":0", ""},
         sem_nada,
         true,
         false,
         FonteDeToplevels::nenhuma,
         {"não oferece camadas", "não oferece a lista", "atalhos globais"},
         {"processo"}},
        // GNOME: no layer surfaces; the list through the bar's Shell extension.
        {"gnome",
         {"wayland-0", ":0", ""},
         gnome,
         true,
         false,
         FonteDeToplevels::gnome,
         {"não oferece camadas", "atalhos globais"},
         {"processo", "não oferece a lista"}},
        {"so-lista",
         {"wayland-1", ":1", ""},
         so_lista,
         true,
         true,
         FonteDeToplevels::ext,
         {"ativar, minimizar e fechar"},
         {"camadas"}},
        // KWin's own list, with processes, where KWin trusts the program; and
        // where it doesn't, the limit says how to be trusted.
        {"kwin",
         {"wayland-0", ":1", ""},
         kwin_confia,
         true,
         true,
         FonteDeToplevels::kde,
         {"atalhos globais"},
         {"lista de janelas", "processo", "só oferece"}},
        {"kwin-sem-confianca",
         {"wayland-0", ":1", ""},
         kwin,
         true,
         true,
         FonteDeToplevels::nenhuma,
         {"X-KDE-Wayland-Interfaces"},
         {"foreign-toplevel"}},
        // The user's own GDK_BACKEND=x11 is kept, and said.
        {"x11-pedido", {"wayland-1", ":1", "x11"}, sway, true, false, FonteDeToplevels::wlr, {"GDK_BACKEND"}, {}},
        {"wayland-pedido",
         {"wayland-1", ":1", "wayland,x11"},
         sway,
         true,
         true,
         FonteDeToplevels::wlr,
         {},
         {"GDK_BACKEND"}},
        // No XWayland: GTK's Wayland backend is all there is.
        {"sem-xwayland",
         {"wayland-1", "", ""},
         sem_nada,
         true,
         true,
         FonteDeToplevels::nenhuma,
         {"não oferece camadas"},
         {}},
        {"inacessivel",
         {"wayland-9", ":0", ""},
         std::nullopt,
         false,
         false,
         FonteDeToplevels::nenhuma,
         {"inacessível"},
         {"atalhos"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Sessao s = decidir_sessao(c.ambiente, c.globais);
        EXPECT_EQ(s.wayland, c.wayland);
        EXPECT_EQ(s.gdk_wayland, c.gdk_wayland);
        EXPECT_EQ(s.toplevels, c.fonte);
        EXPECT_EQ(s.x11, !c.ambiente.display.empty());
        for (const char* d : c.ditos) EXPECT_TRUE(diz(s, d)) << d;
        for (const char* d : c.nao_ditos) EXPECT_FALSE(diz(s, d)) << d;
        // Each limit once.
        auto l = s.limites;
        std::sort(l.begin(), l.end());
        EXPECT_EQ(std::adjacent_find(l.begin(), l.end()), l.end());
    }
}

// A compositor that has just started on a loaded machine (as at a session's start) takes seconds to
// answer a new client: the session is still decided by what it offers.
TEST(Sessao, CompositorQueDemoraAResponderAindaDecide) {
    PastaTemporaria tmp;
    const std::string caminho = (*tmp / "wayland-lento").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", caminho.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    wl_display* servidor = wl_display_create();
    ASSERT_NE(servidor, nullptr);
    ASSERT_EQ(wl_display_add_socket_fd(servidor, fd), 0);  // takes the socket
    // Only the interface's name goes to the client.
    static const wl_interface kCamadas = {"zwlr_layer_shell_v1", 1, 0, nullptr, 0, nullptr};
    ASSERT_NE(wl_global_create(servidor, &kCamadas, 1, nullptr, [](wl_client*, void*, std::uint32_t, std::uint32_t) {}),
              nullptr);

    std::atomic<bool> fim{false};
    trelvo::nucleo::Trabalhador compositor("compositor", "teste");
    ASSERT_TRUE(compositor.iniciar([&] {
        // Still starting: nothing the client sent is read for a while.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        wl_event_loop* laco = wl_display_get_event_loop(servidor);
        while (!fim.load()) {
            wl_display_flush_clients(servidor);
            wl_event_loop_dispatch(laco, 20);
        }
    }));
    ::setenv("WAYLAND_DISPLAY", caminho.c_str(), 1);
    const auto globais = consultar_compositor();
    ::unsetenv("WAYLAND_DISPLAY");
    fim = true;
    compositor.parar();
    wl_display_destroy(servidor);
    ASSERT_TRUE(globais.has_value()) << "the compositor's answer was not awaited";
    EXPECT_TRUE(globais->camadas);
}

constexpr trelvo::nucleo::IdJanela kT1 = wayland::kBaseIdToplevel + 1, kT2 = wayland::kBaseIdToplevel + 2,
                                   kT3 = wayland::kBaseIdToplevel + 3;

Toplevel toplevel(trelvo::nucleo::IdJanela id, std::string titulo, std::string app_id) {
    Toplevel t;
    t.id = id;
    t.titulo = std::move(titulo);
    t.app_id = std::move(app_id);
    return t;
}

TEST(Sessao, ListaMesclaToplevelsComJanelasDoXWayland) {
    struct Caso {
        const char* nome;
        std::vector<Toplevel> toplevels;
        std::vector<JanelaX11Lida> x11;
        std::vector<trelvo::nucleo::IdJanela> esperada;
        std::vector<std::pair<trelvo::nucleo::IdJanela, trelvo::nucleo::IdJanela>> espelhos;
    };
    const std::vector<Caso> casos = {
        {"so-nativas", {toplevel(kT1, "a", "foot"), toplevel(kT2, "b", "foot")}, {}, {kT1, kT2}, {}},
        {"so-x11", {}, {{0x200001, "x", "XTerm", "xterm"}}, {0x200001}, {}},
        // XWayland's window is listed by the compositor too: the X window takes its place, once.
        {"espelho-pela-classe",
         {toplevel(kT1, "a", "foot"), toplevel(kT2, "x", "XTerm")},
         {{0x200001, "x", "XTerm", "xterm"}},
         {kT1, 0x200001},
         {{kT2, 0x200001}}},
        {"espelho-pela-instancia",
         {toplevel(kT2, "x", "xterm")},
         {{0x200001, "x", "XTerm", "xterm"}},
         {0x200001},
         {{kT2, 0x200001}}},
        // KWin gives the class in lower case.
        {"espelho-pela-classe-em-minusculas",
         {toplevel(kT2, "x", "trelvoteste")},
         {{0x200001, "x", "TrelvoTeste", "trelvo-teste"}},
         {0x200001},
         {{kT2, 0x200001}}},
        // Two X windows of one title and class: each toplevel stands for one.
        {"gemeas",
         {toplevel(kT1, "x", "XTerm"), toplevel(kT2, "x", "XTerm")},
         {{0x200001, "x", "XTerm", "xterm"}, {0x200002, "x", "XTerm", "xterm"}},
         {0x200001, 0x200002},
         {{kT1, 0x200001}, {kT2, 0x200002}}},
        // A different title, or no app_id, stands for nothing.
        {"titulo-outro",
         {toplevel(kT1, "y", "XTerm"), toplevel(kT3, "x", "")},
         {{0x200001, "x", "XTerm", "xterm"}},
         {kT1, kT3, 0x200001},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::pair<trelvo::nucleo::IdJanela, trelvo::nucleo::IdJanela>> espelhos;
        EXPECT_EQ(wayland::mesclar_listas(c.toplevels, c.x11, &espelhos), c.esperada);
        EXPECT_EQ(espelhos, c.espelhos);
    }
}

TEST(Sessao, ToplevelLidoComoJanela) {
    Toplevel t = toplevel(kT1, "Notas", "org.exemplo.Notas");
    t.minimizada = true;
    t.pai = kT2;
    const auto l = wayland::leitura_do_toplevel(t, "trelvo", 42);
    EXPECT_EQ(l.id, kT1);
    EXPECT_EQ(l.titulo, "Notas");
    EXPECT_EQ(l.id_aplicativo, "org.exemplo.Notas");
    EXPECT_EQ(l.classe, "org.exemplo.Notas");
    EXPECT_TRUE(l.minimizada);
    EXPECT_TRUE(l.tem_dono);
    // Another client's window names no process; only the program's own does.
    EXPECT_EQ(l.pid, 0u);
    EXPECT_EQ(wayland::leitura_do_toplevel(toplevel(kT1, "Trelvo", "trelvo"), "trelvo", 42).pid, 42u);
    // What KWin tells besides: the process, attention, off the task list,
    // on another virtual desktop.
    Toplevel k = toplevel(kT1, "Editor", "org.exemplo.Editor");
    k.pid = 7;
    k.pede_atencao = k.fora_da_faixa = k.em_outra_area = true;
    const auto lk = wayland::leitura_do_toplevel(k, "trelvo", 42);
    EXPECT_EQ(lk.pid, 7u);
    EXPECT_TRUE(lk.pede_atencao);
    EXPECT_TRUE(lk.ferramenta);
    EXPECT_TRUE(lk.encoberta);
}

}  // namespace

// The compositor's list as a test sets it; `pedidos` false: a list-only protocol, which takes no request.
class ToplevelsFalsos final : public wayland::Toplevels {
public:
    std::vector<Toplevel> toplevels;
    bool pedidos = true;
    FocoForaDaLista foco_fora = FocoForaDaLista::em_nenhuma;
    std::vector<std::string> feitos;

    FonteDeToplevels fonte() const override { return pedidos ? FonteDeToplevels::wlr : FonteDeToplevels::ext; }
    std::vector<Toplevel> lista() override { return toplevels; }
    std::optional<Toplevel> ler(IdJanela j) override {
        for (const auto& t : toplevels)
            if (t.id == j) return t;
        return std::nullopt;
    }
    IdJanela ativa() override {
        for (const auto& t : toplevels)
            if (t.ativa) return t.id;
        return 0;
    }
    FocoForaDaLista foco_fora_da_lista() override { return foco_fora; }
    bool ativar(IdJanela j) override {
        if (!pedir("ativar", j)) return false;
        for (auto& t : toplevels) t.ativa = t.id == j;
        return true;
    }
    bool minimizar(IdJanela j) override { return pedir("minimizar", j); }
    bool restaurar(IdJanela j) override { return pedir("restaurar", j); }
    bool fechar(IdJanela j) override { return pedir("fechar", j); }
    std::uint64_t esperar_mudanca(std::uint64_t visto, std::chrono::milliseconds) override { return visto + 1; }
    void acordar() override {}
    std::uint64_t ouvir(std::function<void()>) override { return 1; }
    void deixar_de_ouvir(std::uint64_t) override {}

private:
    bool pedir(const char* o_que, IdJanela j) {
        if (!pedidos || !ler(j)) return false;
        feitos.push_back(std::string(o_que) + " " + std::to_string(j));
        return true;
    }
};

// XWayland's side: records what it was asked.
class X11Falso final : public JanelasDoSistema {
public:
    std::vector<std::string> feitos;
    IdJanela frente = 0;
    IdJanela janela_da_frente() override { return frente; }
    bool e_janela(IdJanela) override { return true; }
    bool minimizada(IdJanela) override { return false; }
    void minimizar(IdJanela j) override { anotar("minimizar", j); }
    void restaurar(IdJanela j) override { anotar("restaurar", j); }
    bool trazer_para_frente(IdJanela j) override {
        anotar("ativar", j);
        return true;
    }
    IdJanela proxima_na_ordem_z(IdJanela) override { return 0; }
    std::uint32_t processo_da_janela(IdJanela) override { return 0; }
    IdJanela janela_do_shell() override { return 0; }
    std::uint32_t processo_atual() override { return 0; }
    std::uint8_t teclas_super() override { return 0; }
    bool janela_alternavel(IdJanela, std::uint32_t) override { return true; }
    void fechar(IdJanela j) override { anotar("fechar", j); }
    std::uint32_t processo_do_gerenciador() override { return 0; }

private:
    void anotar(const char* o_que, IdJanela j) { feitos.push_back(std::string(o_que) + " " + std::to_string(j)); }
};

constexpr IdJanela kXEspelhada = 0x200001;

// XWayland's one window, titled "x", of class XTerm.
class LeitorX11 final : public LeitorDeJanelas {
public:
    IdJanela frente = 0;
    std::vector<IdJanela> janelas() override { return {kXEspelhada}; }
    std::optional<LeituraJanela> ler(IdJanela j) override {
        LeituraJanela l;
        l.id = j;
        l.titulo = "x";
        l.classe = "XTerm";
        l.instancia = "xterm";
        return l;
    }
    IdJanela janela_em_frente() override { return frente; }
    std::optional<Bitmap> icone_da_janela(IdJanela, int) override { return std::nullopt; }
    std::string caminho_do_processo(std::uint32_t) override { return {}; }
    std::uint32_t pid_proprio() override { return 0; }
    bool esperar_mudanca(std::chrono::milliseconds) override { return false; }
    void acordar() override {}
    bool acordar_tambem_com(int) override { return false; }
};

// An XWayland window the compositor also lists is acted on through the compositor's own handle
// (sway takes XWayland's activation as a mere request for attention and ignores its close); X11
// acts where no toplevel stands for it or the compositor's protocol takes no request.
TEST(Sessao, JanelaDoXWaylandAgePeloToplevelQueAEspelha) {
    constexpr IdJanela kX = kXEspelhada;
    struct Caso {
        const char* nome;
        bool espelhada;
        bool pedidos;
        bool pelo_compositor;
    };
    for (const Caso c : {Caso{"espelhada", true, true, true}, Caso{"so-lista", true, false, false},
                         Caso{"sem-espelho", false, true, false}}) {
        SCOPED_TRACE(c.nome);
        auto t = std::make_shared<ToplevelsFalsos>();
        t->toplevels = {toplevel(kT1, "a", "foot"), toplevel(kT2, "x", c.espelhada ? "XTerm" : "outro")};
        t->pedidos = c.pedidos;
        auto espelhos = std::make_shared<wayland::EspelhosXWayland>();
        auto leitor = wayland::leitor_de_janelas_wayland(t, std::make_unique<LeitorX11>(), espelhos);
        (void)leitor->janelas();  // the reading pairs them
        auto x11 = std::make_unique<X11Falso>();
        X11Falso& x = *x11;
        auto janelas = wayland::janelas_do_sistema_wayland(t, std::move(x11), espelhos);

        EXPECT_TRUE(janelas->trazer_para_frente(kX));
        janelas->minimizar(kX);
        janelas->restaurar(kX);
        janelas->fechar(kX);
        const std::vector<std::string> pelo_x11 = {"ativar " + std::to_string(kX), "minimizar " + std::to_string(kX),
                                                   "restaurar " + std::to_string(kX), "fechar " + std::to_string(kX)};
        const std::vector<std::string> pelo_toplevel = {
            "ativar " + std::to_string(kT2), "minimizar " + std::to_string(kT2), "restaurar " + std::to_string(kT2),
            "fechar " + std::to_string(kT2)};
        EXPECT_EQ(t->feitos, c.pelo_compositor ? pelo_toplevel : std::vector<std::string>{});
        EXPECT_EQ(x.feitos, c.pelo_compositor ? std::vector<std::string>{} : pelo_x11);
        // Activated by the compositor, it is the X window in front for the bar.
        if (c.pelo_compositor) {
            EXPECT_EQ(janelas->janela_da_frente(), kX);
        }
    }
}

// The window in front, for the strip and for the commands, is the compositor's word when its list
// tells the focus: X11's (_NET_ACTIVE_WINDOW) names XWayland's windows only and may still name one
// while a native window holds the focus, or while none does. X11 counts only where the compositor
// leaves the focus to it: GNOME's list saying an XWayland window holds it, a protocol with no state.
TEST(Sessao, JanelaEmFrentePelaPalavraDoCompositor) {
    using Foco = wayland::Toplevels::FocoForaDaLista;
    constexpr IdJanela kXVelha = 0x200009;
    struct Caso {
        const char* nome;
        IdJanela ativa;  // the compositor's activated toplevel, 0 none
        Foco foco_fora;
        IdJanela x11;  // what X11 names
        IdJanela esperada;
    };
    for (const Caso c : {
             Caso{"nativa-com-x11-velho", kT1, Foco::em_nenhuma, kXVelha, kT1},
             Caso{"espelho-pela-x", kT2, Foco::em_nenhuma, kXVelha, kXEspelhada},
             Caso{"nenhuma-com-x11-velho", 0, Foco::em_nenhuma, kXVelha, 0},
             Caso{"gnome-no-xwayland", 0, Foco::no_xwayland, kXEspelhada, kXEspelhada},
             Caso{"protocolo-sem-estado", 0, Foco::nao_diz, kXEspelhada, kXEspelhada},
         }) {
        SCOPED_TRACE(c.nome);
        auto t = std::make_shared<ToplevelsFalsos>();
        t->toplevels = {toplevel(kT1, "a", "foot"), toplevel(kT2, "x", "XTerm")};
        for (auto& l : t->toplevels) l.ativa = l.id == c.ativa;
        t->foco_fora = c.foco_fora;
        auto espelhos = std::make_shared<wayland::EspelhosXWayland>();
        auto x11_lido = std::make_unique<LeitorX11>();
        x11_lido->frente = c.x11;
        auto leitor = wayland::leitor_de_janelas_wayland(t, std::move(x11_lido), espelhos);
        (void)leitor->janelas();  // the reading pairs them
        auto x11 = std::make_unique<X11Falso>();
        x11->frente = c.x11;
        auto janelas = wayland::janelas_do_sistema_wayland(t, std::move(x11), espelhos);
        EXPECT_EQ(leitor->janela_em_frente(), c.esperada);
        EXPECT_EQ(janelas->janela_da_frente(), c.esperada);
    }
}

// A compositor that lists none of its own windows leaves XWayland's alone: the list is X11's, and
// it says what it lacks, so the strip can say so.
TEST(Sessao, SoAsJanelasDoXWaylandDizemQueFaltamAsNativas) {
    auto x11 = std::make_unique<LeitorX11>();
    x11->frente = kXEspelhada;
    auto leitor = wayland::leitor_so_do_xwayland(std::move(x11));
    ASSERT_TRUE(leitor);
    EXPECT_EQ(leitor->falta(), FaltaNaLista::lista_do_compositor);
    EXPECT_EQ(leitor->janelas(), std::vector<IdJanela>{kXEspelhada});
    EXPECT_EQ(leitor->janela_em_frente(), kXEspelhada);
    ASSERT_TRUE(leitor->ler(kXEspelhada));
    EXPECT_EQ(leitor->ler(kXEspelhada)->classe, "XTerm");
    EXPECT_FALSE(wayland::leitor_so_do_xwayland(nullptr)) << "sem XWayland, sem lista";
}

// A native window's process, which foreign-toplevel never names, read from sway's tree: the window
// of that app_id (an X11 window's class) and title; none when missing or when windows of two
// processes match.
TEST(Sessao, ProcessoDeJanelaNativaPelaArvoreDoSway) {
    const auto arvore = trelvo::nucleo::Json::parse(R"({"nodes": [{"nodes": [
        {"name": "Pe A", "app_id": "foot", "pid": 10, "nodes": []},
        {"name": "Dupla", "app_id": "foot", "pid": 11},
        {"name": "Dupla", "app_id": "foot", "pid": 12},
        {"name": "xterm", "app_id": null, "window_properties": {"class": "XTerm"}, "pid": 30}],
      "floating_nodes": [{"name": "Solta", "app_id": "org.exemplo.Notas", "pid": 40}]}]})");
    struct Caso {
        const char* app_id;
        const char* titulo;
        std::uint32_t pid;
    };
    for (const Caso c :
         {Caso{"foot", "Pe A", 10}, Caso{"foot", "Dupla", 0}, Caso{"XTerm", "xterm", 30},
          Caso{"org.exemplo.Notas", "Solta", 40}, Caso{"foot", "Solta", 0}, Caso{"foot", "Nenhuma", 0}}) {
        SCOPED_TRACE(std::string(c.app_id) + " " + c.titulo);
        EXPECT_EQ(wayland::processo_na_arvore_do_sway(arvore, c.app_id, c.titulo), c.pid);
    }

    // "End task" on a native window finds the process that way.
    auto t = std::make_shared<ToplevelsFalsos>();
    t->toplevels = {toplevel(kT1, "Pe A", "foot")};
    auto janelas = wayland::janelas_do_sistema_wayland(
        t, std::make_unique<X11Falso>(), std::make_shared<wayland::EspelhosXWayland>(),
        [&](const Toplevel& l) { return wayland::processo_na_arvore_do_sway(arvore, l.app_id, l.titulo); });
    EXPECT_EQ(janelas->processo_da_janela(kT1), 10u);
    EXPECT_EQ(janelas->processo_da_janela(kT2), 0u);

    // The strip's reading carries it too (the page offers "End task" by it), asked once per window
    // from one reading of the tree; again only for a window still unknown whose title changed, and
    // never for a toplevel that stands for an X window (X11 names its process).
    std::vector<std::vector<std::string>> pedidos;
    const auto processos = [&](const std::vector<Toplevel>& ts) {
        std::vector<std::string> nomes;
        std::vector<std::uint32_t> r;
        for (const auto& l : ts) {
            nomes.push_back(l.titulo);
            r.push_back(wayland::processo_na_arvore_do_sway(arvore, l.app_id, l.titulo));
        }
        pedidos.push_back(nomes);
        return r;
    };
    t->toplevels = {toplevel(kT1, "Pe A", "foot"), toplevel(kT2, "Dupla", "foot"), toplevel(kT3, "x", "XTerm")};
    auto leitor = wayland::leitor_de_janelas_wayland(t, std::make_unique<LeitorX11>(),
                                                     std::make_shared<wayland::EspelhosXWayland>(), processos);
    (void)leitor->janelas();
    (void)leitor->janelas();
    EXPECT_EQ(leitor->ler(kT1)->pid, 10u);
    EXPECT_EQ(leitor->ler(kT2)->pid, 0u) << "windows of two processes match";
    t->toplevels[0].titulo = "Pe A ~";
    t->toplevels[1].titulo = "Solta";
    (void)leitor->janelas();
    EXPECT_EQ(leitor->ler(kT1)->pid, 10u);
    EXPECT_EQ(pedidos, (std::vector<std::vector<std::string>>{{"Pe A", "Dupla"}, {"Solta"}}));
}

// Under sway the scratchpad stands in for minimising: a window's container, whether it is hidden
// there (under the workspace "__i3_scratch") and whether it floats.
TEST(Sessao, ConteinerDaJanelaNaArvoreDoSway) {
    const auto arvore = trelvo::nucleo::Json::parse(R"({"nodes": [
      {"type": "output", "name": "__i3", "nodes": [{"type": "workspace", "name": "__i3_scratch", "nodes": [],
        "floating_nodes": [{"id": 7, "type": "floating_con", "name": "Guardada", "app_id": "foot", "pid": 1}]}]},
      {"type": "output", "name": "HEADLESS-1", "nodes": [{"type": "workspace", "name": "1",
        "nodes": [{"id": 3, "type": "con", "name": "Pe A", "app_id": "foot", "pid": 2},
                  {"id": 4, "type": "con", "name": "Dupla", "app_id": "foot", "pid": 3},
                  {"id": 5, "type": "con", "name": "Dupla", "app_id": "foot", "pid": 4},
                  {"id": 6, "type": "con", "name": "xterm", "app_id": null,
                   "window_properties": {"class": "XTerm"}, "pid": 5}],
        "floating_nodes": [{"id": 8, "type": "floating_con", "name": "Solta", "app_id": "notas", "pid": 6}]}]}]})");
    struct Caso {
        const char* app_id;
        const char* titulo;
        std::int64_t id;  // 0: none
        bool no_rascunho;
        bool flutuante;
    };
    for (const Caso c : {Caso{"foot", "Pe A", 3, false, false}, Caso{"foot", "Guardada", 7, true, true},
                         Caso{"notas", "Solta", 8, false, true}, Caso{"XTerm", "xterm", 6, false, false},
                         Caso{"foot", "Dupla", 0, false, false}, Caso{"foot", "1", 0, false, false},
                         Caso{"foot", "Nenhuma", 0, false, false}}) {
        SCOPED_TRACE(std::string(c.app_id) + " " + c.titulo);
        const auto r = wayland::conteiner_na_arvore_do_sway(arvore, c.app_id, c.titulo);
        ASSERT_EQ(r.has_value(), c.id != 0);
        if (!r) continue;
        EXPECT_EQ(r->id, c.id);
        EXPECT_EQ(r->no_rascunho, c.no_rascunho);
        EXPECT_EQ(r->flutuante, c.flutuante);
    }
}

// The program's own floating windows and the commands that put back those sway moved: another
// process's, a tiled one, one in the scratchpad and malformed nodes are left alone.
TEST(SwayIpc, FlutuantesDoProcessoVoltamAoLugar) {
    const auto arvore = trelvo::nucleo::Json::parse(R"({"type":"root","nodes":[
        {"type":"output","nodes":[
          {"type":"workspace","name":"__i3_scratch","floating_nodes":[
            {"type":"floating_con","id":9,"pid":42,"rect":{"x":5,"y":5}}]},
          {"type":"workspace","name":"1","nodes":[
            {"type":"con","id":3,"pid":42,"rect":{"x":0,"y":54}}],
           "floating_nodes":[
            {"type":"floating_con","id":4,"pid":42,"rect":{"x":578,"y":240}},
            {"type":"floating_con","id":5,"pid":7,"rect":{"x":10,"y":20}},
            {"type":"floating_con","id":6,"pid":42,"rect":{"x":"1","y":2}},
            {"type":"floating_con","id":8,"pid":42,"rect":{"x":100,"y":200}}]}]}]})");
    const auto proprios = wayland::flutuantes_do_processo_no_sway(arvore, 42);
    EXPECT_EQ(proprios, (std::vector<wayland::FlutuanteSway>{{4, 578, 240}, {8, 100, 200}}));
    // Before the bar moved: 4 was 54 px lower; 8 stayed; 11 is gone since.
    const std::vector<wayland::FlutuanteSway> antes{{4, 578, 294}, {8, 100, 200}, {11, 1, 1}};
    EXPECT_EQ(wayland::comandos_para_repor_no_sway(antes, proprios),
              (std::vector<std::string>{"[con_id=4] move down 54 px"}));
    EXPECT_TRUE(wayland::comandos_para_repor_no_sway(proprios, proprios).empty());
}

// "Show the desktop" under sway: to the bar's own workspace, and from it back to the user's.
TEST(SwayIpc, AreaDeTrabalhoVaiEVolta) {
    struct Caso {
        const char* areas;
        const char* comando;
    };
    for (const Caso c : {
             Caso{R"([{"name":"1","focused":true},{"name":"2","focused":false}])", "workspace desktop"},
             Caso{R"([{"name":"1","focused":false},{"name":"desktop","focused":true}])", "workspace back_and_forth"},
             Caso{R"([{"name":"desktop","focused":false},{"name":"3","focused":true}])", "workspace desktop"},
             Caso{R"({"erro":1})", "workspace desktop"},
             Caso{R"([1, "x", {"name":7,"focused":true}, {"name":"desktop","focused":"sim"}])", "workspace desktop"},
         }) {
        SCOPED_TRACE(c.areas);
        EXPECT_EQ(wayland::comando_da_area_de_trabalho_sway(trelvo::nucleo::Json::parse(c.areas)), c.comando);
    }
}
