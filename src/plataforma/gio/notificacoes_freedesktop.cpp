#include "plataforma/gio/notificacoes_freedesktop.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/gio/barramento.hpp"
#include "plataforma/gio/nomes_dbus.hpp"

namespace trelvo::plataforma {

namespace {

constexpr const char* kAcaoCorpo = "default";
constexpr const char* kAcaoBotao = "entrar";
constexpr int kPrazoMs = 10000;

std::string mensagem(GError* e) {
    if (!e) return "falha desconhecida";
    g_dbus_error_strip_remote_error(e);
    return e->message;
}

// Each notification's actions: key -> address, by the server's id.
using AcoesPorId = std::map<guint32, std::map<std::string, std::string>>;

// The address of the action an ActionInvoked signal names, when its
// notification and key are among `acoes`.
std::optional<std::string> endereco_invocado(const AcoesPorId& acoes, GVariant* parametros) {
    guint32 id = 0;
    const gchar* chave = nullptr;
    g_variant_get(parametros, "(u&s)", &id, &chave);
    auto it = acoes.find(id);
    if (it == acoes.end()) return std::nullopt;
    auto a = it->second.find(chave ? chave : "");
    if (a == it->second.end()) return std::nullopt;
    return a->second;
}

class NotificadorFreedesktop final : public Notificador {
public:
    explicit NotificadorFreedesktop(OpcoesNotificador op)
        : op_(std::move(op)), ctx_(g_main_context_new()), laco_(g_main_loop_new(ctx_, FALSE)) {
        trabalhador_.ao_acordar([this] { encerrar_laco(ctx_, laco_); });
        const auto s = trabalhador_.iniciar([this] { executar(); });
        std::unique_lock lk(m_);
        if (!s) {
            erro_de_conexao_ = s.erro();
            return;
        }
        cv_.wait(lk, [this] { return pronto_; });
    }
    ~NotificadorFreedesktop() override {
        trabalhador_.parar();
        g_main_loop_unref(laco_);
        g_main_context_unref(ctx_);
    }

