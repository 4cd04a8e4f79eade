#pragma once
// The wallpaper of a bare window manager: an image drawn into a pixmap that
// becomes the root window's background and is published in _XROOTPMAP_ID
// and ESETROOT_PMAP_ID, as wallpaper setters do, so that compositing
// managers, pagers and the bar's glass find it. The pixmap outlives our
// connection (RetainPermanent); the one a setter left before is freed.
#include <cstdint>
#include <string>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

// Images past this many pixels are refused before they are decoded; a JPEG
// is decoded already scaled down, so it may be larger.
inline constexpr std::uint64_t kPixelsMaximosDoFundo = 50'000'000;
inline constexpr std::uint64_t kPixelsMaximosDoFundoJpeg = 200'000'000;

// Each monitor of DISPLAY shows the image scaled to cover it, centred and cropped.
nucleo::Status definir_fundo_da_raiz(const std::string& caminho);

}  // namespace trelvo::plataforma
