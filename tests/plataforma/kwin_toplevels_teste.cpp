// KWin's window list against a real KWin (run under com-kwin), with native
// windows of cliente_wayland, which says when KWin activates or closes it:
// titles, application ids and processes read; activate, minimise, activate a
// minimised window, close; a window on another virtual desktop is marked so.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "ferramentas/apoio.hpp"
#include "ferramentas/janela_nativa.hpp"
#include "plataforma/wayland/toplevels_kde.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using trelvo::plataforma::wayland::Toplevel;
using trelvo::plataforma::wayland::Toplevels;

std::optional<Toplevel> por_titulo(Toplevels& t, const std::string& titulo) {
    for (const auto& j : t.lista())
        if (j.titulo == titulo) return j;
    return std::nullopt;
}

std::string kwin_dbus(const std::string& argumentos) {
    return teste::saida_de("gdbus call --session --dest org.kde.KWin --object-path /VirtualDesktopManager " +
                           argumentos + " 2>&1");
}

TEST(ToplevelsKde, ListaEstadosEPedidosNoKwin) {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "rode sob tests/ferramentas/com-kwin";
    teste::PastaTemporaria tmp;
    teste::JanelaNativa a(*tmp, "trelvo-lista-a", "Lista A");
    ASSERT_TRUE(teste::esperar_ate([&] { return a.ativa(); }, 30s)) << a.saida();
    teste::JanelaNativa b(*tmp, "trelvo-lista-b", "Lista B");
    ASSERT_TRUE(teste::esperar_ate([&] { return b.ativa(); }, 30s)) << b.saida();

    const auto t = trelvo::plataforma::wayland::abrir_toplevels_kde();
    ASSERT_TRUE(t) << "o KWin não ofereceu org_kde_plasma_window_management";
    EXPECT_EQ(t->fonte(), trelvo::plataforma::FonteDeToplevels::kde);
    std::optional<Toplevel> ta, tb;
    ASSERT_TRUE(teste::esperar_ate(
        [&] {
            ta = por_titulo(*t, "Lista A");
            tb = por_titulo(*t, "Lista B");
            return ta && tb && tb->ativa;
        },
        20s));
    EXPECT_EQ(ta->app_id, "trelvo-lista-a");
    EXPECT_EQ(ta->pid, static_cast<std::uint32_t>(a.pid()));
    EXPECT_EQ(tb->pid, static_cast<std::uint32_t>(b.pid()));
    EXPECT_FALSE(ta->ativa);
    EXPECT_FALSE(ta->minimizada || ta->em_outra_area || ta->fora_da_faixa);
    EXPECT_EQ(t->ativa(), tb->id);

    // Activate; minimise; a minimised window activated comes back in front.
    ASSERT_TRUE(t->ativar(ta->id));
    ASSERT_TRUE(teste::esperar_ate([&] { return a.ativa() && t->ativa() == ta->id; }, 20s)) << a.saida();
    ASSERT_TRUE(t->minimizar(ta->id));
    ASSERT_TRUE(teste::esperar_ate([&] { return t->ler(ta->id) && t->ler(ta->id)->minimizada; }, 20s));
    ASSERT_TRUE(t->ativar(ta->id));
    ASSERT_TRUE(teste::esperar_ate(
        [&] {
            const auto l = t->ler(ta->id);
            return l && !l->minimizada && l->ativa && a.ativa();
        },
        20s));

    // On another virtual desktop: the windows stay on the first.
    const std::string criada = kwin_dbus("--method org.kde.KWin.VirtualDesktopManager.createDesktop 1 Dois");
    const std::string areas =
        kwin_dbus("--method org.freedesktop.DBus.Properties.Get org.kde.KWin.VirtualDesktopManager desktops");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(areas, m, std::regex(R"(\((?:uint32 )?1, '([0-9a-f-]+)')"))) << criada << areas;
    kwin_dbus("--method org.freedesktop.DBus.Properties.Set org.kde.KWin.VirtualDesktopManager current \"<'" +
              m[1].str() + "'>\"");
    EXPECT_TRUE(teste::esperar_ate(
        [&] {
            const auto l = t->ler(tb->id);
            return l && l->em_outra_area;
        },
        20s))
        << areas << [&] {
               std::string r;
               for (const auto& j : t->lista()) r += j.titulo + (j.em_outra_area ? " fora\n" : " aqui\n");
               return r;
           }();

    // Closed at the bar's request, the window leaves the list.
    ASSERT_TRUE(t->fechar(tb->id));
    EXPECT_TRUE(teste::esperar_ate([&] { return b.disse("fechada"); }, 20s));
    EXPECT_TRUE(teste::esperar_ate([&] { return !t->ler(tb->id); }, 20s));
    EXPECT_FALSE(t->fechar(tb->id));
}

}  // namespace
