#pragma once
// PNG files read into bitmaps (straight alpha), through libpng.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "plataforma/janelas.hpp"

namespace trelvo::plataforma {

// Images with a side above this are refused.
inline constexpr std::uint32_t kMaiorLadoDePng = 1024;

std::optional<Bitmap> ler_png(std::span<const std::uint8_t> bytes);
std::optional<Bitmap> ler_arquivo_png(const std::filesystem::path& arquivo);

}  // namespace trelvo::plataforma