    nucleo::Status mostrar(const Notificacao& n) override {
        GDBusConnection* c = nullptr;
        guint32 substitui = 0;
        {
            std::lock_guard lk(m_);
            if (!conexao_) return nucleo::erro(std::string(kNotificacoesIndisponiveis) + ": " + erro_de_conexao_);
            c = conexao_;
            if (auto it = tags_.find(n.tag); it != tags_.end()) substitui = it->second;
        }
        GVariantBuilder acoes;
        g_variant_builder_init(&acoes, G_VARIANT_TYPE("as"));
        g_variant_builder_add(&acoes, "s", kAcaoCorpo);
        g_variant_builder_add(&acoes, "s", n.titulo.c_str());
        if (n.botao) {
            g_variant_builder_add(&acoes, "s", kAcaoBotao);
            g_variant_builder_add(&acoes, "s", n.botao->rotulo.c_str());
        }
        GVariantBuilder dicas;
        g_variant_builder_init(&dicas, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&dicas, "{sv}", "urgency", g_variant_new_byte(1));
        // Servers may read the body as simple markup: keep the text as text.
        const std::string corpo = nucleo::escapar_marcacao(n.texto);
        GError* e = nullptr;
        GVariant* r = g_dbus_connection_call_sync(
            c, dbus::kNotificacoes, dbus::kCaminhoDasNotificacoes, dbus::kNotificacoes, "Notify",
            g_variant_new("(susssasa{sv}i)", op_.nome_do_app.c_str(), substitui, "", n.titulo.c_str(), corpo.c_str(),
                          &acoes, &dicas, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kPrazoMs, nullptr, &e);
        if (!r) {
            std::string m = mensagem(e);
            g_clear_error(&e);
            return nucleo::erro(std::move(m));
        }
        guint32 id = 0;
        g_variant_get(r, "(u)", &id);
        g_variant_unref(r);
        std::lock_guard lk(m_);
        if (substitui != 0 && substitui != id) acoes_.erase(substitui);
        tags_[n.tag] = id;
        auto& a = acoes_[id];
        a.clear();
        a[kAcaoCorpo] = n.endereco;
        if (n.botao) a[kAcaoBotao] = n.botao->endereco;
        return nucleo::Status::sucesso();
    }

    std::vector<NotificacaoPendente> pendentes() override {
        std::lock_guard lk(m_);
        std::vector<NotificacaoPendente> r;
        for (const auto& [id, acoes] : acoes_) {
            NotificacaoPendente p{id, {}};
            for (const auto& [chave, endereco] : acoes) p.acoes.emplace_back(chave, endereco);
            r.push_back(std::move(p));
        }
        return r;
    }

private:
    void executar() {
        g_main_context_push_thread_default(ctx_);
        GDBusConnection* c = nullptr;
        std::string falha_da_conexao;
        if (auto r = conectar_barramento(op_.endereco_do_barramento, G_BUS_TYPE_SESSION)) c = *r;
        else falha_da_conexao = r.erro();
        guint acao = 0, fechada = 0;
        if (c) {
            // Only the server's own signals count: the sender is the name's owner.
            acao = g_dbus_connection_signal_subscribe(c, dbus::kNotificacoes, dbus::kNotificacoes, "ActionInvoked",
                                                      dbus::kCaminhoDasNotificacoes, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                      &NotificadorFreedesktop::ao_sinal, this, nullptr);
            fechada = g_dbus_connection_signal_subscribe(
                c, dbus::kNotificacoes, dbus::kNotificacoes, "NotificationClosed", dbus::kCaminhoDasNotificacoes,
                nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &NotificadorFreedesktop::ao_sinal, this, nullptr);
        }
        {
            std::lock_guard lk(m_);
            conexao_ = c;
            if (!c) erro_de_conexao_ = falha_da_conexao;
            pronto_ = true;
        }
        cv_.notify_all();
        if (c) {
            g_main_loop_run(laco_);
            g_dbus_connection_signal_unsubscribe(c, acao);
            g_dbus_connection_signal_unsubscribe(c, fechada);
            {
                std::lock_guard lk(m_);
                conexao_ = nullptr;
            }
            g_dbus_connection_close_sync(c, nullptr, nullptr);
            g_object_unref(c);
        }
        g_main_context_pop_thread_default(ctx_);
    }

    static void ao_sinal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* sinal,
                         GVariant* parametros, gpointer dados) {
        auto* self = static_cast<NotificadorFreedesktop*>(dados);
        const std::string nome = sinal ? sinal : "";
        if (nome == "ActionInvoked" && g_variant_is_of_type(parametros, G_VARIANT_TYPE("(us)"))) {
            std::optional<std::string> endereco;
            {
                std::lock_guard lk(self->m_);
                endereco = endereco_invocado(self->acoes_, parametros);
            }
            if (endereco && self->op_.ao_ativar) self->op_.ao_ativar(*endereco);
        } else if (nome == "NotificationClosed" && g_variant_is_of_type(parametros, G_VARIANT_TYPE("(uu)"))) {
            guint32 id = 0, motivo = 0;
            g_variant_get(parametros, "(uu)", &id, &motivo);
            std::lock_guard lk(self->m_);
            self->acoes_.erase(id);
            for (auto it = self->tags_.begin(); it != self->tags_.end();)
                it = it->second == id ? self->tags_.erase(it) : std::next(it);
        }
    }

