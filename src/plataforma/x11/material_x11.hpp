#pragma once
// The bar's translucent material on X: the compositing manager blends a
// window of 32-bit (RGBA) visual with what lies behind it.
#include <memory>

#include "plataforma/aparencia.hpp"
#include "plataforma/janelas.hpp"

namespace trelvo::plataforma::x11 {

// Accepted when the screen has a compositing manager and the window an
// RGBA visual; switching off needs nothing.
std::unique_ptr<plataforma::MaterialDaJanela> criar_material_x11(nucleo::IdJanela janela);

}  // namespace trelvo::plataforma::x11
