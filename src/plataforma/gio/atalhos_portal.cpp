#include "plataforma/gio/atalhos_portal.hpp"

#include <gio/gio.h>

#include <atomic>
#include <mutex>
#include <set>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/gio/barramento.hpp"
#include "plataforma/gio/nomes_dbus.hpp"

namespace trelvo::plataforma {

namespace {

constexpr const char* kInterfaceDeAtalhos = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kPedido = "org.freedesktop.portal.Request";
constexpr const char* kSessao = "org.freedesktop.portal.Session";
constexpr const char* kOrigem = "atalhos";
constexpr const char* kChaveAviso = "atalhos-portal";
constexpr const char* kTokenSessao = "trelvo_sessao";
constexpr const char* kTokenLigar = "trelvo_ligar";

// What the filter shares with its owner; the filter holds a reference.
struct Estado {
    AoAtalhoDaBarra ao_atalho;
    GDBusConnection* c = nullptr;  // a reference of its own: a filter still running may send on it
    ~Estado() {
        if (c) g_object_unref(c);
    }
    std::atomic<bool> parado{false};
    std::mutex m;
    // Under m: the serials of our calls, the portal's connection (the
    // sender of its first reply), the requests and the session.
    std::uint32_t serial_sessao = 0, serial_ligar = 0;
    std::string dono;
    std::string pedido_sessao, pedido_ligar, sessao;
    bool acabou = false;  // refused or failed: nothing more is read
    std::mutex m_falha;
    std::string falha;  // under m_falha: why no shortcut will come
};

// Said once per process, kept per instance.
void avisar(Estado& e, const std::string& razao, const char* estado = "indisponíveis") {
    {
        std::lock_guard lk(e.m_falha);
        if (e.falha.empty()) e.falha = razao;
    }
    nucleo::registrar_aviso_uma_vez(kChaveAviso, kOrigem,
                                    std::string("atalhos globais (Super+número) ") + estado + ": " + razao);
}

struct Filtro {
    std::shared_ptr<Estado> estado;
};

std::string caminho_do_pedido(const std::string& nome_proprio, const char* token) {
    // ":1.42" → "1_42", as the portal names its requests.
    std::string s = nome_proprio.starts_with(':') ? nome_proprio.substr(1) : nome_proprio;
    for (auto& c : s)
        if (c == '.') c = '_';
    return std::string(dbus::kCaminhoDoPortal) + "/request/" + s + "/" + token;
}

GVariant* opcoes_com_token(const char* token, const char* token_sessao = nullptr) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&b, "{sv}", "handle_token", g_variant_new_string(token));
    if (token_sessao) g_variant_builder_add(&b, "{sv}", "session_handle_token", g_variant_new_string(token_sessao));
    return g_variant_builder_end(&b);
}

// Sends a call without waiting: its reply reaches the filter. 0 on failure.
std::uint32_t chamar(Estado& estado, GDBusConnection* c, const char* metodo, GVariant* corpo) {
    GDBusMessage* m =
        g_dbus_message_new_method_call(dbus::kPortal, dbus::kCaminhoDoPortal, kInterfaceDeAtalhos, metodo);
    g_dbus_message_set_body(m, corpo);
    guint32 serial = 0;
    GError* e = nullptr;
    const bool ok = g_dbus_connection_send_message(c, m, G_DBUS_SEND_MESSAGE_FLAGS_NONE, &serial, &e);
    g_object_unref(m);
    if (!ok) {
        avisar(estado, std::string("o barramento recusou a chamada ") + metodo + ": " + texto_do_erro_dbus(e));
        return 0;
    }
    return serial;
}

