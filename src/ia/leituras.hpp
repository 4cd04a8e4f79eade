#pragma once
// The usage vocabulary of both AI assistants: a usage window, a reading of
// the five-hour and weekly windows, per-model windows, subscription and
// extra-usage figures, and the outcomes of a failed Claude fetch. Also the
// rule that turns a rate-limit window of Claude Code's status line into a
// Janela, used both by the status-line program and by the main program.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"

namespace trelvo::ia {

struct Janela {
    double pct = 0;                      // as received, not clamped
    std::optional<std::int64_t> zeraEm;  // Unix seconds
    bool operator==(const Janela&) const = default;
};

struct Leitura {
    std::optional<Janela> cincoHoras;
    std::optional<Janela> semana;
    std::int64_t lidoEm = 0;  // milliseconds since the Unix epoch
    bool operator==(const Leitura&) const = default;
};

struct ModeloIa {
    std::string nome;  // "Sonnet" or "Opus"
    std::optional<Janela> cincoHoras;
    std::optional<Janela> semana;
    bool operator==(const ModeloIa&) const = default;
};

struct Assinatura {
    std::optional<std::string> status;
    std::optional<std::string> desde;
    std::optional<bool> usoExtra;
    bool operator==(const Assinatura&) const = default;
};

struct ExtraClaude {
    std::optional<bool> ligado;
    std::optional<double> limite;
    std::optional<double> usado;
    std::optional<double> pct;
    bool operator==(const ExtraClaude&) const = default;
};

// Numbered as stored.
enum class ErroClaude : int {
    LoginAusente = 0,
    LoginExpirado = 1,
    ArquivoIlegivel = 2,
    MuitasConsultas = 3,
    Leitura = 4,
};
constexpr std::array<std::string_view, 5> textos_do_enum(std::type_identity<ErroClaude>) {
    return {"login-ausente", "login-expirado", "arquivo-ilegivel", "muitas-consultas", "leitura"};
}

// Why a service has no reading to show.
enum class MotivoIa : std::uint8_t { ausente, desligado, sem_sessao, arquivo_ilegivel };
constexpr std::array<std::string_view, 4> textos_do_enum(std::type_identity<MotivoIa>) {
    return {"ausente", "desligado", "sem-sessao", "arquivo-ilegivel"};
}

std::string_view texto_do_erro_claude(ErroClaude e);
std::optional<ErroClaude> erro_claude_do_texto(std::string_view texto);

// JSON forms, keys in the records' field order; an error as its text.
constexpr auto campos_de(std::type_identity<Janela>) {
    return nucleo::registro<Janela>(
        "JanelaIa", nucleo::campo("pct", &Janela::pct, "As received, not clamped; null when not a finite number."),
        nucleo::campo("zeraEm", &Janela::zeraEm, "Unix seconds."));
}
constexpr auto campos_de(std::type_identity<Leitura>) {
    return nucleo::registro<Leitura>("LeituraIa", nucleo::campo("cincoHoras", &Leitura::cincoHoras),
                                     nucleo::campo("semana", &Leitura::semana),
                                     nucleo::campo("lidoEm", &Leitura::lidoEm, "Milliseconds since the epoch."));
}
constexpr auto campos_de(std::type_identity<ModeloIa>) {
    return nucleo::registro<ModeloIa>("ModeloIa", nucleo::campo("nome", &ModeloIa::nome),
                                      nucleo::campo("cincoHoras", &ModeloIa::cincoHoras),
                                      nucleo::campo("semana", &ModeloIa::semana));
}
constexpr auto campos_de(std::type_identity<Assinatura>) {
    return nucleo::registro<Assinatura>("Assinatura", nucleo::campo("status", &Assinatura::status),
                                        nucleo::campo("desde", &Assinatura::desde),
                                        nucleo::campo("usoExtra", &Assinatura::usoExtra));
}
constexpr auto campos_de(std::type_identity<ExtraClaude>) {
    return nucleo::registro<ExtraClaude>(
        "ExtraClaude", nucleo::campo("ligado", &ExtraClaude::ligado), nucleo::campo("limite", &ExtraClaude::limite),
        nucleo::campo("usado", &ExtraClaude::usado), nucleo::campo("pct", &ExtraClaude::pct));
}
void to_json(nucleo::Json& o, const Janela& j);
void to_json(nucleo::Json& o, const Leitura& l);
void to_json(nucleo::Json& o, const ModeloIa& m);
void to_json(nucleo::Json& o, const Assinatura& a);
void to_json(nucleo::Json& o, const ExtraClaude& e);
void to_json(nucleo::Json& o, ErroClaude e);

// One window of the status line's rate_limits: needs a used_percentage that
// is a number or a text holding a decimal number.
std::optional<Janela> ler_janela_linha(const nucleo::Json& janela);

// The five-hour and weekly windows of a value holding rate_limits; none when
// neither is a window.
std::optional<Leitura> leitura_da_linha(const nucleo::Json& valor, std::int64_t lidoEm);

}  // namespace trelvo::ia
