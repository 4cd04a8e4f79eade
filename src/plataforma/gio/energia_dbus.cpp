#include "plataforma/gio/energia_dbus.hpp"

#include <gio/gio.h>

#include <system_error>

#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/gio/barramento.hpp"
#include "plataforma/linux/medidores_linux.hpp"

namespace trelvo::plataforma {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kSessao = "/org/freedesktop/login1/session/auto";
constexpr const char* kInterfaceSessao = "org.freedesktop.login1.Session";
constexpr const char* kPerfis = "net.hadess.PowerProfiles";
constexpr const char* kCaminhoPerfis = "/net/hadess/PowerProfiles";
constexpr const char* kPropriedades = "org.freedesktop.DBus.Properties";
constexpr const char* kEconomia = "power-saver";

// The error's text without the bus's "GDBus.Error:name: " prefix; frees it.
std::string texto_do_erro(GError* e) {
    if (!e) return "falha desconhecida no D-Bus";
    std::string t;
    if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        t = "o serviço do sistema não respondeu a tempo";
    } else {
        if (g_dbus_error_is_remote_error(e)) g_dbus_error_strip_remote_error(e);
        t = e->message ? e->message : "falha desconhecida no D-Bus";
    }
    g_error_free(e);
    return t;
}

int limite_ms(const OpcoesDbusEnergia& op) { return static_cast<int>(op.limite.count()); }

void ao_ler_perfil(GObject* origem, GAsyncResult* res, gpointer dados) {
    auto* v = static_cast<VigiaPerfilEnergia*>(dados);
    GError* e = nullptr;
    GVariant* r = g_dbus_connection_call_finish(G_DBUS_CONNECTION(origem), res, &e);
    if (!r) {
        v->sem_perfil(texto_do_erro(e));
        return;
    }
    GVariant* valor = nullptr;
    g_variant_get(r, "(v)", &valor);
    if (valor && g_variant_is_of_type(valor, G_VARIANT_TYPE_STRING)) v->perfil(g_variant_get_string(valor, nullptr));
    else v->sem_perfil("ActiveProfile não é um texto");
    if (valor) g_variant_unref(valor);
    g_variant_unref(r);
}

struct DadosDoVigia {
    VigiaPerfilEnergia* vigia;
    int limite_ms;
};

void ao_aparecer(GDBusConnection* c, const gchar*, const gchar*, gpointer dados) {
    auto* d = static_cast<DadosDoVigia*>(dados);
    g_dbus_connection_call(c, kPerfis, kCaminhoPerfis, kPropriedades, "Get",
                           g_variant_new("(ss)", kPerfis, "ActiveProfile"), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, d->limite_ms, nullptr, ao_ler_perfil, d->vigia);
}

void ao_sumir(GDBusConnection*, const gchar*, gpointer dados) {
    static_cast<DadosDoVigia*>(dados)->vigia->sem_perfil("net.hadess.PowerProfiles ausente");
}