GVariant* atalhos_pedidos() {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(sa{sv})"));
    for (bool nova : {false, true})
        for (std::uint8_t n = 1; n <= 10; ++n) {
            const AtalhoDaBarra a{n, nova};
            const std::string descricao = nova ? "Nova janela do aplicativo " + std::to_string(n) + " da barra"
                                               : "Aplicativo " + std::to_string(n) + " da barra";
            GVariantBuilder o;
            g_variant_builder_init(&o, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&o, "{sv}", "description", g_variant_new_string(descricao.c_str()));
            g_variant_builder_add(&o, "{sv}", "preferred_trigger", g_variant_new_string(gatilho_do_atalho(a).c_str()));
            g_variant_builder_add(&b, "(s@a{sv})", id_do_atalho(a).c_str(), g_variant_builder_end(&o));
        }
    return g_variant_builder_end(&b);
}

// The reply to one of our calls: the portal's connection, or why it failed.
void ler_resposta_de_chamada(Estado& e, GDBusMessage* m) {
    const std::uint32_t serial = g_dbus_message_get_reply_serial(m);
    std::lock_guard lk(e.m);
    if (e.acabou || serial == 0 || (serial != e.serial_sessao && serial != e.serial_ligar)) return;
    if (g_dbus_message_get_message_type(m) == G_DBUS_MESSAGE_TYPE_ERROR) {
        e.acabou = true;
        const gchar* nome = g_dbus_message_get_error_name(m);
        const std::string n = nome ? nome : "";
        if (n == "org.freedesktop.DBus.Error.ServiceUnknown" || n == "org.freedesktop.DBus.Error.UnknownMethod" ||
            n == "org.freedesktop.DBus.Error.UnknownInterface" || n == "org.freedesktop.DBus.Error.UnknownObject" ||
            n == "org.freedesktop.DBus.Error.NameHasNoOwner") {
            avisar(e, "o desktop não oferece o portal de atalhos globais (org.freedesktop.portal.GlobalShortcuts)");
        } else {
            avisar(e, "o portal de atalhos globais recusou o pedido: " + n);
        }
        return;
    }
    const gchar* remetente = g_dbus_message_get_sender(m);
    if (e.dono.empty() && remetente) e.dono = remetente;
    // An older portal names the request otherwise: the name it answered.
    GVariant* corpo = g_dbus_message_get_body(m);
    if (corpo && g_variant_is_of_type(corpo, G_VARIANT_TYPE("(o)"))) {
        const gchar* pedido = nullptr;
        g_variant_get(corpo, "(&o)", &pedido);
        if (serial == e.serial_sessao) e.pedido_sessao = pedido;
        else e.pedido_ligar = pedido;
    }
}

