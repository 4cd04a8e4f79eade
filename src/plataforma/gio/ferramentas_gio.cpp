#include "plataforma/gio/ferramentas_gio.hpp"

#include <dirent.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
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
        return c.falha();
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
        if (!c) return c.falha();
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
            if (!c) return c.falha();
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

namespace {

// Reaps a child still running when its watch ended, from the default main
// context (the program's main loop), so that it leaves no zombie.
void colher_depois(GPid pid) {
    g_child_watch_add(
        pid, [](GPid p, gint, gpointer) { g_spawn_close_pid(p); }, nullptr);
}

// Watches a started process for `janela`: one that ends with a failure within
// it is an error naming `nome`; one that ends well or still runs is a success.
nucleo::Status conferir_processo(GPid pid, const std::string& nome, std::chrono::milliseconds janela) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int r;
        do r = ::poll(&p, 1, static_cast<int>(janela.count()));
        while (r < 0 && errno == EINTR);
        ::close(fd);
        if (r > 0) {
            int st = 0;
            pid_t w;
            do w = ::waitpid(pid, &st, 0);
            while (w < 0 && errno == EINTR);
            if (w == pid && WIFEXITED(st) && WEXITSTATUS(st) != 0)
                return nucleo::erro(nome + " terminou com o código " + std::to_string(WEXITSTATUS(st)));
            if (w == pid && WIFSIGNALED(st))
                return nucleo::erro(nome + " terminou pelo sinal " + std::to_string(WTERMSIG(st)));
            return nucleo::Status::sucesso();
        }
    }
    colher_depois(pid);
    return nucleo::Status::sucesso();
}

}  // namespace

nucleo::Status iniciar_e_conferir(const std::vector<std::string>& argv, std::chrono::milliseconds janela) {
    if (argv.empty()) return nucleo::erro("nada a iniciar");
    std::vector<gchar*> v;
    for (const auto& a : argv) v.push_back(const_cast<gchar*>(a.c_str()));
    v.push_back(nullptr);
    GError* e = nullptr;
    GPid pid = 0;
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_DO_NOT_REAP_CHILD);
    if (!g_spawn_async(nullptr, v.data(), nullptr, flags, nullptr, nullptr, &pid, &e)) {
        std::string t = e && e->message ? e->message : "falha ao iniciar";
        if (e) g_error_free(e);
        return nucleo::erro(t);
    }
    return conferir_processo(pid, argv[0], janela);
}

std::optional<nucleo::Status> abrir_uri_no_aplicativo(const std::string& uri, const std::string& app,
                                                      std::chrono::milliseconds janela) {
    GAppInfo* info = nullptr;
    if (!app.empty()) {
        const std::string id = app.ends_with(".desktop") ? app : app + ".desktop";
        if (GDesktopAppInfo* d = g_desktop_app_info_new(id.c_str())) info = G_APP_INFO(d);
    } else {
        // As GIO's own default launch: the scheme's handler, else the file type's.
        if (gchar* esquema = g_uri_parse_scheme(uri.c_str())) {
            info = g_app_info_get_default_for_uri_scheme(esquema);
            g_free(esquema);
        }
        if (!info) {
            GFile* f = g_file_new_for_uri(uri.c_str());
            info = g_file_query_default_handler(f, nullptr, nullptr);
            g_object_unref(f);
        }
    }
    if (!info) return std::nullopt;
    std::string nome = g_app_info_get_executable(info) ? g_app_info_get_executable(info) : "";
    if (nome.empty()) nome = g_app_info_get_id(info) ? g_app_info_get_id(info) : "o aplicativo";
    GList* uris = g_list_append(nullptr, const_cast<gchar*>(uri.c_str()));
    GError* e = nullptr;
    std::vector<GPid> pids;
    bool ok;
    if (G_IS_DESKTOP_APP_INFO(info)) {
        // The handler's process is watched as a program started here is: one
        // that dies at once did not open anything. A handler started over
        // D-Bus gives no process, and its call's answer is the answer.
        ok = g_desktop_app_info_launch_uris_as_manager(
            G_DESKTOP_APP_INFO(info), uris, nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
            [](GDesktopAppInfo*, GPid pid, gpointer dados) { static_cast<std::vector<GPid>*>(dados)->push_back(pid); },
            &pids, &e);
    } else {
        ok = g_app_info_launch_uris(info, uris, nullptr, &e);
    }
    g_list_free(uris);
    g_object_unref(info);
    if (!ok) {
        std::string t = e && e->message ? e->message : "falha ao iniciar " + nome;
        g_clear_error(&e);
        return nucleo::Status(nucleo::erro(t));
    }
    nucleo::Status r = nucleo::Status::sucesso();
    for (std::size_t i = 0; i < pids.size(); ++i) {
        if (i > 0) {
            colher_depois(pids[i]);
            continue;
        }
        r = conferir_processo(pids[i], nome, janela);
    }
    return r;
}

