#pragma once
// The usage vocabulary of both AI assistants: a usage window, a reading of
// the five-hour and weekly windows, per-model windows, subscription and
// extra-usage figures, and the outcomes of a failed Claude fetch. Also the
// rule that turns a rate-limit window of Claude Code's status line into a
// Janela, used both by the status-line program and by the main program.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/json.hpp"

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

std::string_view texto_do_erro_claude(ErroClaude e);
std::optional<ErroClaude> erro_claude_do_texto(std::string_view texto);

// JSON forms, keys in the records' field order; an error as its text.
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
