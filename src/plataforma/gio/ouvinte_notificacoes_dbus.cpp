#include "plataforma/gio/ouvinte_notificacoes_dbus.hpp"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/log.hpp"
#include "nucleo/relogio.hpp"
#include "plataforma/gio/barramento.hpp"
#include "plataforma/gio/nomes_dbus.hpp"

namespace trelvo::plataforma {

namespace {

// What the filter shares with its owner; the filter holds a reference, so a
// message being read while the owner closes finds it alive.
struct Estado {
    RegistroDeRecebidas registro;
    std::function<std::int64_t()> agora_ms;
    std::atomic<bool> servidor_mudou{false};
    // The unique name that owns the server's name; empty while none does.
    // Any program may send a Notify anywhere or emit the server's signals:
    // only what reaches the server and what it emits counts.
    std::mutex m;
    std::string servidor;

    std::string dono() {
        std::lock_guard lk(m);
        return servidor;
    }
    void definir_dono(std::string nome) {
        std::lock_guard lk(m);
        servidor = std::move(nome);
    }
};

// One connection's filter: the shared state and the connection's own name.
struct Filtro {
    std::shared_ptr<Estado> estado;
    std::string nome_proprio;
};

bool dica_verdadeira(GVariant* dicas, const char* chave) {
    GVariant* v = g_variant_lookup_value(dicas, chave, nullptr);
    if (!v) return false;
    // The synchronous hint marks on-screen displays whatever its value.
    const bool sim = !g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(v);
    g_variant_unref(v);
    return sim;
}

void ler_chamada(Estado& e, GDBusMessage* m) {
    if (g_strcmp0(g_dbus_message_get_interface(m), dbus::kNotificacoes) != 0 ||
        g_strcmp0(g_dbus_message_get_member(m), "Notify") != 0)
        return;
    GVariant* corpo = g_dbus_message_get_body(m);
    if (!corpo || !g_variant_is_of_type(corpo, G_VARIANT_TYPE("(susssasa{sv}i)"))) return;
    // A call to anyone but the server shows nowhere.
    const std::string dono = e.dono();
    const gchar* destino = g_dbus_message_get_destination(m);
    if (dono.empty() || (g_strcmp0(destino, dbus::kNotificacoes) != 0 && g_strcmp0(destino, dono.c_str()) != 0)) return;
    const gchar *app = nullptr, *icone = nullptr, *titulo = nullptr, *texto = nullptr;
    guint32 substitui = 0;
    GVariant* acoes = nullptr;
    GVariant* dicas = nullptr;
    gint32 prazo = 0;
    g_variant_get(corpo, "(&su&s&s&s@as@a{sv}i)", &app, &substitui, &icone, &titulo, &texto, &acoes, &dicas, &prazo);
    RegistroDeRecebidas::Notify n;
    n.remetente = g_dbus_message_get_sender(m) ? g_dbus_message_get_sender(m) : "";
    n.serial = g_dbus_message_get_serial(m);
    // Only the bounded part of each text is copied; the register parses it later, off this thread.
    n.app = leitura_de_notificacao(app, kLimiteApp);
    n.substitui = substitui;
    n.titulo = leitura_de_notificacao(titulo, kLimiteTitulo);
    n.corpo = leitura_de_notificacao(texto, kLimiteTexto);
    n.transitoria = dica_verdadeira(dicas, "transient") || dica_verdadeira(dicas, "x-canonical-private-synchronous");
    n.quando = e.agora_ms ? e.agora_ms() : nucleo::unix_milissegundos(std::chrono::system_clock::now());
    g_variant_unref(acoes);
    g_variant_unref(dicas);
    e.registro.notify(std::move(n));
}

void ler_sinal(Estado& e, GDBusMessage* m) {
    const gchar* membro = g_dbus_message_get_member(m);
    GVariant* corpo = g_dbus_message_get_body(m);
    if (!corpo) return;
    const gchar* remetente = g_dbus_message_get_sender(m);
    if (g_strcmp0(g_dbus_message_get_interface(m), "org.freedesktop.DBus") == 0 &&
        g_strcmp0(membro, "NameOwnerChanged") == 0) {
        // The bus sets each message's sender: only its own says who owns a name.
        if (g_strcmp0(remetente, "org.freedesktop.DBus") != 0 || !g_variant_is_of_type(corpo, G_VARIANT_TYPE("(sss)")))
            return;
        const gchar *nome = nullptr, *novo = nullptr;
        g_variant_get(corpo, "(&s&s&s)", &nome, nullptr, &novo);
        if (g_strcmp0(nome, dbus::kNotificacoes) != 0) return;
        e.definir_dono(novo);
        e.servidor_mudou = true;
        return;
    }
    if (g_strcmp0(g_dbus_message_get_interface(m), dbus::kNotificacoes) != 0) return;
    if (const std::string dono = e.dono(); dono.empty() || g_strcmp0(remetente, dono.c_str()) != 0) return;
    if (g_strcmp0(membro, "NotificationClosed") == 0 && g_variant_is_of_type(corpo, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0, motivo = 0;
        g_variant_get(corpo, "(uu)", &id, &motivo);
        e.registro.fechada(id, motivo);
    } else if (g_strcmp0(membro, "ActionInvoked") == 0 && g_variant_is_of_type(corpo, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        g_variant_get(corpo, "(u&s)", &id, nullptr);
        e.registro.acionada(id);
    }
}

void ler_resposta(Estado& e, GDBusMessage* m) {
    GVariant* corpo = g_dbus_message_get_body(m);
    const gchar* destino = g_dbus_message_get_destination(m);
    if (!corpo || !destino || !g_variant_is_of_type(corpo, G_VARIANT_TYPE("(u)"))) return;
    guint32 id = 0;
    g_variant_get(corpo, "(u)", &id);
    e.registro.resposta(destino, g_dbus_message_get_reply_serial(m), id);
}

GDBusMessage* filtro(GDBusConnection*, GDBusMessage* m, gboolean chegando, gpointer dados) {
    if (!chegando) return m;
    const auto& f = *static_cast<const Filtro*>(dados);
    Estado& e = *f.estado;
    const auto tipo = g_dbus_message_get_message_type(m);
    // The replies to our own calls (the ones made before listening) go on.
    if ((tipo == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || tipo == G_DBUS_MESSAGE_TYPE_ERROR) &&
        g_strcmp0(g_dbus_message_get_destination(m), f.nome_proprio.c_str()) == 0)
        return m;
    switch (tipo) {
        case G_DBUS_MESSAGE_TYPE_METHOD_CALL:
            ler_chamada(e, m);
            break;
        case G_DBUS_MESSAGE_TYPE_METHOD_RETURN:
            ler_resposta(e, m);
            break;
        case G_DBUS_MESSAGE_TYPE_SIGNAL:
            ler_sinal(e, m);
            break;
        default:
            break;
    }
    // A monitor must never answer: nothing reaches GDBus's own dispatch.
    g_object_unref(m);
    return nullptr;
}

class CaixaDbus final : public CaixaDeNotificacoes {
public:
    explicit CaixaDbus(OpcoesOuvinte op) : op_(std::move(op)), estado_(std::make_shared<Estado>()) {
        estado_->agora_ms = op_.agora_ms;
    }
    ~CaixaDbus() override {
        std::lock_guard lk(m_);
        fechar();
    }

    nucleo::Status ouvir() override {
        std::lock_guard lk(m_);
        if (c_ && !g_dbus_connection_is_closed(c_) && !estado_->servidor_mudou) return nucleo::Status::sucesso();
        fechar();
        nucleo::Status s = conectar();
        if (!s) {
            fechar();
            nucleo::registrar_aviso_uma_vez("notificacoes-monitor", "sistema",
                                            "notificações do sistema indisponíveis: " + s.erro());
        }
        return s;
    }

    std::vector<NotificacaoRecebida> recebidas() override { return estado_->registro.lista(); }

private:
    nucleo::Status conectar() {
        auto c = conectar_barramento(op_.endereco_do_barramento, G_BUS_TYPE_SESSION);
        if (!c) return nucleo::com_contexto("sem barramento de sessão: ", c.falha());
        c_ = *c;
        GError* e = nullptr;
        estado_->servidor_mudou = false;
        const gchar* nome = g_dbus_connection_get_unique_name(c_);
        filtro_ = g_dbus_connection_add_filter(c_, filtro, new Filtro{estado_, nome ? nome : ""},
                                               [](gpointer p) { delete static_cast<Filtro*>(p); });

        const int limite = static_cast<int>(op_.limite.count());
        // The server's replies carry the ids; only its own replies are asked for.
        const std::string dono = dono_do_nome(c_, dbus::kNotificacoes, limite);
        GVariantBuilder regras;
        g_variant_builder_init(&regras, G_VARIANT_TYPE("as"));
        g_variant_builder_add(&regras, "s",
                              "type='method_call',interface='org.freedesktop.Notifications',member='Notify'");
        g_variant_builder_add(&regras, "s",
                              "type='signal',interface='org.freedesktop.Notifications',member='NotificationClosed'");
        g_variant_builder_add(&regras, "s",
                              "type='signal',interface='org.freedesktop.Notifications',member='ActionInvoked'");
        g_variant_builder_add(&regras, "s",
                              "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                              "member='NameOwnerChanged',arg0='org.freedesktop.Notifications'");
        if (dono != dono_anterior_) {
            estado_->registro.servidor_novo();
            dono_anterior_ = dono;
        }
        estado_->definir_dono(dono);
        if (!dono.empty()) {
            const std::string respostas = "type='method_return',sender='" + dono + "'";
            g_variant_builder_add(&regras, "s", respostas.c_str());
        }
        GVariant* r = g_dbus_connection_call_sync(
            c_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
            g_variant_new("(asu)", &regras, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, limite, nullptr, &e);
        if (!r) return nucleo::erro(texto_do_erro_dbus(e, "o barramento recusou o monitor"));
        g_variant_unref(r);
        return nucleo::Status::sucesso();
    }

    void fechar() {
        if (!c_) return;
        if (filtro_) g_dbus_connection_remove_filter(c_, filtro_);
        filtro_ = 0;
        g_dbus_connection_close_sync(c_, nullptr, nullptr);
        g_object_unref(c_);
        c_ = nullptr;
    }

    OpcoesOuvinte op_;
    std::shared_ptr<Estado> estado_;
    std::mutex m_;
    GDBusConnection* c_ = nullptr;
    guint filtro_ = 0;
    std::string dono_anterior_;  // the server's unique name when last connected
};

}  // namespace

std::shared_ptr<CaixaDeNotificacoes> criar_caixa_de_notificacoes_dbus(OpcoesOuvinte op) {
    return std::make_shared<CaixaDbus>(std::move(op));
}

}  // namespace trelvo::plataforma
