#include "plataforma/gio/barramento.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace trelvo::plataforma {

std::string texto_do_erro_dbus(GError* e, const char* padrao) {
    if (!e) return padrao;
    std::string t;
    if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        t = "o serviço não respondeu a tempo";
    } else {
        if (g_dbus_error_is_remote_error(e)) g_dbus_error_strip_remote_error(e);
        t = e->message ? e->message : padrao;
    }
    g_error_free(e);
    return t;
}

std::string dono_do_nome(GDBusConnection* c, const char* nome, int prazo_ms) {
    std::string dono;
    if (GVariant* v = g_dbus_connection_call_sync(
            c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
            g_variant_new("(s)", nome), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, prazo_ms, nullptr, nullptr)) {
        const gchar* u = nullptr;
        g_variant_get(v, "(&s)", &u);
        dono = u ? u : "";
        g_variant_unref(v);
    }
    return dono;
}

bool ha_barramento_de_sessao() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run || !*run) return false;
    std::error_code ec;
    return std::filesystem::is_socket(std::filesystem::path(run) / "bus", ec);
}

namespace {

// Buses that took no part in a connection within its time. For a while after, a connection there
// fails at once: a bus that accepts and never answers would otherwise cost every check its whole
// wait (a stopped daemon, a socket left by a dead session).
constexpr auto kLembrarMudo = std::chrono::seconds(30);
constexpr std::size_t kMaxMudos = 8;

struct Mudo {
    std::string endereco;
    std::chrono::steady_clock::time_point ate;
};

std::mutex trava_dos_mudos;
std::vector<Mudo> mudos;

bool lembrado_mudo(const std::string& endereco) {
    std::lock_guard lk(trava_dos_mudos);
    const auto agora = std::chrono::steady_clock::now();
    std::erase_if(mudos, [&](const Mudo& m) { return m.ate <= agora; });
    return std::any_of(mudos.begin(), mudos.end(), [&](const Mudo& m) { return m.endereco == endereco; });
}

void lembrar_mudo(const std::string& endereco) {
    std::lock_guard lk(trava_dos_mudos);
    if (mudos.size() >= kMaxMudos) mudos.erase(mudos.begin());
    mudos.push_back({endereco, std::chrono::steady_clock::now() + kLembrarMudo});
}

struct Conexao {
    GDBusConnection* c = nullptr;
    GError* e = nullptr;
    bool fim = false;
};

nucleo::Resultado<GDBusConnection*> conectar_no_endereco(const std::string& endereco, GCancellable* cancelar,
                                                         std::chrono::milliseconds prazo) {
    if (lembrado_mudo(endereco)) return nucleo::erro(std::string(kBarramentoMudo), nucleo::TipoDeErro::indisponivel);
    // Authenticating waits on the bus's answer with no time of its own: the connection is made on a
    // context of this call's, and cancelled when the time is up.
    GMainContext* ctx = g_main_context_new();
    g_main_context_push_thread_default(ctx);
    GCancellable* proprio = g_cancellable_new();
    const gulong ligacao =
        cancelar ? g_cancellable_connect(
                       cancelar, G_CALLBACK(+[](GCancellable*, gpointer p) { g_cancellable_cancel(G_CANCELLABLE(p)); }),
                       proprio, nullptr)
                 : 0;
    Conexao st;
    g_dbus_connection_new_for_address(
        endereco.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, proprio,
        +[](GObject*, GAsyncResult* r, gpointer p) {
            auto* s = static_cast<Conexao*>(p);
            s->c = g_dbus_connection_new_for_address_finish(r, &s->e);
            s->fim = true;
        },
        &st);
    bool esgotado = false;
    GSource* relogio = g_timeout_source_new(static_cast<guint>(std::max<std::int64_t>(prazo.count(), 1)));
    struct Prazo {
        GCancellable* c;
        bool* esgotado;
    } pz{proprio, &esgotado};
    g_source_set_callback(
        relogio,
        +[](gpointer p) -> gboolean {
            auto* z = static_cast<Prazo*>(p);
            *z->esgotado = true;
            g_cancellable_cancel(z->c);
            return G_SOURCE_REMOVE;
        },
        &pz, nullptr);
    g_source_attach(relogio, ctx);
    // Cancelling ends the wait at once: the callback always comes, and this call waits for it.
    while (!st.fim) g_main_context_iteration(ctx, TRUE);
    g_source_destroy(relogio);
    g_source_unref(relogio);
    if (ligacao) g_cancellable_disconnect(cancelar, ligacao);
    g_object_unref(proprio);
    g_main_context_pop_thread_default(ctx);
    g_main_context_unref(ctx);
    if (!st.c) {
        if (esgotado) {
            g_clear_error(&st.e);
            lembrar_mudo(endereco);
            return nucleo::erro(std::string(kBarramentoMudo), nucleo::TipoDeErro::indisponivel);
        }
        return nucleo::erro(texto_do_erro_dbus(st.e, "o barramento recusou a conexão"));
    }
    g_clear_error(&st.e);
    g_dbus_connection_set_exit_on_close(st.c, FALSE);
    return st.c;
}

}  // namespace

nucleo::Resultado<GDBusConnection*> conectar_barramento(const std::optional<std::string>& endereco, GBusType tipo,
                                                        GCancellable* cancelar, std::chrono::milliseconds prazo) {
    GError* e = nullptr;
    std::string a = endereco.value_or("");
    // Without one, GIO would run dbus-launch to look for a bus: a process per connection, seconds each on
    // a loaded machine, for an answer that is already known.
    if (a.empty() && tipo == G_BUS_TYPE_SESSION && !ha_barramento_de_sessao())
        return nucleo::erro("sem barramento de sessão");
    if (a.empty()) {
        gchar* g = g_dbus_address_get_for_bus_sync(tipo, cancelar, &e);
        if (!g) return nucleo::erro(texto_do_erro_dbus(e, "sem endereço do barramento"));
        a = g;
        g_free(g);
    }
    return conectar_no_endereco(a, cancelar, prazo);
}

void encerrar_laco(GMainContext* ctx, GMainLoop* laco) {
    GSource* fim = g_idle_source_new();
    g_source_set_callback(
        fim,
        [](gpointer l) {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        },
        laco, nullptr);
    g_source_attach(fim, ctx);
    g_source_unref(fim);
}

}  // namespace trelvo::plataforma
