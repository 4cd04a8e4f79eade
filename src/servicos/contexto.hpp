#pragma once
// What the online side works with: the credential store, the HTTP agent, the
// clock, the endpoints, the page opener and the sign-in's listeners. The
// composition root builds one for the program; tests build theirs over fakes
// and loopback servers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "nucleo/http/agente_http.hpp"
#include "nucleo/json.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/cofre.hpp"
#include "plataforma/escuta_local.hpp"
#include "servicos/enderecos.hpp"

namespace trelvo::servicos {

struct ContextoServicos {
    std::shared_ptr<plataforma::Cofre> cofre = std::make_shared<plataforma::CofreIndisponivel>();
    nucleo::AgenteHttp* agente = &nucleo::agente_http();
    nucleo::Relogio* relogio = &nucleo::relogio_padrao();
    EnderecosServicos enderecos = enderecos_padrao();
    // Opens an accepted outside page with the desktop's default handler.
    std::function<nucleo::Status(std::string_view)> abrir_destino;
    // Sends an event to every window.
    std::function<void(std::string_view evento, nucleo::Json payload)> emitir;
    // Merges changes into one widget's options, saves and sends "config".
    std::function<nucleo::Status(const std::string& widget, const nucleo::Json& mudancas)> mesclar_opcoes;
    // The sign-in's loopback listeners, its port and how long it waits for
    // the browser.
    plataforma::EscutasLocais* escutas = &plataforma::escutas_do_sistema();
    std::uint16_t porta_login = 47813;
    std::chrono::milliseconds prazo_login{300000};

    // Unix seconds of the context's clock.
    std::uint64_t agora() const { return nucleo::unix_segundos(relogio->agora()); }
};

}  // namespace trelvo::servicos