bool processo_do_usuario(const std::string& nome, const std::string& raiz_proc) {
    DIR* d = ::opendir(raiz_proc.c_str());
    if (!d) return false;
    const uid_t eu = ::getuid();
    bool achou = false;
    while (dirent* ent = ::readdir(d)) {
        const char* n = ent->d_name;
        if (*n < '1' || *n > '9') continue;
        const std::string pasta = raiz_proc + "/" + n;
        struct stat st {};
        if (::stat(pasta.c_str(), &st) != 0 || st.st_uid != eu) continue;
        std::ifstream f(pasta + "/comm");
        std::string comm;
        if (std::getline(f, comm) && comm == nome) {
            achou = true;
            break;
        }
    }
    ::closedir(d);
    return achou;
}

bool servico_da_sessao(const std::string& nome, const EnderecosDbus& e) {
    auto c = conectar_barramento(e.sessao, G_BUS_TYPE_SESSION);
    if (!c) return false;
    auto perguntar = [&](const char* metodo, const GVariantType* tipo, GVariant* args) -> GVariant* {
        GError* er = nullptr;
        GVariant* r = g_dbus_connection_call_sync(*c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", metodo, args, tipo, G_DBUS_CALL_FLAGS_NONE,
                                                  static_cast<int>(e.limite.count()), nullptr, &er);
        g_clear_error(&er);
        return r;
    };
    bool presente = false;
    if (GVariant* r = perguntar("NameHasOwner", G_VARIANT_TYPE("(b)"), g_variant_new("(s)", nome.c_str()))) {
        gboolean b = FALSE;
        g_variant_get(r, "(b)", &b);
        presente = b;
        g_variant_unref(r);
    }
    if (!presente) {
        if (GVariant* r = perguntar("ListActivatableNames", G_VARIANT_TYPE("(as)"), nullptr)) {
            GVariantIter* it = nullptr;
            const gchar* n = nullptr;
            g_variant_get(r, "(as)", &it);
            while (g_variant_iter_next(it, "&s", &n))
                if (nome == n) presente = true;
            g_variant_iter_free(it);
            g_variant_unref(r);
        }
    }
    g_object_unref(*c);
    return presente;
}

bool servico_rodando(const std::string& nome, const EnderecosDbus& e) {
    auto c = conectar_barramento(e.sessao, G_BUS_TYPE_SESSION);
    if (!c) return false;
    GError* er = nullptr;
    GVariant* r =
        g_dbus_connection_call_sync(*c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", nome.c_str()), G_VARIANT_TYPE("(b)"),
                                    G_DBUS_CALL_FLAGS_NONE, static_cast<int>(e.limite.count()), nullptr, &er);
    g_clear_error(&er);
    g_object_unref(*c);
    if (!r) return false;
    gboolean b = FALSE;
    g_variant_get(r, "(b)", &b);
    g_variant_unref(r);
    return b;
}

nucleo::Status chamar_na_sessao(const MetodoDbus& m, const EnderecosDbus& e) {
    return chamar(e.sessao, G_BUS_TYPE_SESSION, m.servico.c_str(), m.caminho.c_str(), m.interface.c_str(),
                  m.metodo.c_str(), nullptr, e.limite);
}

std::optional<std::string> tecla_do_lancador_gnome() {
    GSettingsSchemaSource* fonte = g_settings_schema_source_get_default();
    // g_settings_new aborts on a missing schema or key, so look them up first.
    GSettingsSchema* schema = fonte ? g_settings_schema_source_lookup(fonte, "org.gnome.mutter", TRUE) : nullptr;
    if (!schema) return std::nullopt;
    std::optional<std::string> r;
    if (g_settings_schema_has_key(schema, "overlay-key")) {
        GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
        gchar* v = g_settings_get_string(s, "overlay-key");
        if (v && *v) r = v;
        g_free(v);
        g_object_unref(s);
    }
    g_settings_schema_unref(schema);
    return r;
}

bool ha_gerenciador_de_arquivos(const EnderecosDbus& e) {
    if (servico_da_sessao("org.freedesktop.FileManager1", e)) return true;
    GAppInfo* a = g_app_info_get_default_for_type("inode/directory", FALSE);
    if (!a) return false;
    g_object_unref(a);
    return true;
}

nucleo::Status mostrar_pasta_na_sessao(const std::string& uri, const EnderecosDbus& e) {
    if (servico_da_sessao("org.freedesktop.FileManager1", e)) {
        auto c = conectar_barramento(e.sessao, G_BUS_TYPE_SESSION);
        if (c) {
            const gchar* uris[] = {uri.c_str(), nullptr};
            GError* er = nullptr;
            GVariant* r = g_dbus_connection_call_sync(
                *c, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                "ShowFolders", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                static_cast<int>(e.limite.count()), nullptr, &er);
            g_object_unref(*c);
            if (r) {
                g_variant_unref(r);
                return nucleo::Status::sucesso();
            }
            nucleo::registrar_log("aviso", "sistema",
                                  "FileManager1 não mostrou " + uri + ": " + texto_do_erro_dbus(er));
        }
    }
    if (auto r = abrir_uri_no_aplicativo(uri, "", kEsperaDoAplicativo)) return *r;
    return nucleo::erro("nenhum aplicativo abre " + uri);
}

