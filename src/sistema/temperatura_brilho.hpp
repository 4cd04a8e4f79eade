#pragma once
// The `temperatura` and `brilho` commands.
#include <cstdint>
#include <optional>

#include "nucleo/resultado.hpp"
#include "plataforma/medidores.hpp"

namespace trelvo::sistema {

inline constexpr double kTemperaturaMinima = -30.0;  // both bounds excluded
inline constexpr double kTemperaturaMaxima = 150.0;

// The hottest sensor in degrees Celsius among the plausible readings; none
// without one.
std::optional<double> ler_temperatura(plataforma::LeitorTemperatura& leitor);

// The backlight in percent (0 to 100); none without a brightness control.
std::optional<std::uint8_t> ler_brilho(plataforma::ControleBrilho& controle);

inline constexpr const char* kSemControleDeBrilho = "tela sem controle de brilho";

// Sets the level in percent (above 100 counts as 100): at least one raw
// level away from the current one when the percent moved, never below the
// backlight's lowest lit level.
nucleo::Status definir_brilho(plataforma::ControleBrilho& controle, std::uint8_t nivel);

}  // namespace trelvo::sistema
