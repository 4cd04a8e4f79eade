#include "sistema/temperatura_brilho.hpp"

#include <algorithm>
#include <cmath>

namespace trelvo::sistema {

std::optional<double> ler_temperatura(plataforma::LeitorTemperatura& leitor) {
    std::optional<double> maior;
    for (double t : leitor.temperaturas())
        if (std::isfinite(t) && t > kTemperaturaMinima && t < kTemperaturaMaxima && (!maior || t > *maior)) maior = t;
    return maior;
}

std::optional<std::uint8_t> ler_brilho(plataforma::ControleBrilho& controle) {
    auto luz = controle.ler();
    if (!luz || luz->maximo == 0) return std::nullopt;
    const double pct = std::round(static_cast<double>(std::min(luz->nivel, luz->maximo)) * 100.0 / luz->maximo);
    return static_cast<std::uint8_t>(std::clamp(pct, 0.0, 100.0));
}

nucleo::Status definir_brilho(plataforma::ControleBrilho& controle, std::uint8_t nivel) {
    auto luz = controle.ler();
    if (!luz || luz->maximo == 0) return nucleo::erro(kSemControleDeBrilho);
    const std::uint32_t atual = std::min(luz->nivel, luz->maximo);
    const double pct = std::min<double>(nivel, 100);
    auto bruto = static_cast<std::uint32_t>(std::lround(pct * luz->maximo / 100.0));
    // With few levels a small step rounds back to the level it left: it
    // moves one level its way instead, so that the wheel never sticks.
    const double pct_atual = std::round(static_cast<double>(atual) * 100.0 / luz->maximo);
    if (bruto == atual && pct > pct_atual && atual < luz->maximo) bruto = atual + 1;
    if (bruto == atual && pct < pct_atual && atual > 0) bruto = atual - 1;
    bruto = std::clamp(bruto, std::min(luz->minimo, luz->maximo), luz->maximo);
    return controle.definir(luz->dispositivo, bruto);
}

}  // namespace trelvo::sistema
