#pragma once
// Number reading shared by every reader of outside data: decimal texts with
// the forms other tools write (a leading "+", infinity and NaN words), and
// the saturating conversion of a float to a whole number.
#include <cstdint>
#include <optional>
#include <string_view>

namespace trelvo::nucleo {

// Reads the whole text as a decimal floating-point number: an optional "+"
// or "-", digits with an optional fraction (at least one digit on either
// side of the point) and an optional exponent, or one of the words "inf",
// "infinity" and "nan" in any letter case. No blanks, no hexadecimal.
// Values too large become infinity, too small become zero.
std::optional<double> ler_decimal(std::string_view texto);

// Reads the whole text as a decimal whole number: an optional "+" or "-"
// followed by digits ("+-3" and "--3" are not numbers), within 64 bits.
std::optional<std::int64_t> ler_inteiro_com_sinal(std::string_view texto);

// Truncates toward zero; NaN gives 0 and values beyond the range give its ends.
std::int64_t inteiro_saturado(double valor);

}  // namespace trelvo::nucleo
