#include "servicos/paginas.hpp"

#include <string>

#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utilidades.hpp"
#include "servicos/erros.hpp"

namespace trelvo::servicos {

namespace {

constexpr std::size_t kMaxUrl = 2048;
constexpr std::string_view kProibidos = "\"'<>\\^`{|}";

}  // namespace

bool pagina_permitida(const EnderecosServicos& e, std::string_view url) {
    if (url.size() > kMaxUrl) return false;
    for (unsigned char c : url)
        if (c < 33 || c > 126 || kProibidos.find(static_cast<char>(c)) != std::string_view::npos) return false;
    auto host = nucleo::host_da_url(url);
    if (!host) return false;
    const std::string h = nucleo::minusculas_ascii(*host);
    for (const auto& p : e.paginas_permitidas)
        if (p == h) return true;
    return false;
}

nucleo::Status abrir_pagina(const EnderecosServicos& e, std::string_view url,
                            const std::function<nucleo::Status(std::string_view)>& abrir) {
    if (!pagina_permitida(e, url)) {
        nucleo::registrar_log("aviso", "suporte", "página recusada");
        return nucleo::erro(std::string(kPaginaNaoReconhecida));
    }
    if (abrir) {
        // The address was accepted; whether the desktop managed to open it is
        // not reported to the page.
        if (nucleo::Status s = abrir(url); !s)
            nucleo::registrar_log("aviso", "suporte", "página não aberta: " + s.erro());
    }
    return nucleo::Status::sucesso();
}

}  // namespace trelvo::servicos
