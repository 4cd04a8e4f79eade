#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "nucleo/log.hpp"
#include "plataforma/gio/lancador_gio.hpp"

namespace trelvo::plataforma {

namespace {

void registrar_falha(const AlvoDeLancamento& alvo, GError* e) {
    nucleo::registrar_log(
        "aviso", "janelas",
        "não foi possível abrir " + alvo.valor + ": " + (e && e->message ? e->message : "erro desconhecido"));
    if (e) g_error_free(e);
}

// A target that can't be started at all stays so until the user mends it:
// said once per target, not at every click.
void registrar_impossivel(const AlvoDeLancamento& alvo, std::string_view motivo) {
    nucleo::registrar_aviso_uma_vez("lancar:" + alvo.valor, "janelas",
                                    "não foi possível abrir " + alvo.valor + ": " + std::string(motivo));
}

bool programa_encontrado(const char* programa) {
    if (!programa || !*programa) return false;
    gchar* caminho = g_find_program_in_path(programa);
    const bool achou = caminho != nullptr;
    g_free(caminho);
    return achou;
}

// GIO refuses a launcher file whose program it can't find just as one that
// is no launcher at all; this tells the first apart: an application entry
// whose TryExec or Exec names a program that is not installed.
bool lancador_sem_programa(const std::string& arquivo) {
    GKeyFile* k = g_key_file_new();
    bool sem_programa = false;
    if (g_key_file_load_from_file(k, arquivo.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* tipo = g_key_file_get_string(k, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr);
        if (tipo && std::string_view(tipo) == G_KEY_FILE_DESKTOP_TYPE_APPLICATION) {
            gchar* tenta = g_key_file_get_string(k, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC, nullptr);
            gchar* exec = g_key_file_get_string(k, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
            gchar** argv = nullptr;
            if (tenta && *tenta && !programa_encontrado(tenta)) {
                sem_programa = true;
            } else if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr) && argv && argv[0]) {
                sem_programa = !programa_encontrado(argv[0]);
            }
            g_strfreev(argv);
            g_free(exec);
            g_free(tenta);
        }
        g_free(tipo);
    }
    g_key_file_free(k);
    return sem_programa;
}

// A started program, watched until it ends.
struct Vigiado {
    std::function<void(const FimPrecoce&)> avisar;
    AlvoDeLancamento alvo;
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
};

// Reaps the program when it ends (on the default main context) and tells
// an early failure.
void vigiar(GPid pid, Vigiado vigiado) {
    g_child_watch_add_full(
        G_PRIORITY_DEFAULT, pid,
        [](GPid p, gint status, gpointer dados) {
            const auto& v = *static_cast<Vigiado*>(dados);
            g_spawn_close_pid(p);
            const auto vida =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - v.inicio);
            if (auto como = falha_precoce(status, vida)) v.avisar({v.alvo, *como});
        },
        new Vigiado(std::move(vigiado)), [](gpointer dados) { delete static_cast<Vigiado*>(dados); });
}

Lancamento lancar_entrada(GDesktopAppInfo* info, const AlvoDeLancamento& alvo,
                          const std::function<void(const FimPrecoce&)>& avisar) {
    if (!info) {
        if (alvo.tipo == AlvoDeLancamento::Tipo::aplicativo) {
            registrar_impossivel(alvo, "nenhum aplicativo instalado com essa identidade");
            return {};
        }
        if (lancador_sem_programa(alvo.valor)) {
            registrar_impossivel(alvo, "o programa do lançador não está instalado");
            return {false, kProgramaAusente};
        }
        registrar_impossivel(alvo, "o arquivo não é um lançador válido");
        return {};
    }
    GError* e = nullptr;
    // GIO splits the entry's Exec line into an argument vector itself, and
    // starts it as g_app_info_launch would (an application that is started
    // over D-Bus gives no process to watch).
    Vigiado v{avisar, alvo};
    const gboolean ok = g_desktop_app_info_launch_uris_as_manager(
        info, nullptr, nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
        nullptr, [](GDesktopAppInfo*, GPid pid, gpointer dados) { vigiar(pid, *static_cast<Vigiado*>(dados)); }, &v,
        &e);
    g_object_unref(info);
    if (!ok) {
        registrar_falha(alvo, e);
        return {true, kLancamentoFalhou};
    }
    return {true, kLancado};
}

Lancamento lancar_programa(const AlvoDeLancamento& alvo, const std::function<void(const FimPrecoce&)>& avisar) {
    struct stat st {};
    if (alvo.valor.empty() || alvo.valor.front() != '/') return {};
    if (::stat(alvo.valor.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(alvo.valor.c_str(), X_OK) != 0) {
        registrar_impossivel(alvo, "não é um programa que se possa executar");
        return {};
    }
    // The path starts with '/', so its folder is at least the root.
    const auto barra = alvo.valor.find_last_of('/');
    const std::string pasta = barra == 0 ? std::string(1, '/') : alvo.valor.substr(0, barra);
    char* argv[] = {const_cast<char*>(alvo.valor.c_str()), nullptr};
    GError* e = nullptr;
    const GSpawnFlags flags =
        static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_DO_NOT_REAP_CHILD);
    GPid pid = 0;
    // No search path and no shell: the path itself, started in its folder.
    if (!g_spawn_async(pasta.c_str(), argv, nullptr, flags, nullptr, nullptr, &pid, &e)) {
        registrar_falha(alvo, e);
        return {true, kLancamentoFalhou};
    }
    vigiar(pid, {avisar, alvo});
    return {true, kLancado};
}

class LancadorGio final : public Lancador {
public:
    Lancamento lancar(const AlvoDeLancamento& alvo) override {
        // The watches hold the listener's holder, not this launcher, which may go first.
        auto avisar = [o = ouvinte_](const FimPrecoce& fim) { o->avisar(fim); };
        if (alvo.valor.empty() || alvo.valor.find('\0') != std::string::npos) return {};
        switch (alvo.tipo) {
            case AlvoDeLancamento::Tipo::aplicativo: {
                std::string id = alvo.valor;
                if (!id.ends_with(".desktop")) id += ".desktop";
                return lancar_entrada(g_desktop_app_info_new(id.c_str()), alvo, avisar);
            }
            case AlvoDeLancamento::Tipo::atalho:
                if (alvo.valor.front() != '/') return {};
                return lancar_entrada(g_desktop_app_info_new_from_filename(alvo.valor.c_str()), alvo, avisar);
            case AlvoDeLancamento::Tipo::programa:
                return lancar_programa(alvo, avisar);
        }
        return {};
    }
};

}  // namespace

std::optional<std::string> falha_precoce(int status, std::chrono::milliseconds vida) {
    if (vida > kPrazoDoFimPrecoce) return std::nullopt;
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0) return std::nullopt;
        return "código " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) return "sinal " + std::to_string(WTERMSIG(status));
    return std::nullopt;
}

std::shared_ptr<Lancador> criar_lancador_gio() { return std::make_shared<LancadorGio>(); }

}  // namespace trelvo::plataforma