void ler_resposta_de_pedido(Estado& e, GDBusMessage* m) {
    GVariant* corpo = g_dbus_message_get_body(m);
    if (!corpo || !g_variant_is_of_type(corpo, G_VARIANT_TYPE("(ua{sv})"))) return;
    const std::string caminho = g_dbus_message_get_path(m) ? g_dbus_message_get_path(m) : "";
    guint32 resposta = 0;
    GVariant* resultados = nullptr;
    g_variant_get(corpo, "(u@a{sv})", &resposta, &resultados);
    std::unique_lock lk(e.m);
    if (caminho == e.pedido_sessao && e.sessao.empty()) {
        const gchar* sessao = nullptr;
        if (resposta == 0) g_variant_lookup(resultados, "session_handle", "&s", &sessao);
        if (!sessao || !g_variant_is_object_path(sessao)) {
            e.acabou = true;
            lk.unlock();
            avisar(e, "o portal recusou a sessão de atalhos (resposta " + std::to_string(resposta) + ")");
        } else {
            e.sessao = sessao;
            GVariant* args =
                g_variant_new("(o@a(sa{sv})s@a{sv})", sessao, atalhos_pedidos(), "", opcoes_com_token(kTokenLigar));
            e.serial_ligar = chamar(e, e.c, "BindShortcuts", args);
            if (e.serial_ligar == 0) e.acabou = true;
        }
    } else if (caminho == e.pedido_ligar && !e.sessao.empty()) {
        lk.unlock();
        if (resposta == 0) {
            // A success that binds nothing, or only some, leaves Super+digit
            // dead for what is missing: a failure of its own.
            std::string ligados;
            std::set<std::string> vistos;
            GVariant* lista = g_variant_lookup_value(resultados, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
            if (lista) {
                GVariantIter it;
                g_variant_iter_init(&it, lista);
                const gchar* id = nullptr;
                GVariant* o = nullptr;
                int n = 0;
                while (g_variant_iter_loop(&it, "(&s@a{sv})", &id, &o)) {
                    const gchar* gatilho = nullptr;
                    if (++n > 40) continue;  // twenty asked for; more says nothing new
                    if (!atalho_do_id(id) || !vistos.insert(id).second) continue;
                    if (!g_variant_lookup(o, "trigger_description", "&s", &gatilho)) gatilho = "";
                    ligados += std::string(ligados.empty() ? "" : ", ") + id + (*gatilho ? "=" : "") +
                               std::string(gatilho).substr(0, 40);
                }
                g_variant_unref(lista);
            }
            std::string faltam;
            int quantos_faltam = 0;
            for (bool nova : {false, true})
                for (std::uint8_t n = 1; n <= 10; ++n) {
                    const std::string id = id_do_atalho({n, nova});
                    if (vistos.count(id)) continue;
                    ++quantos_faltam;
                    faltam += (faltam.empty() ? "" : ", ") + id;
                }
            // The session stays heard: the user may still assign the
            // shortcuts in the desktop's settings.
            if (vistos.empty()) {
                avisar(e, "o portal respondeu sem ligar nenhum atalho (lista vazia)");
            } else if (quantos_faltam > 0) {
                avisar(e, "o portal ligou só " + std::to_string(vistos.size()) + " de 20; faltam " + faltam,
                       "incompletos");
            } else {
                nucleo::registrar_log("info", kOrigem, "atalhos do portal ligados: " + ligados);
            }
        } else {
            {
                std::lock_guard lk2(e.m);
                e.acabou = true;
            }
            avisar(e, resposta == 1 ? std::string("o usuário não permitiu os atalhos no portal")
                                    : "o portal não ligou os atalhos (resposta " + std::to_string(resposta) + ")");
        }
    }
    g_variant_unref(resultados);
}

void ler_acionado(Estado& e, GDBusMessage* m) {
    GVariant* corpo = g_dbus_message_get_body(m);
    if (!corpo || !g_variant_is_of_type(corpo, G_VARIANT_TYPE("(osta{sv})"))) return;
    const gchar *sessao = nullptr, *id = nullptr;
    guint64 tempo = 0;
    g_variant_get(corpo, "(&o&sta{sv})", &sessao, &id, &tempo, nullptr);
    {
        std::lock_guard lk(e.m);
        if (e.sessao.empty() || e.sessao != sessao) return;
    }
    const auto a = atalho_do_id(id);
    if (!a || e.parado.load() || !e.ao_atalho) return;
    nucleo::executar_protegido(kOrigem, [&] { e.ao_atalho(*a, tempo); });
}

GDBusMessage* filtro(GDBusConnection*, GDBusMessage* m, gboolean entrada, gpointer dado) {
    if (!entrada) return m;
    auto& e = *static_cast<Filtro*>(dado)->estado;
    if (e.parado.load()) return m;
    const auto tipo = g_dbus_message_get_message_type(m);
    if (tipo == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || tipo == G_DBUS_MESSAGE_TYPE_ERROR) {
        ler_resposta_de_chamada(e, m);
        return m;
    }
    if (tipo != G_DBUS_MESSAGE_TYPE_SIGNAL) return m;
    const gchar* remetente = g_dbus_message_get_sender(m);
    {
        std::lock_guard lk(e.m);
        // Only the portal that answered our call speaks for it.
        if (e.acabou || e.dono.empty() || !remetente || e.dono != remetente) return m;
    }
    const gchar* interface = g_dbus_message_get_interface(m);
    const gchar* membro = g_dbus_message_get_member(m);
    if (g_strcmp0(interface, kPedido) == 0 && g_strcmp0(membro, "Response") == 0) {
        ler_resposta_de_pedido(e, m);
    } else if (g_strcmp0(interface, kInterfaceDeAtalhos) == 0 && g_strcmp0(membro, "Activated") == 0) {
        ler_acionado(e, m);
    } else if (g_strcmp0(interface, kSessao) == 0 && g_strcmp0(membro, "Closed") == 0) {
        std::unique_lock lk(e.m);
        if (e.sessao.empty() || e.sessao != (g_dbus_message_get_path(m) ? g_dbus_message_get_path(m) : "")) return m;
        e.acabou = true;
        lk.unlock();
        avisar(e, "o portal fechou a sessão de atalhos");
    }
    return m;
}

class AtalhosDoPortal final : public AtalhosGlobais {
public:
    AtalhosDoPortal(AoAtalhoDaBarra ao, OpcoesAtalhosPortal op) : estado_(std::make_shared<Estado>()) {
        estado_->ao_atalho = std::move(ao);
        auto c = conectar_barramento(op.endereco_do_barramento, G_BUS_TYPE_SESSION);
        if (!c) {
            avisar(*estado_, "sem barramento da sessão: " + c.erro());
            return;
        }
        c_ = *c;
        estado_->c = G_DBUS_CONNECTION(g_object_ref(c_));
        const gchar* nome = g_dbus_connection_get_unique_name(c_);
        const std::string proprio = nome ? nome : "";
        filtro_ = g_dbus_connection_add_filter(c_, filtro, new Filtro{estado_},
                                               [](gpointer p) { delete static_cast<Filtro*>(p); });
        // The portal's signals reach only connections that asked for them.
        for (const char* regra :
             {"type='signal',sender='org.freedesktop.portal.Desktop',interface='org.freedesktop.portal.Request'",
              "type='signal',sender='org.freedesktop.portal.Desktop',interface='org.freedesktop.portal."
              "GlobalShortcuts'",
              "type='signal',sender='org.freedesktop.portal.Desktop',interface='org.freedesktop.portal.Session'"}) {
            GError* erro = nullptr;
            GVariant* r = g_dbus_connection_call_sync(c_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "AddMatch", g_variant_new("(s)", regra),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &erro);
            if (!r) {
                avisar(*estado_, "o barramento recusou a escuta do portal: " + texto_do_erro_dbus(erro));
                return;
            }
            g_variant_unref(r);
        }
        std::lock_guard lk(estado_->m);
        estado_->pedido_sessao = caminho_do_pedido(proprio, kTokenSessao);
        estado_->pedido_ligar = caminho_do_pedido(proprio, kTokenLigar);
        estado_->serial_sessao =
            chamar(*estado_, c_, "CreateSession", g_variant_new("(@a{sv})", opcoes_com_token(kTokenSessao, "trelvo")));
        if (estado_->serial_sessao == 0) estado_->acabou = true;
    }
    std::optional<std::string> indisponivel() const override {
        std::lock_guard lk(estado_->m_falha);
        if (estado_->falha.empty()) return std::nullopt;
        return estado_->falha;
    }
    ~AtalhosDoPortal() override {
        estado_->parado.store(true);
        if (!c_) return;
        if (filtro_) g_dbus_connection_remove_filter(c_, filtro_);
        // The portal ends the session with our connection.
        g_dbus_connection_close_sync(c_, nullptr, nullptr);
        g_object_unref(c_);
    }

private:
    std::shared_ptr<Estado> estado_;
    GDBusConnection* c_ = nullptr;
    guint filtro_ = 0;
};

}  // namespace

std::unique_ptr<AtalhosGlobais> criar_atalhos_do_portal(AoAtalhoDaBarra ao_atalho, OpcoesAtalhosPortal op) {
    return std::make_unique<AtalhosDoPortal>(std::move(ao_atalho), std::move(op));
}

}  // namespace trelvo::plataforma
