#pragma once
// The errors of the online side: each text for people with the kind the page
// acts on (the fixture tests/servicos/erros-widget-http.json lists them).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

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

// The kind of a refused status: a reason outranks its status, except a
// server failure; a token endpoint's refusal (recusado) of 400 to 403 means
// the account's grant is gone.
nucleo::TipoDeErro tipo_do_status(long status, std::optional<std::string_view> motivo = std::nullopt,
                                  bool recusado = false);

// The texts above with their kinds.
nucleo::Erro erro_servidor_respondeu(long status, std::optional<std::string_view> motivo = std::nullopt);
nucleo::Erro erro_recusado(long status);
nucleo::Erro erro_sem_conexao();
nucleo::Erro erro_sem_conexao(std::string_view descricao);
nucleo::Erro erro_conta_nao_conectada();
nucleo::Erro erro_conta_expirou();
nucleo::Erro erro_contas_indisponiveis();

// Every error above with its kind and the texts' templates: the fixture of
// the page's tests.
nucleo::Json catalogo_de_erros();

}  // namespace trelvo::servicos
