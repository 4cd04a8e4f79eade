#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>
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

Lancamento lancar_entrada(GDesktopAppInfo* info, const AlvoDeLancamento& alvo) {
    if (!info) {
        registrar_impossivel(alvo, alvo.tipo == AlvoDeLancamento::Tipo::aplicativo
                                       ? "nenhum aplicativo instalado com essa identidade"
                                       : "o arquivo não é um lançador válido");
        return {};
    }
    GError* e = nullptr;
    // GIO splits the entry's Exec line into an argument vector itself.
    const gboolean ok = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &e);
    g_object_unref(info);
    if (!ok) {
        registrar_falha(alvo, e);
        return {true, kLancamentoFalhou};
    }
    return {true, kLancado};
}

Lancamento lancar_programa(const AlvoDeLancamento& alvo) {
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
    const GSpawnFlags flags = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    // No search path and no shell: the path itself, started in its folder.
    if (!g_spawn_async(pasta.c_str(), argv, nullptr, flags, nullptr, nullptr, nullptr, &e)) {
        registrar_falha(alvo, e);
        return {true, kLancamentoFalhou};
    }
    return {true, kLancado};
}

class LancadorGio final : public Lancador {
public:
    Lancamento lancar(const AlvoDeLancamento& alvo) override {
        if (alvo.valor.empty() || alvo.valor.find('\0') != std::string::npos) return {};
        switch (alvo.tipo) {
            case AlvoDeLancamento::Tipo::aplicativo: {
                std::string id = alvo.valor;
                if (!id.ends_with(".desktop")) id += ".desktop";
                return lancar_entrada(g_desktop_app_info_new(id.c_str()), alvo);
            }
            case AlvoDeLancamento::Tipo::atalho:
                if (alvo.valor.front() != '/') return {};
                return lancar_entrada(g_desktop_app_info_new_from_filename(alvo.valor.c_str()), alvo);
            case AlvoDeLancamento::Tipo::programa:
                return lancar_programa(alvo);
        }
        return {};
    }
};

}  // namespace

std::shared_ptr<Lancador> criar_lancador_gio() { return std::make_shared<LancadorGio>(); }

}  // namespace trelvo::plataforma
