#pragma once
// The error texts of the online side. The page classifies them by equality
// and by a regular expression, so their words, blanks, parentheses and
// three-digit statuses are an interface: change them only together with the
// page (the fixture tests/servicos/erros-widget-http.json holds both sides).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/json.hpp"

namespace trelvo::servicos {

// Secrets and pages.
inline constexpr std::string_view kNomeDeSegredoInvalido = "nome de segredo inválido";
inline constexpr std::string_view kPaginaNaoReconhecida = "página não reconhecida";

// widget_http.
inline constexpr std::string_view kInformeUrlOuSegredo = "informe a URL ou o nome do segredo";
inline constexpr std::string_view kEnderecoNaoInformado = "endereço não informado";
inline constexpr std::string_view kPrecisaHttps = "o endereço precisa começar com https://";
inline constexpr std::string_view kEnderecoInvalido = "endereço inválido";
inline constexpr std::string_view kEnderecoNaoPermitido = "endereço não permitido para este widget";
inline constexpr std::string_view kContaNaoConectada = "conta não conectada";
inline constexpr std::string_view kSemConexao = "sem conexão";
inline constexpr std::string_view kRespostaInesperada304 =
    "resposta inesperada do servidor (304 sem conteúdo guardado)";
inline constexpr std::string_view kRespostaInvalida = "resposta inválida do servidor";

// Account tokens.
inline constexpr std::string_view kContaExpirou = "a conexão com a conta expirou";
inline constexpr std::string_view kSemToken = "o servidor não devolveu o token";
inline constexpr std::string_view kWidgetSemLogin = "widget sem login";
inline constexpr std::string_view kContasIndisponiveis = "a conexão de contas ainda não está disponível nesta versão";

// The reasons a status may carry.
inline constexpr std::string_view kMotivoLimite = "limite";
inline constexpr std::string_view kMotivoChaveInvalida = "chave inválida";
inline constexpr std::string_view kMotivoApiDesativada = "API desativada";

// "o servidor respondeu 503", "o servidor respondeu 403 (limite)".
std::string texto_servidor_respondeu(long status, std::optional<std::string_view> motivo = std::nullopt);
// "recusado (401)".
std::string texto_recusado(long status);
// "sem conexão (<the client's description>)".
std::string texto_sem_conexao(std::string_view descricao);

// Every text above, with the statuses and reasons the page tells apart, and
// the kind of error the page must make of each: the fixture of the page's
// classification tests.
nucleo::Json catalogo_de_erros();

}  // namespace trelvo::servicos
