#include "plataforma/gio/ferramentas_gio.hpp"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <mutex>
#include <optional>

#include "nucleo/log.hpp"
#include "plataforma/gio/barramento.hpp"

namespace trelvo::plataforma {

namespace {

nucleo::Status chamar(const std::string& endereco, GBusType tipo, const char* nome, const char* objeto,
                      const char* interface, const char* metodo, GVariant* args, std::chrono::milliseconds limite) {
    auto c = conectar_barramento(endereco, tipo);
    if (!c) {
        if (args) g_variant_unref(g_variant_ref_sink(args));
        return nucleo::erro(c.erro());
    }
    GError* e = nullptr;
    GVariant* r = g_dbus_connection_call_sync(*c, nome, objeto, interface, metodo, args, nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, static_cast<int>(limite.count()), nullptr, &e);
    g_object_unref(*c);
    if (!r) return nucleo::erro(texto_do_erro_dbus(e));
    g_variant_unref(r);
    return nucleo::Status::sucesso();
}

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindObjeto = "/org/freedesktop/login1";
constexpr const char* kLogindGerente = "org.freedesktop.login1.Manager";

class InibidorDbus final : public Inibidor {
public:
    explicit InibidorDbus(EnderecosDbus e) : e_(std::move(e)) {}
    ~InibidorDbus() override { soltar(); }

    nucleo::Status segurar() override {
        std::lock_guard lk(m_);
        std::string falhas;
        if (fd_ < 0) {
            if (auto s = travar_logind(); !s) falhas = "logind: " + s.erro();
        }
        if (!cookie_) {
            if (auto s = inibir_protetor(); !s)
                falhas += (falhas.empty() ? "" : "; ") + std::string("protetor de tela: ") + s.erro();
        }
        if (fd_ < 0 && !cookie_) return nucleo::erro(falhas);
        if (!falhas.empty())
            nucleo::registrar_aviso_uma_vez("manter-acordado-parcial", "sistema",
                                            "manter acordado em parte: " + falhas);
        return nucleo::Status::sucesso();
    }

    void soltar() override {
        std::lock_guard lk(m_);
        if (fd_ >= 0) {
            ::close(fd_);  // closing the descriptor releases logind's lock
            fd_ = -1;
        }
        if (cookie_ && sessao_) {
            GError* e = nullptr;
            GVariant* r = g_dbus_connection_call_sync(
                sessao_, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                "UnInhibit", g_variant_new("(u)", *cookie_), nullptr, G_DBUS_CALL_FLAGS_NONE,
                static_cast<int>(e_.limite.count()), nullptr, &e);
            if (r) g_variant_unref(r);
            else nucleo::registrar_log("aviso", "sistema", "manter acordado: " + texto_do_erro_dbus(e));
        }
        cookie_.reset();
        // The screen saver also drops the hold when our connection closes.
        if (sessao_) {
            g_object_unref(sessao_);
            sessao_ = nullptr;
        }
    }

private:
    nucleo::Status travar_logind() {
        auto c = conectar_barramento(e_.sistema, G_BUS_TYPE_SYSTEM);
        if (!c) return nucleo::erro(c.erro());
        GError* e = nullptr;
        GUnixFDList* fds = nullptr;
        GVariant* r = g_dbus_connection_call_with_unix_fd_list_sync(
            *c, kLogind, kLogindObjeto, kLogindGerente, "Inhibit",
            g_variant_new("(ssss)", "idle:sleep", "Trelvo", "Manter acordado", "block"), G_VARIANT_TYPE("(h)"),
            G_DBUS_CALL_FLAGS_NONE, static_cast<int>(e_.limite.count()), nullptr, &fds, nullptr, &e);
        g_object_unref(*c);
        if (!r) return nucleo::erro(texto_do_erro_dbus(e));
        gint32 indice = -1;
        g_variant_get(r, "(h)", &indice);
        g_variant_unref(r);
        // The descriptors are taken out of the list, not copied: the reply
        // message shares the list and may be freed later on the bus's own
        // thread, and a copy left there would hold the lock past our close.
        int fd = -1;
        if (fds) {
            gint n = 0;
            gint* todos = g_unix_fd_list_steal_fds(fds, &n);
            for (gint i = 0; i < n; ++i) {
                if (i == indice) fd = todos[i];
                else ::close(todos[i]);
            }
            g_free(todos);
            g_object_unref(fds);
        }
        if (fd < 0) return nucleo::erro("logind não entregou a trava");
        fd_ = fd;
        return nucleo::Status::sucesso();
    }

