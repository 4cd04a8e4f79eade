// The choice of session from the environment and the compositor's globals,
// and the merge of the compositor's toplevels with XWayland's windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "plataforma/sessao.hpp"
#include "plataforma/wayland/janelas_wayland.hpp"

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
