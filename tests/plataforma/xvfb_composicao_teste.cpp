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

#include "plataforma/gtk/aparencia_gtk.hpp"
#include "plataforma/x11/material_x11.hpp"
// Last: Xlib's macros (Status) clash with the project's names.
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

}  // namespace
}  // namespace trelvo::plataforma
