// Build step: writes the program's icon, as the windows and the tray draw
// it, into PNG files for the icon theme.
//   gerar_icone LADO SAIDA.png
#include <png.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "contexto/contexto.hpp"
#include "nucleo/utilidades.hpp"

namespace {

void acrescentar(png_structp png, png_bytep dados, png_size_t tamanho) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(dados), tamanho);
}

void nada(png_structp) {}

bool codificar(const trelvo::casca::Imagem& img, std::string& saida) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &saida, acrescentar, nada);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.largura), static_cast<png_uint_32>(img.altura), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.altura; ++y)
        png_write_row(png, img.rgba.data() + static_cast<std::size_t>(y) * img.largura * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int lado = 0;
    const std::string_view texto = argc == 3 ? argv[1] : "";
    if (argc != 3 || std::from_chars(texto.data(), texto.data() + texto.size(), lado).ec != std::errc() || lado < 8 ||
        lado > 1024) {
        std::fputs("uso: gerar_icone LADO SAIDA.png (LADO de 8 a 1024)\n", stderr);
        return 2;
    }
    std::string bytes;
    if (!codificar(trelvo::contexto::icone_padrao(lado), bytes)) {
        std::fputs("gerar_icone: libpng falhou\n", stderr);
        return 1;
    }
    if (auto s = trelvo::nucleo::gravar_arquivo_atomico(argv[2], bytes, 0644); !s) {
        std::fprintf(stderr, "gerar_icone: não gravei %s: %s\n", argv[2], s.erro().c_str());
        return 1;
    }
    return 0;
}
