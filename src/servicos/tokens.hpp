#pragma once
// Connected accounts: the providers' table, the choice between the user's
// own OAuth client and the relay, the token record kept in the secret
// "oauth", and the loader that hands widget_http a valid access token,
// refreshing it shortly before it expires.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "nucleo/http/agente_http.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "servicos/contexto.hpp"
#include "servicos/enderecos.hpp"

namespace trelvo::servicos {

// The value of the secret "oauth": compact JSON (json_compacto(Json(t)))
// with these keys in this order, absent values as null.
struct Tokens {
    std::string acesso;
    std::optional<std::string> renovacao;
    std::uint64_t expira_em = 0;  // Unix seconds; 0: the service gave no lifetime
    std::optional<std::string> usuario;
    bool operator==(const Tokens&) const = default;
};
constexpr auto campos_de(std::type_identity<Tokens>) {
    return nucleo::registro<Tokens>(
        "Tokens", nucleo::campo("acesso", &Tokens::acesso), nucleo::campo("renovacao", &Tokens::renovacao),
        nucleo::campo("expira_em", &Tokens::expira_em), nucleo::campo("usuario", &Tokens::usuario));
}
void to_json(nucleo::Json& j, const Tokens& t);

// None for a record that doesn't read: no "acesso", a value of the wrong
// type, a key given twice, anything after the object, or text that isn't
// JSON. Missing "renovacao" and "usuario" are none, a missing "expira_em" 0;
// other keys are ignored.
std::optional<Tokens> tokens_de_json(std::string_view texto);

struct ClienteOauth {
    std::string cliente;
    std::string retorno;  // the redirect URI registered for that client
    ProvedorOauth provedor;
    bool proprio = false;  // the user's own client and the provider's token endpoint
};

// kWidgetSemLogin, kContasIndisponiveis or the client to use.
nucleo::Resultado<ClienteOauth> provedor_oauth(ContextoServicos& ctx, std::string_view widget);

// POST of a form; any status comes back as a response. A failure to reach
// the server is worded by erro_http; a body over 65,536 bytes is
// kRespostaInvalida after a success, else the status's text. Redirects may
// not leave the address's host.
nucleo::Resultado<nucleo::RespostaHttp> postar_formulario(
    ContextoServicos& ctx, const std::string& url, const std::vector<std::pair<std::string, std::string>>& pares);

// POST of compact JSON to the relay's action; a status outside 200-299 is an
// error worded by erro_http, a 2xx answer is read by ler_resposta_json.
nucleo::Resultado<nucleo::Json> postar_intermediario(ContextoServicos& ctx, std::string_view acao,
                                                     const nucleo::Json& objeto);

// The body as JSON (at most 65,536 bytes), or kRespostaInvalida.
nucleo::Resultado<nucleo::Json> ler_resposta_json(const nucleo::RespostaHttp& r);

// "recusado (400|401|403)", "o servidor respondeu N", or "sem conexão" for
// a failure without a response, each with its kind.
nucleo::Erro erro_http(long status);
nucleo::Erro erro_http(const nucleo::ErroHttp& e);

// A provider's token response as the record, keeping what the previous one
// had when the response leaves it out; kSemToken without an access token.
nucleo::Resultado<Tokens> tokens_da_resposta(const nucleo::Json& resposta, const std::optional<Tokens>& anterior,
                                             std::uint64_t agora);

// Stores the record as the widget's secret "oauth" (without invalidating the
// cache: this runs under the network lock).
nucleo::Status gravar_tokens(ContextoServicos& ctx, std::string_view widget, const Tokens& t);

// A valid access token of the widget's account, or the reason there is
// none. Serialised with every other load and with a sign-in's write of its
// tokens by trava_oauth.
nucleo::Resultado<std::string> carregar_token_oauth(ContextoServicos& ctx, std::string_view widget);

// One process-wide lock for token loads, refreshes and the write of a new
// sign-in's tokens; never held across the wait for the browser. Lock order:
// a host's turn (porta_de_rede) before this one; nothing that takes the
// network lock may run while this one is held.
std::mutex& trava_oauth();

// The refresh starts this many seconds before the token expires.
inline constexpr std::uint64_t kAntecedenciaDeRenovacao = 600;

}  // namespace trelvo::servicos
