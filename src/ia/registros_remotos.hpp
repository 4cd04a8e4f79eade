#pragma once
// Records read from outside for the Claude usage meter: the credentials file
// of Claude Code and the usage and profile replies of its OAuth API, and how
// a remote usage window (with every reset-time form seen) becomes a Janela.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ia/leituras.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::ia {

struct CredencialOauth {
    std::optional<std::string> accessToken;
};

struct Credenciais {
    std::optional<CredencialOauth> claudeAiOauth;
};

struct JanelaRemota {
    std::optional<double> utilization;
    std::optional<double> used_percentage;
    nucleo::Json resets_at;  // as read; null when missing
};

struct ExtraRemoto {
    std::optional<bool> is_enabled;
    std::optional<double> monthly_limit;
    std::optional<double> used_credits;
    std::optional<double> utilization;
};

struct UsoRemoto {
    std::optional<JanelaRemota> five_hour;
    std::optional<JanelaRemota> seven_day;
    std::optional<JanelaRemota> five_hour_sonnet;
    std::optional<JanelaRemota> seven_day_sonnet;
    std::optional<JanelaRemota> five_hour_opus;
    std::optional<JanelaRemota> seven_day_opus;
    std::optional<ExtraRemoto> extra_usage;
};

struct ContaRemota {
    std::optional<bool> has_claude_max;
    std::optional<bool> has_claude_pro;
};

struct OrganizacaoRemota {
    std::optional<std::string> organization_type;
    std::optional<std::string> rate_limit_tier;
    std::optional<std::string> subscription_status;
    std::optional<std::string> subscription_created_at;
    std::optional<bool> has_extra_usage_enabled;
};

struct PerfilRemoto {
    std::optional<ContaRemota> account;
    std::optional<OrganizacaoRemota> organization;
};

// Each reader takes the whole document. Unknown keys are skipped; a listed
// key given twice, a value of the wrong kind, a top level that is not an
// object or text after the value make the document unreadable (the error
// says why).
nucleo::Resultado<Credenciais> ler_credenciais(std::string_view texto);
nucleo::Resultado<UsoRemoto> ler_uso_remoto(std::string_view texto);
nucleo::Resultado<PerfilRemoto> ler_perfil_remoto(std::string_view texto);

// None when neither utilization nor used_percentage is given.
std::optional<Janela> converter_janela_remota(const JanelaRemota& remota);

// A date-time with a zone (Z or an offset), as Unix seconds; fractions of a
// second are dropped.
std::optional<std::int64_t> ler_data_hora(std::string_view texto);

// The number in bytes [inicio, fim) of the text: an optional sign and
// decimal digits only. Serves two-character fields, so it has no overflow
// check.
std::optional<std::int64_t> ler_numero_entre(std::string_view texto, std::size_t inicio, std::size_t fim);

}  // namespace trelvo::ia
