// A compositing manager that starts and quits after the program (run under
// com-xvfb, xcompmgr as the manager): the appearance's subscribers hear of
// each change, and the bar window's material is accepted only while one runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "plataforma/gtk/aparencia_gtk.hpp"
#include "plataforma/x11/material_x11.hpp"
#include "plataforma/x11/raiz_gdk.hpp"
// Last: Xlib's macros (Status) clash with the project's names.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#undef Status

extern char** environ;

namespace trelvo::plataforma {
namespace {

using namespace std::chrono_literals;

// Turns GTK's main loop until cond holds, at most `limite`.
bool girar_ate(const std::function<bool()>& cond, std::chrono::milliseconds limite = 15s) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(5000);
    }
    return true;
}

pid_t iniciar_xcompmgr() {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xcompmgr"), const_cast<char*>("-n"), nullptr};
    EXPECT_EQ(posix_spawnp(&pid, "xcompmgr", nullptr, nullptr, argv, environ), 0);
    return pid;
}

void encerrar(pid_t pid) {
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
}

TEST(ComposicaoX11, MaterialSegueOGerenciadorQueChegaESai) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GdkScreen* tela = gdk_screen_get_default();
    ASSERT_FALSE(gdk_screen_is_composited(tela)) << "another compositing manager runs on this display";

    // The bar's window: an RGBA visual, as the shell gives it.
    GtkWidget* janela = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GdkVisual* rgba = gdk_screen_get_rgba_visual(tela);
    ASSERT_NE(rgba, nullptr);
    gtk_widget_set_visual(janela, rgba);
    gtk_widget_show(janela);
    const auto xid = static_cast<nucleo::IdJanela>(gdk_x11_window_get_xid(gtk_widget_get_window(janela)));
    auto material = x11::criar_material_x11(xid);
    EXPECT_FALSE(material->aplicar(true)) << "accepted without a compositing manager";

    std::atomic<int> mudancas{0};
    auto aparencia = criar_aparencia_gtk();
    ASSERT_TRUE(aparencia->acompanhar([&] { ++mudancas; }));

    const pid_t xcompmgr = iniciar_xcompmgr();
    EXPECT_TRUE(girar_ate([&] { return mudancas.load() >= 1; })) << "the arrival was not heard";
    EXPECT_TRUE(material->aplicar(true)) << "refused under a compositing manager";

    encerrar(xcompmgr);
    EXPECT_TRUE(girar_ate([&] { return mudancas.load() >= 2; })) << "the departure was not heard";
    EXPECT_FALSE(material->aplicar(true)) << "accepted after the compositing manager quit";
    EXPECT_TRUE(material->aplicar(false));

    // And again: a second manager is followed as the first was.
    const pid_t outro = iniciar_xcompmgr();
    EXPECT_TRUE(girar_ate([&] { return mudancas.load() >= 3; }));
    EXPECT_TRUE(material->aplicar(true));
    encerrar(outro);
    gtk_widget_destroy(janela);
}

// What follows the desktop's appearance is not called once its settings
// object is gone: a compositing manager quitting as the program ends (the
// manager and the bar going away together) must reach no one, and each
// handler's copy is freed.
TEST(AparenciaGtk, NadaEhChamadoDepoisDoFimDaAparencia) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GdkScreen* tela = gdk_screen_get_default();
    GObject* ajustes = G_OBJECT(gtk_settings_get_default());
    auto chamadas = std::make_shared<std::atomic<int>>(0);
    auto aparencia = criar_aparencia_gtk();
    ASSERT_TRUE(aparencia->acompanhar([chamadas] { ++*chamadas; }));
    g_signal_emit_by_name(tela, "composited-changed");
    g_object_notify(ajustes, "gtk-theme-name");
    ASSERT_EQ(chamadas->load(), 2);

    aparencia.reset();
    g_signal_emit_by_name(tela, "composited-changed");
    g_object_notify(ajustes, "gtk-theme-name");
    g_object_notify(ajustes, "gtk-application-prefer-dark-theme");
    EXPECT_EQ(chamadas->load(), 2) << "called after the settings object ended";
    EXPECT_EQ(chamadas.use_count(), 1) << "a handler's copy of the function outlived it";
}

// Another client sets the desktop's background or changes the current
// desktop right after the root filter is installed on GTK's connection:
// every change is heard, the first one too, since the root's new event mask
// is in force on the server once the filter exists.
TEST(FiltroDaRaiz, CadaMudancaDoFundoChegaDesdeAPrimeira) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GtkWidget* janela = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(janela);
    const auto xid = static_cast<nucleo::IdJanela>(gdk_x11_window_get_xid(gtk_widget_get_window(janela)));

    std::atomic<int> fundos{0}, mostradas{0};
    AvisosDasJanelas avisos;
    avisos.fundo_mudou = [&] { ++fundos; };
    avisos.evento = [&](EventoJanela ev, nucleo::IdJanela) {
        if (ev == EventoJanela::mostrada) ++mostradas;
    };
    auto filtro = x11::instalar_filtro_da_raiz(xid, std::move(avisos));
    ASSERT_TRUE(filtro);

    Display* outro = XOpenDisplay(nullptr);
    ASSERT_NE(outro, nullptr);
    const Window raiz = DefaultRootWindow(outro);
    const Atom fundo = XInternAtom(outro, "_XROOTPMAP_ID", False);
    const Atom area = XInternAtom(outro, "_NET_CURRENT_DESKTOP", False);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const long valor = i;
        if (i % 2)
            XChangeProperty(outro, raiz, fundo, XA_PIXMAP, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&valor), 1);
        else
            XChangeProperty(outro, raiz, area, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&valor), 1);
        XSync(outro, False);
        EXPECT_TRUE(girar_ate([&] { return fundos.load() >= i; }, 10s)) << "heard " << fundos.load();
        EXPECT_EQ(fundos.load(), i);
    }
    // Another client's window shown on the root is heard the same way.
    const Window w = XCreateSimpleWindow(outro, raiz, 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(outro, w);
    XSync(outro, False);
    EXPECT_TRUE(girar_ate([&] { return mostradas.load() >= 1; }, 10s));
    XCloseDisplay(outro);
    filtro.reset();
    gtk_widget_destroy(janela);
}

}  // namespace
}  // namespace trelvo::plataforma