    OpcoesNotificador op_;
    GMainContext* ctx_;
    GMainLoop* laco_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pronto_ = false;
    GDBusConnection* conexao_ = nullptr;
    std::string erro_de_conexao_;
    AcoesPorId acoes_;
    std::map<std::string, guint32> tags_;
    nucleo::Trabalhador trabalhador_{"notificacoes", "notificacoes"};
};

struct Espera {
    AcoesPorId pendentes;
    const std::function<void(const std::string&)>* ao_ativar = nullptr;
    GMainLoop* laco = nullptr;
    std::string dono;  // the server's unique name
};

void ao_sinal_da_espera(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* sinal,
                        GVariant* parametros, gpointer dados) {
    auto* e = static_cast<Espera*>(dados);
    const std::string_view nome = sinal ? sinal : "";
    if (nome == "ActionInvoked" && g_variant_is_of_type(parametros, G_VARIANT_TYPE("(us)"))) {
        if (const auto endereco = endereco_invocado(e->pendentes, parametros)) (*e->ao_ativar)(*endereco);
    } else if (nome == "NotificationClosed" && g_variant_is_of_type(parametros, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0, motivo = 0;
        g_variant_get(parametros, "(uu)", &id, &motivo);
        e->pendentes.erase(id);
        if (e->pendentes.empty()) g_main_loop_quit(e->laco);
    }
}

}  // namespace

std::shared_ptr<Notificador> criar_notificador_freedesktop(OpcoesNotificador op) {
    return std::make_shared<NotificadorFreedesktop>(std::move(op));
}

nucleo::Status esperar_cliques_pendentes(std::vector<NotificacaoPendente> pendentes,
                                         const std::function<void(const std::string&)>& ao_ativar,
                                         const OpcoesDaEspera& op) {
    Espera espera;
    espera.ao_ativar = &ao_ativar;
    for (auto& p : pendentes)
        for (auto& [chave, endereco] : p.acoes) espera.pendentes[p.id][chave] = endereco;
    if (espera.pendentes.empty()) return nucleo::Status::sucesso();

    GMainContext* ctx = g_main_context_new();
    g_main_context_push_thread_default(ctx);
    espera.laco = g_main_loop_new(ctx, FALSE);
    auto conexao = conectar_barramento(op.endereco_do_barramento, G_BUS_TYPE_SESSION);
    GDBusConnection* c = conexao ? *conexao : nullptr;
    nucleo::Status r = nucleo::Status::sucesso();
    if (!conexao) {
        r = conexao.falha();
    } else {
        // The server of now, by its unique name: only its signals count, and a
        // server that is gone (or was never there) took its notifications
        // with it, as does a new one in its place.
        const std::string dono = dono_do_nome(c, dbus::kNotificacoes, kPrazoMs);
        guint acao = 0, fechada = 0, vigia = 0;
        if (!dono.empty()) {
            acao = g_dbus_connection_signal_subscribe(c, dono.c_str(), dbus::kNotificacoes, "ActionInvoked",
                                                      dbus::kCaminhoDasNotificacoes, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                      ao_sinal_da_espera, &espera, nullptr);
            fechada = g_dbus_connection_signal_subscribe(
                c, dono.c_str(), dbus::kNotificacoes, "NotificationClosed", dbus::kCaminhoDasNotificacoes, nullptr,
                G_DBUS_SIGNAL_FLAGS_NONE, ao_sinal_da_espera, &espera, nullptr);
            espera.dono = dono;
            vigia = g_bus_watch_name_on_connection(
                c, dbus::kNotificacoes, G_BUS_NAME_WATCHER_FLAGS_NONE,
                [](GDBusConnection*, const gchar*, const gchar* dono_agora, gpointer d) {
                    auto* w = static_cast<Espera*>(d);
                    if (!dono_agora || w->dono != dono_agora) g_main_loop_quit(w->laco);
                },
                [](GDBusConnection*, const gchar*, gpointer d) { g_main_loop_quit(static_cast<Espera*>(d)->laco); },
                &espera, nullptr);
        }
        GSource* prazo = g_timeout_source_new(static_cast<guint>(std::min<long long>(op.limite.count(), G_MAXUINT)));
        g_source_set_callback(
            prazo,
            [](gpointer l) {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            },
            espera.laco, nullptr);
        g_source_attach(prazo, ctx);
        if (!dono.empty()) g_main_loop_run(espera.laco);
        g_source_destroy(prazo);
        g_source_unref(prazo);
        if (vigia) g_bus_unwatch_name(vigia);
        if (acao) g_dbus_connection_signal_unsubscribe(c, acao);
        if (fechada) g_dbus_connection_signal_unsubscribe(c, fechada);
        g_dbus_connection_close_sync(c, nullptr, nullptr);
        g_object_unref(c);
    }
    g_main_loop_unref(espera.laco);
    // What the unsubscriptions and the watch left pending runs before the context goes.
    while (g_main_context_iteration(ctx, FALSE)) {}
    g_main_context_pop_thread_default(ctx);
    g_main_context_unref(ctx);
    return r;
}

}  // namespace trelvo::plataforma
