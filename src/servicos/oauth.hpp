#pragma once
// Connecting an account through the browser: the authorization-code flow
// with PKCE (S256), a loopback listener for the browser's return, the code
// exchange (at the provider for the user's own client, through the relay for
// the built-in ones) and the stored token record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"
#include "servicos/contexto.hpp"
#include "servicos/tokens.hpp"

namespace trelvo::servicos {

inline constexpr std::string_view kConexaoEmAndamento = "já existe uma conexão em andamento";
inline constexpr std::string_view kLoginForaDoPrazo = "o login não foi concluído a tempo";
inline constexpr std::string_view kConexaoNaoAutorizada = "a conexão não foi autorizada";
inline constexpr std::string_view kMercadoLivreSemUsuario = "O Mercado Livre não informou a conta do vendedor.";
inline constexpr std::string_view kSoNaDepuracao = "comando disponível só na depuração";

// "a porta local 47813 está em uso; feche o outro programa e tente de novo".
std::string texto_porta_em_uso(std::uint16_t porta);

// "en" only for exactly "en"; anything else, absent included, "pt-BR".
std::string idioma_do_login(const std::optional<std::string>& idioma);

// n random bytes as base64url without padding.
nucleo::Resultado<std::string> base64url_aleatorio(std::size_t n);
// base64url without padding of the SHA-256 of the verifier's bytes.
nucleo::Resultado<std::string> desafio_pkce(std::string_view verificador);

std::string url_de_autorizacao(const ClienteOauth& c, std::string_view state, std::string_view desafio);

// The decoded value of the first "name=value" piece of the query whose name
// matches byte for byte; "+" is a space, a bad "%" stays, invalid UTF-8
// becomes U+FFFD.
std::optional<std::string> parametro_da_consulta(std::string_view consulta, std::string_view nome);

// Help category 0-8 of a provider's refusal.
int classificar_erro_oauth(std::string_view widget, std::string_view erro, std::optional<std::string_view> descricao,
                           const std::vector<std::int64_t>& codigos);
std::string texto_erro_oauth(int categoria, std::string_view widget, std::string_view idioma);

// The token response, or an error text ready for the page.
nucleo::Resultado<nucleo::Json> trocar_codigo(ContextoServicos& ctx, std::string_view widget, const ClienteOauth& c,
                                              std::string_view codigo, std::string_view verificador,
                                              std::string_view idioma);

// The whole loopback answer: status line, headers and the one-line page,
// the text HTML-escaped.
std::string pagina_de_resposta(std::string_view status, std::string_view idioma, std::string_view texto);

// The blocking flow: the account's user id, none, or an error text.
nucleo::Resultado<std::optional<std::string>> conectar_conta(ContextoServicos& ctx, std::string_view widget,
                                                             const std::optional<std::string>& idioma);

// The command around the flow: Mercado Livre's seller id into the widget's
// options, then "conta-conectada" to every window. The user id as a JSON
// string, or null.
nucleo::Resultado<nucleo::Json> executar_oauth_conectar(ContextoServicos& ctx, const std::string& widget,
                                                        const std::optional<std::string>& idioma);

}  // namespace trelvo::servicos
