#pragma once
// One fetch of the Claude usage limits and account profile from the Claude
// OAuth API, with the access token of Claude Code's own sign-in. The token
// travels only in the Authorization header of these two requests, only over
// HTTPS to the configured host, and never reaches a log, a file or a reply.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ia/leituras.hpp"
#include "ia/registros_remotos.hpp"

namespace trelvo::nucleo {
class AgenteHttp;
class Relogio;
}  // namespace trelvo::nucleo

namespace trelvo::ia {

// The result of one successful fetch.
struct ConsultaClaude {
    std::optional<ExtraClaude> extra;
    std::optional<Leitura> leitura_remota;  // lidoEm: when the result was assembled
    std::vector<ModeloIa> modelos;          // "Sonnet" before "Opus"
    std::optional<std::string> plano_claude;
    std::optional<Assinatura> assinatura;
    bool perfil_limitado = false;  // the profile request was answered 429
    bool operator==(const ConsultaClaude&) const = default;
};

// The widget stopped being in use between the requests: nothing to report.
struct ConsultaAbandonada {
    bool operator==(const ConsultaAbandonada&) const = default;
};

using ResultadoConsulta = std::variant<ConsultaAbandonada, ErroClaude, ConsultaClaude>;

// Where the usage endpoint lives: "https://" and a host (the OAuth paths are
// appended). A build setting; tests point it at a loopback server.
std::string base_uso_claude_padrao();

struct EndpointClaude {
    nucleo::AgenteHttp& agente;
    std::string base;
};

inline constexpr std::size_t kLimiteCorpoClaude = 1048576;

// The Claude usage widget's name in the configuration.
inline constexpr std::string_view kWidgetClaude = "ia-claude";

// Asks em_uso(kWidgetClaude) before each request. Answers only the codes
// LoginExpirado (401), MuitasConsultas (429) and Leitura (everything else).
ResultadoConsulta consultar_uso_remoto(std::string_view token, const EndpointClaude& endpoint,
                                       const std::function<bool(std::string_view)>& em_uso,
                                       const nucleo::Relogio& relogio);

// "Max", "Pro", "Team" or "Enterprise", with a multiplier suffix such as
// " 20×" when the organisation's texts carry one; none when no rule holds.
std::optional<std::string> nome_do_plano(const PerfilRemoto& perfil);

}  // namespace trelvo::ia
