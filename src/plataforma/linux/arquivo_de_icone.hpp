#pragma once
// Icon files of the desktop read into bitmaps with straight alpha: PNG
// through libpng, SVG and XPM through gdk-pixbuf's loaders of those two
// formats only.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "plataforma/janelas.hpp"

namespace trelvo::plataforma {

// Drawings and pixmaps above this many bytes are refused unread: an icon
// is a few kilobytes, and a vector file's cost grows with its size.
inline constexpr std::uintmax_t kMaiorArquivoDeIcone = 1u << 20;

// The formats an icon file may have, by its extension.
enum class FormatoDeIcone { png, svg, xpm };
std::optional<FormatoDeIcone> formato_de_icone(const std::filesystem::path& arquivo);

// The file's pixels. A drawing is rendered with its longer side lado; a
// pixmap larger than lado is reduced to it. None when the file can't be
// read or decoded.
std::optional<Bitmap> ler_arquivo_de_icone(const std::filesystem::path& arquivo, int lado);

}  // namespace trelvo::plataforma
