#pragma once
// The redaction of the support report: a line that may carry a credential
// (any kind of key or token the program stores), a web address with
// parameters, a calendar link or an e-mail address is replaced as a whole.
#include <string>
#include <string_view>

namespace trelvo::manutencao {

// What stands in place of a redacted line.
inline constexpr std::string_view kLinhaRedigida = "[\u2026]";

// The patterns, in order.
extern const std::string_view kPadroesDeRedacao[8];

class PadroesDeRedacao {
public:
    virtual ~PadroesDeRedacao() = default;
    // Whether any pattern matches anywhere in the line (valid UTF-8).
    virtual bool sensivel(std::string_view linha) const = 0;
};

// Compiled once per process on first use, then shared read-only by every
// thread; the program stops when they can't be built.
const PadroesDeRedacao& padroes_de_redacao();

// Every line of the text followed by one line feed, sensitive ones replaced.
// Lines are split at line feeds, a carriage return before one is dropped, and
// an empty piece after the last line feed is no line.
std::string redigir(std::string_view texto);

}  // namespace trelvo::manutencao