    nucleo::Status inibir_protetor() {
        if (!sessao_) {
            auto c = conectar_barramento(e_.sessao, G_BUS_TYPE_SESSION);
            if (!c) return nucleo::erro(c.erro());
            sessao_ = *c;
        }
        GError* e = nullptr;
        GVariant* r = g_dbus_connection_call_sync(
            sessao_, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
            "Inhibit", g_variant_new("(ss)", "Trelvo", "Manter acordado"), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, static_cast<int>(e_.limite.count()), nullptr, &e);
        if (!r) return nucleo::erro(texto_do_erro_dbus(e));
        guint32 cookie = 0;
        g_variant_get(r, "(u)", &cookie);
        g_variant_unref(r);
        cookie_ = cookie;
        return nucleo::Status::sucesso();
    }

    EnderecosDbus e_;
    std::mutex m_;
    int fd_ = -1;
    std::optional<guint32> cookie_;
    GDBusConnection* sessao_ = nullptr;
};

}  // namespace

bool programa_no_path(const std::string& nome) {
    gchar* p = g_find_program_in_path(nome.c_str());
    const bool achou = p != nullptr;
    g_free(p);
    return achou;
}

nucleo::Status iniciar_programa(const std::vector<std::string>& argv) {
    if (argv.empty()) return nucleo::erro("nada a iniciar");
    std::vector<gchar*> v;
    for (const auto& a : argv) v.push_back(const_cast<gchar*>(a.c_str()));
    v.push_back(nullptr);
    GError* e = nullptr;
    const auto flags =
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!g_spawn_async(nullptr, v.data(), nullptr, flags, nullptr, nullptr, nullptr, &e)) {
        std::string t = e && e->message ? e->message : "falha ao iniciar";
        if (e) g_error_free(e);
        return nucleo::erro(t);
    }
    return nucleo::Status::sucesso();
}

nucleo::Status acao_de_energia(AcaoDeEnergia acao, const EnderecosDbus& e) {
    switch (acao) {
        case AcaoDeEnergia::desligar:
            return chamar(e.sistema, G_BUS_TYPE_SYSTEM, kLogind, kLogindObjeto, kLogindGerente, "PowerOff",
                          g_variant_new("(b)", FALSE), e.limite);
        case AcaoDeEnergia::reiniciar:
            return chamar(e.sistema, G_BUS_TYPE_SYSTEM, kLogind, kLogindObjeto, kLogindGerente, "Reboot",
                          g_variant_new("(b)", FALSE), e.limite);
        case AcaoDeEnergia::suspender:
            return chamar(e.sistema, G_BUS_TYPE_SYSTEM, kLogind, kLogindObjeto, kLogindGerente, "Suspend",
                          g_variant_new("(b)", FALSE), e.limite);
        case AcaoDeEnergia::sair_da_conta:
            // 1: no confirmation dialog, as the caller already asked.
            return chamar(e.sessao, G_BUS_TYPE_SESSION, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                          "org.gnome.SessionManager", "Logout", g_variant_new("(u)", 1u), e.limite);
    }
    return nucleo::erro("ação de energia desconhecida");
}

std::shared_ptr<Inibidor> criar_inibidor_dbus(EnderecosDbus e) { return std::make_shared<InibidorDbus>(std::move(e)); }

}  // namespace trelvo::plataforma