namespace {

// The session managers that can end the session, each with its own call.
enum class GerenteDeSessao { gnome, xfce, kde, kde_antigo };

bool tem_dono(GDBusConnection* c, const char* nome, std::chrono::milliseconds limite) {
    GError* er = nullptr;
    GVariant* r =
        g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", nome), G_VARIANT_TYPE("(b)"),
                                    G_DBUS_CALL_FLAGS_NONE, static_cast<int>(limite.count()), nullptr, &er);
    g_clear_error(&er);
    if (!r) return false;
    gboolean b = FALSE;
    g_variant_get(r, "(b)", &b);
    g_variant_unref(r);
    return b;
}

// The one running this session: a manager counts only while its name has an
// owner (installed is not running: GNOME's schema or KDE's services may be
// there under another desktop). GNOME's also serves Cinnamon and MATE.
std::optional<GerenteDeSessao> gerente_de_sessao(const EnderecosDbus& e) {
    auto c = conectar_barramento(e.sessao, G_BUS_TYPE_SESSION);
    if (!c) return std::nullopt;
    std::optional<GerenteDeSessao> r;
    if (tem_dono(*c, "org.gnome.SessionManager", e.limite)) r = GerenteDeSessao::gnome;
    else if (tem_dono(*c, "org.xfce.SessionManager", e.limite)) r = GerenteDeSessao::xfce;
    else if (tem_dono(*c, "org.kde.ksmserver", e.limite)) r = GerenteDeSessao::kde_antigo;
    g_object_unref(*c);
    // Newer Plasma ends the session through its shutdown service, started on demand.
    if (r == GerenteDeSessao::kde_antigo && servico_da_sessao("org.kde.Shutdown", e)) r = GerenteDeSessao::kde;
    return r;
}

nucleo::Status sair_da_sessao(const EnderecosDbus& e) {
    const auto gerente = gerente_de_sessao(e);
    if (!gerente)
        return nucleo::erro(
            "nenhum gerente de sessão nesta sessão (org.gnome.SessionManager, org.xfce.SessionManager, "
            "org.kde.ksmserver)");
    // Never a confirmation dialog: the caller already asked.
    switch (*gerente) {
        case GerenteDeSessao::gnome:
            // 1: no confirmation.
            return chamar(e.sessao, G_BUS_TYPE_SESSION, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                          "org.gnome.SessionManager", "Logout", g_variant_new("(u)", 1u), e.limite);
        case GerenteDeSessao::xfce:
            // No dialog; the programs may save their state.
            return chamar(e.sessao, G_BUS_TYPE_SESSION, "org.xfce.SessionManager", "/org/xfce/SessionManager",
                          "org.xfce.Session.Manager", "Logout", g_variant_new("(bb)", FALSE, TRUE), e.limite);
        case GerenteDeSessao::kde:
            return chamar(e.sessao, G_BUS_TYPE_SESSION, "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout",
                          nullptr, e.limite);
        case GerenteDeSessao::kde_antigo:
            // No confirmation, log out only, the default manner.
            return chamar(e.sessao, G_BUS_TYPE_SESSION, "org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface",
                          "logout", g_variant_new("(iii)", 0, 0, 0), e.limite);
    }
    return nucleo::erro("gerente de sessão desconhecido");
}

}  // namespace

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
            return sair_da_sessao(e);
    }
    return nucleo::erro("ação de energia desconhecida");
}

nucleo::Resultado<bool> energia_disponivel(AcaoDeEnergia acao, const EnderecosDbus& e) {
    // Signing out goes to the session's own manager: there only when one runs.
    if (acao == AcaoDeEnergia::sair_da_conta) return gerente_de_sessao(e).has_value();
    const char* metodo = acao == AcaoDeEnergia::desligar    ? "CanPowerOff"
                         : acao == AcaoDeEnergia::reiniciar ? "CanReboot"
                                                            : "CanSuspend";
    auto c = conectar_barramento(e.sistema, G_BUS_TYPE_SYSTEM);
    if (!c) return c.falha();
    GError* er = nullptr;
    GVariant* r =
        g_dbus_connection_call_sync(*c, kLogind, kLogindObjeto, kLogindGerente, metodo, nullptr, G_VARIANT_TYPE("(s)"),
                                    G_DBUS_CALL_FLAGS_NONE, static_cast<int>(e.limite.count()), nullptr, &er);
    g_object_unref(*c);
    if (!r) return nucleo::erro(std::string(metodo) + ": " + texto_do_erro_dbus(er));
    const gchar* resposta = nullptr;
    g_variant_get(r, "(&s)", &resposta);
    // "challenge": allowed after the system asks for a password.
    const std::string_view v = resposta ? resposta : "";
    const bool pode = v == "yes" || v == "challenge";
    g_variant_unref(r);
    return pode;
}

std::shared_ptr<Inibidor> criar_inibidor_dbus(EnderecosDbus e) { return std::make_shared<InibidorDbus>(std::move(e)); }

}  // namespace trelvo::plataforma
