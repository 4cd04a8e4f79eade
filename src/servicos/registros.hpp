#pragma once
// What widget_http keeps between calls besides the cache files: the failure
// records that drive the back-off and the time of the last request to each
// host, both under trava_de_falhas() and never saved; and the reader of the
// HTTP "expires" date.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/cache.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/relogio.hpp"

namespace trelvo::servicos {

// The reply of widget_http: the body with when it was fetched, and the error
// of the failed attempt behind a stale answer.
struct RespostaWidgetHttp {
    std::string corpo;
    std::uint64_t obtidoEm = 0;
    bool antigo = false;
    std::optional<std::string> erro;
    std::optional<std::string> tipoDoErro;
    bool operator==(const RespostaWidgetHttp&) const = default;
};

// {corpo, obtidoEm, antigo, erro, tipoDoErro}, in this order.
constexpr auto campos_de(std::type_identity<RespostaWidgetHttp>) {
    return nucleo::registro<RespostaWidgetHttp>(
        "RespostaWidgetHttp", nucleo::campo("corpo", &RespostaWidgetHttp::corpo),
        nucleo::campo("obtidoEm", &RespostaWidgetHttp::obtidoEm, "When the body was read, in seconds since 1970."),
        nucleo::campo("antigo", &RespostaWidgetHttp::antigo, "The kept copy, because the read failed."),
        nucleo::campo("erro", &RespostaWidgetHttp::erro, "That failure; null when the read succeeded."),
        nucleo::campo("tipoDoErro", &RespostaWidgetHttp::tipoDoErro, "That failure's kind (TipoDeErro)."));
}
void to_json(nucleo::Json& j, const RespostaWidgetHttp& r);

// The entry as an answer; stale (antigo) exactly when an error is given.
RespostaWidgetHttp resposta_do_cache(const nucleo::Guardado& g, std::optional<nucleo::Erro> erro);

// An active back-off: the seconds left and the error that caused it.
struct FalhaAtiva {
    std::uint64_t restantes = 0;
    nucleo::Erro erro;
};
std::optional<FalhaAtiva> consultar_falha(std::string_view widget, std::string_view chave, std::uint64_t agora);

// Counts one more failure of the key and moves its retry time to agora plus
// 60 s doubled per earlier failure, at most 3,600 s (60, 120, 240, 480, 960,
// 1,920, then 3,600). Gives the new count.
std::uint32_t registrar_falha(std::string_view widget, std::string_view chave, const nucleo::Erro& erro,
                              std::uint64_t agora);

// A success: the next failure starts the back-off over.
void limpar_falhas(std::string_view widget, std::string_view chave);

// The wait after `anteriores` failures.
std::uint64_t espera_apos_falhas(std::uint32_t anteriores);

// Waits until one second has passed since the last request to the host
// (lower case), then records now as its last request. Sleeps without the
// registers' lock.
void esperar_vez_do_host(nucleo::Relogio& relogio, const std::string& host);

// An RFC 7231 date ("Sun, 06 Nov 1994 08:49:37 GMT") as Unix seconds, the
// zone ignored; none for anything else, a time before 1970 or one past what
// 64 bits hold.
std::optional<std::uint64_t> ler_data_http(std::string_view valor);

}  // namespace trelvo::servicos
