#pragma once
// What one capture of the glass needs of the system: the picture behind
// the bar, never the bar's own pixels.
#include <cstdint>
#include <optional>
#include <vector>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

class CapturaDoVidro {
public:
    virtual ~CapturaDoVidro() = default;
    // The bar's rectangle on screen; none when hidden or empty.
    virtual std::optional<Retangulo> retangulo_da_barra() = 0;
    // Keeps the bar's own pixels out of what follows (false: cannot).
    virtual bool excluir_barra(bool excluir) = 0;
    // What lies behind `r`, scaled to largura × altura, as BGRX rows top to
    // bottom; none on failure.
    virtual std::optional<std::vector<std::uint8_t>> capturar(const Retangulo& r, std::uint32_t largura,
                                                              std::uint32_t altura) = 0;
};

}  // namespace trelvo::plataforma
