#include "plataforma/x11/x11_gdk.hpp"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>

#include "nucleo/log.hpp"
#include "plataforma/x11/x11_comum.hpp"

namespace trelvo::plataforma {

namespace {

struct Filtro {
    std::function<void(const EventoDaAreaDeTrabalho&)> aviso;
};

GdkFilterReturn filtrar(GdkXEvent* xev, GdkEvent*, gpointer dados) {
    const auto* ev = static_cast<const XEvent*>(xev);
    if (ev->type == ClientMessage && ev->xclient.format == 32) {
        EventoDaAreaDeTrabalho e{EventoDaAreaDeTrabalho::Tipo::mensagem};
        e.id = x11::kBaseMensagens + static_cast<std::uint32_t>(ev->xclient.message_type);
        e.janela = ev->xclient.window;
        static_cast<Filtro*>(dados)->aviso(e);
    }
    return GDK_FILTER_CONTINUE;
}

void monitores_mudaram(GdkScreen*, gpointer dados) {
    static_cast<Filtro*>(dados)->aviso({EventoDaAreaDeTrabalho::Tipo::tela_mudou});
}

void escala_mudou(GObject*, GParamSpec*, gpointer dados) {
    static_cast<Filtro*>(dados)->aviso({EventoDaAreaDeTrabalho::Tipo::escala_mudou});
}

void acompanhar_monitor(GdkDisplay*, GdkMonitor* m, gpointer dados) {
    g_signal_connect(m, "notify::scale-factor", G_CALLBACK(escala_mudou), dados);
}

struct Sessao {
    std::function<void()> fim;
    std::function<void()> sair;
};

gboolean sinal(gpointer dados) {
    auto* s = static_cast<Sessao*>(dados);
    nucleo::registrar_log("info", "appbar", "fim da sessão (sinal)");
    if (s->fim) s->fim();
    if (s->sair) s->sair();
    return G_SOURCE_CONTINUE;
}

void preparar_desligamento(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                           gpointer dados) {
    gboolean desligando = FALSE;
    if (g_variant_is_of_type(params, G_VARIANT_TYPE("(b)"))) g_variant_get(params, "(b)", &desligando);
    if (!desligando) return;
    nucleo::registrar_log("info", "appbar", "fim da sessão (desligamento)");
    auto* s = static_cast<Sessao*>(dados);
    if (s->fim) s->fim();
}

void barramento_pronto(GObject*, GAsyncResult* res, gpointer dados) {
    GError* erro = nullptr;
    GDBusConnection* c = g_bus_get_finish(res, &erro);
    if (!c) {
        nucleo::registrar_aviso_uma_vez(
            "logind", "appbar", std::string("barramento do sistema indisponível: ") + (erro ? erro->message : "?"));
        if (erro) g_error_free(erro);
        return;
    }
    g_dbus_connection_signal_subscribe(c, "org.freedesktop.login1", "org.freedesktop.login1.Manager",
                                       "PrepareForShutdown", "/org/freedesktop/login1", nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, preparar_desligamento, dados, nullptr);
    // The connection lives as long as the process.
}

}  // namespace

void instalar_filtro_gdk(std::function<void(const EventoDaAreaDeTrabalho&)> aviso) {
    auto* f = new Filtro{std::move(aviso)};  // lives as long as the process
    gdk_window_add_filter(nullptr, filtrar, f);
    if (GdkScreen* tela = gdk_screen_get_default()) {
        g_signal_connect(tela, "monitors-changed", G_CALLBACK(monitores_mudaram), f);
        g_signal_connect(tela, "size-changed", G_CALLBACK(monitores_mudaram), f);
    }
    if (GdkDisplay* d = gdk_display_get_default()) {
        for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) acompanhar_monitor(d, gdk_display_get_monitor(d, i), f);
        g_signal_connect(d, "monitor-added", G_CALLBACK(acompanhar_monitor), f);
    }
}

void sincronizar_conexao_gdk() {
    if (GdkDisplay* d = gdk_display_get_default()) gdk_display_sync(d);
}

void instalar_fim_de_sessao(std::function<void()> fim, std::function<void()> sair) {
    auto* s = new Sessao{std::move(fim), std::move(sair)};  // lives as long as the process
    g_unix_signal_add(SIGTERM, sinal, s);
    g_unix_signal_add(SIGHUP, sinal, s);
    g_bus_get(G_BUS_TYPE_SYSTEM, nullptr, barramento_pronto, s);
}

}  // namespace trelvo::plataforma