void ao_mudar(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parametros,
              gpointer dados) {
    if (!g_variant_is_of_type(parametros, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    GVariant* mudadas = g_variant_get_child_value(parametros, 1);
    const gchar* perfil = nullptr;
    if (g_variant_lookup(mudadas, "ActiveProfile", "&s", &perfil) && perfil)
        static_cast<DadosDoVigia*>(dados)->vigia->perfil(perfil);
    g_variant_unref(mudadas);
}

gboolean encerrar_laco(gpointer laco) {
    g_main_loop_quit(static_cast<GMainLoop*>(laco));
    return G_SOURCE_REMOVE;
}

}  // namespace

nucleo::Status definir_brilho_logind(const OpcoesDbusEnergia& op, const std::string& dispositivo, std::uint32_t nivel) {
    auto conexao = conectar_barramento(op.endereco, G_BUS_TYPE_SYSTEM);
    if (!conexao) return conexao.falha();
    GDBusConnection* c = *conexao;
    GError* e = nullptr;
    GVariant* r = g_dbus_connection_call_sync(c, kLogind, kSessao, kInterfaceSessao, "SetBrightness",
                                              g_variant_new("(ssu)", "backlight", dispositivo.c_str(), nivel), nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, limite_ms(op), nullptr, &e);
    g_object_unref(c);
    if (!r) return nucleo::erro(texto_do_erro(e));
    g_variant_unref(r);
    return nucleo::Status::sucesso();
}

std::optional<LuzDaTela> ControleBrilhoLinux::ler() { return ler_luz_da_tela(raiz_); }

nucleo::Status ControleBrilhoLinux::definir(const std::string& dispositivo, std::uint32_t nivel) {
    return definir_brilho_logind(op_, dispositivo, nivel);
}

VigiaPerfilEnergia::VigiaPerfilEnergia(OpcoesDbusEnergia op) : op_(std::move(op)) {}

VigiaPerfilEnergia::~VigiaPerfilEnergia() { parar(); }

nucleo::Status VigiaPerfilEnergia::iniciar() {
    std::lock_guard lk(m_);
    if (trabalhador_.rodando() || parado_) return nucleo::Status::sucesso();
    if (auto s = trabalhador_.iniciar([this] { executar(); }); !s)
        return nucleo::com_contexto("perfil de energia: ", s.falha());
    return nucleo::Status::sucesso();
}

void VigiaPerfilEnergia::parar() {
    {
        std::lock_guard lk(m_);
        parado_ = true;
        // An idle source rather than g_main_loop_quit, which a loop that has
        // not started running yet would miss.
        if (contexto_) {
            GSource* s = g_idle_source_new();
            g_source_set_callback(s, encerrar_laco, laco_, nullptr);
            g_source_attach(s, static_cast<GMainContext*>(contexto_));
            g_source_unref(s);
        }
    }
    trabalhador_.parar();
}

std::optional<bool> VigiaPerfilEnergia::economia() {
    const int e = estado_.load();
    if (e < 0) return std::nullopt;
    return e == 1;
}

void VigiaPerfilEnergia::perfil(const std::string& nome) {
    estado_.store(nome == kEconomia ? 1 : 0);
    versao_.fetch_add(1);
}

void VigiaPerfilEnergia::sem_perfil(const std::string& motivo) {
    estado_.store(-1);
    versao_.fetch_add(1);
    nucleo::registrar_aviso_uma_vez("perfil-energia", "sistema", "economia de energia indisponível: " + motivo);
}

void VigiaPerfilEnergia::executar() {
    GMainContext* ctx = g_main_context_new();
    g_main_context_push_thread_default(ctx);
    GMainLoop* laco = g_main_loop_new(ctx, FALSE);
    bool rodar = false;
    {
        std::lock_guard lk(m_);
        contexto_ = ctx;
        laco_ = laco;
        rodar = !parado_;
    }
    DadosDoVigia dados{this, limite_ms(op_)};
    GDBusConnection* c = nullptr;
    if (rodar) {
        auto conexao = conectar_barramento(op_.endereco, G_BUS_TYPE_SYSTEM);
        if (conexao) c = *conexao;
        else sem_perfil(conexao.erro());
    }
    guint assinatura = 0, observador = 0;
    if (c) {
        assinatura = g_dbus_connection_signal_subscribe(c, kPerfis, kPropriedades, "PropertiesChanged", kCaminhoPerfis,
                                                        kPerfis, G_DBUS_SIGNAL_FLAGS_NONE, ao_mudar, &dados, nullptr);
        observador = g_bus_watch_name_on_connection(c, kPerfis, G_BUS_NAME_WATCHER_FLAGS_AUTO_START, ao_aparecer,
                                                    ao_sumir, &dados, nullptr);
        g_main_loop_run(laco);
        g_bus_unwatch_name(observador);
        g_dbus_connection_signal_unsubscribe(c, assinatura);
        g_object_unref(c);
    }
    {
        std::lock_guard lk(m_);
        contexto_ = nullptr;
        laco_ = nullptr;
    }
    // Calls still in flight keep their own reference to the context and
    // are never dispatched once nobody iterates it.
    g_main_loop_unref(laco);
    g_main_context_pop_thread_default(ctx);
    g_main_context_unref(ctx);
}

}  // namespace trelvo::plataforma
