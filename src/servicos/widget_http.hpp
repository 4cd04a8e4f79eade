#pragma once
// widget_http: the one way the page's online widgets read their services.
// The address must be https and, for a plain URL, on the widget's hosts; a
// fresh cached answer comes from disk; network work runs one request at a
// time with one second between requests to a host; a failed key backs off
// and meanwhile answers stale; the widget's credential is added as a header
// or into the URL, and never follows a redirect to another host.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"
#include "servicos/contexto.hpp"
#include "servicos/registros.hpp"

namespace trelvo::servicos {

struct PedidoWidgetHttp {
    std::string widget;
    std::optional<std::string> url;
    std::optional<std::string> urlSegredo;  // a secret of the widget holding the address
    std::uint64_t validadeSeg = 0;
    std::optional<std::uint64_t> revalidarDesde;
    std::optional<std::string> segredo;  // "oauth" or the name of a stored secret
    std::optional<std::string> corpo;    // JSON text: a POST with this body
    bool validar = false;                // skip the cache and the back-off
};

// The command: exactly one of url and urlSegredo, then the engine.
nucleo::Resultado<RespostaWidgetHttp> executar_widget_http(ContextoServicos& ctx, const PedidoWidgetHttp& p);
// The engine; the caller has checked url and urlSegredo.
nucleo::Resultado<RespostaWidgetHttp> buscar_widget_http(ContextoServicos& ctx, const PedidoWidgetHttp& p);

// The cache key of a URL read: the URL, or with a body the URL, a line feed,
// "post:" and the body's FNV-1a hash in 16 hex digits.
std::string chave_do_pedido(std::string_view url, const std::optional<std::string>& corpo);

// Trims white space, keeps A-Z, a-z, 0-9, "-", ".", "_", "~" and writes every
// other byte as "%XX" (upper case).
std::string codificar_para_url(std::string_view texto);

// Where a widget's credential goes: the header's name and value.
struct CabecalhoDeCredencial {
    std::string nome;
    std::string valor;
    bool operator==(const CabecalhoDeCredencial&) const = default;
};
CabecalhoDeCredencial cabecalho_de_credencial(std::string_view widget, std::string_view credencial);

// The label of a GitHub read in the log: "contribuições", "avisos",
// "revisões" or "consulta".
std::string rotulo_github(const EnderecosServicos& e, std::string_view url);

// The reason of a Google error body (400 and 403 of gmail, youtube and
// search-console): "chave inválida", "API desativada", "limite" or none.
std::optional<std::string> motivo_google(std::string_view corpo);

// The body size limit of an answer.
inline constexpr std::size_t kLimiteCorpo = 5'242'880;
// The longest life a server's Expires may give an entry.
inline constexpr std::uint64_t kMaiorValidadeDoServidor = 21'600;

// expiraEm of an entry fetched at agora: validadeSeg, lengthened (never
// shortened) by the server's Expires up to six hours.
std::uint64_t expira_em(std::uint64_t agora, std::uint64_t validadeSeg, std::optional<std::uint64_t> expira);

}  // namespace trelvo::servicos
