#include "plataforma/linux/png.hpp"

#include <png.h>

#include <vector>

#include "nucleo/arquivo_limitado.hpp"

namespace trelvo::plataforma {

std::optional<Bitmap> ler_png(std::span<const std::uint8_t> bytes) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return std::nullopt;
    if (img.width < 1 || img.height < 1 || img.width > kMaiorLadoDePng || img.height > kMaiorLadoDePng) {
        png_image_free(&img);
        return std::nullopt;
    }
    img.format = PNG_FORMAT_BGRA;
    Bitmap b;
    b.largura = static_cast<std::int32_t>(img.width);
    b.altura = static_cast<std::int32_t>(img.height);
    b.bgra.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, b.bgra.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    return b;
}

std::optional<Bitmap> ler_arquivo_png(const std::filesystem::path& arquivo) {
    const auto lido = nucleo::ler_arquivo_limitado(arquivo, 16u << 20);
    if (!lido) return std::nullopt;
    return ler_png(std::span(reinterpret_cast<const std::uint8_t*>(lido->data()), lido->size()));
}

}  // namespace trelvo::plataforma
