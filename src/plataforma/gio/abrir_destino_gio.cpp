#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "plataforma/abrir_destino.hpp"

#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "plataforma/gio/ferramentas_gio.hpp"

namespace trelvo::plataforma {

namespace {

bool tem_esquema(std::string_view t) {
    const auto dois = t.find(':');
    if (dois == std::string_view::npos || dois < 2) return false;  // "C:" is a drive, not a scheme
    return nucleo::esquema_de_url(t.substr(0, dois));
}

nucleo::Status lancar(const std::vector<std::string>& argv, std::chrono::milliseconds espera) {
    if (const nucleo::Status st = iniciar_e_conferir(argv, espera); !st) {
        nucleo::registrar_log("aviso", "plataforma", "abrir_destino: " + st.erro());
        return nucleo::erro(std::string(kDestinoNaoAberto));
    }
    return nucleo::Status::sucesso();
}

}  // namespace

std::optional<PlanoAbertura> planejar_abertura(std::string_view destino, std::optional<std::string_view> parametros) {
    if (destino.empty() || destino.find('\0') != std::string_view::npos) return std::nullopt;
    PlanoAbertura p;
    p.alvo = std::string(destino);
    if (parametros && !parametros->empty()) {
        p.tipo = PlanoAbertura::Tipo::programa;
        gint argc = 0;
        gchar** argv = nullptr;
        const std::string texto(*parametros);
        if (!g_shell_parse_argv(texto.c_str(), &argc, &argv, nullptr)) return std::nullopt;
        for (gint i = 0; i < argc; ++i) p.argumentos.emplace_back(argv[i]);
        g_strfreev(argv);
        return p;
    }
    p.tipo = tem_esquema(destino) ? PlanoAbertura::Tipo::uri : PlanoAbertura::Tipo::caminho;
    return p;
}

std::vector<std::string> argv_xdg_open(const PlanoAbertura& plano) {
    std::string alvo = plano.alvo;
    // A leading "-" would read as an option: make a path absolute instead.
    if (plano.tipo == PlanoAbertura::Tipo::caminho && !alvo.empty() && alvo[0] == '-') {
        std::error_code ec;
        auto abs = std::filesystem::absolute(alvo, ec);
        alvo = ec ? "./" + alvo : abs.string();
    }
    return {"xdg-open", alvo};
}

nucleo::Status abrir_destino(std::string_view destino, std::optional<std::string_view> parametros) {
    return abrir_destino_vigiado(destino, parametros, kEsperaDoAbridor);
}

nucleo::Status abrir_destino_vigiado(std::string_view destino, std::optional<std::string_view> parametros,
                                     std::chrono::milliseconds espera) {
    auto plano = planejar_abertura(destino, parametros);
    if (!plano) return nucleo::erro(std::string(kDestinoNaoAberto));
    if (plano->tipo == PlanoAbertura::Tipo::programa) {
        std::vector<std::string> argv{plano->alvo};
        argv.insert(argv.end(), plano->argumentos.begin(), plano->argumentos.end());
        return lancar(argv, espera);
    }
    std::string uri = plano->alvo;
    if (plano->tipo == PlanoAbertura::Tipo::caminho) {
        GFile* f = g_file_new_for_path(plano->alvo.c_str());
        gchar* u = g_file_get_uri(f);
        uri = u ? u : "";
        g_free(u);
        g_object_unref(f);
    }
    if (!uri.empty()) {
        if (auto r = abrir_uri_no_aplicativo(uri, "", std::min(espera, kEsperaDoAplicativo))) {
            if (*r) return *r;
            nucleo::registrar_log("aviso", "plataforma", "abrir_destino: " + r->erro());
            return nucleo::erro(std::string(kDestinoNaoAberto));
        }
    }
    // No default handler known to GIO: the desktop's own opener.
    return lancar(argv_xdg_open(*plano), espera);
}

}  // namespace trelvo::plataforma
