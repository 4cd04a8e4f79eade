#include "contexto/recursos.hpp"

#include <brotli/decode.h>

#include "nucleo/log.hpp"

namespace trelvo::contexto {

std::string_view tipo_mime(std::string_view c) {
    struct Par {
        std::string_view ext, mime;
    };
    static constexpr Par tabela[] = {
        {".html", "text/html"},   {".js", "text/javascript"},    {".mjs", "text/javascript"},
        {".css", "text/css"},     {".json", "application/json"}, {".svg", "image/svg+xml"},
        {".png", "image/png"},    {".jpg", "image/jpeg"},        {".webp", "image/webp"},
        {".ico", "image/x-icon"}, {".woff2", "font/woff2"},      {".woff", "font/woff"},
        {".txt", "text/plain"},   {".wasm", "application/wasm"},
    };
    for (const auto& p : tabela)
        if (c.ends_with(p.ext)) return p.mime;
    return "application/octet-stream";
}

std::optional<std::vector<std::uint8_t>> descomprimir(const unsigned char* dados, std::size_t tamanho,
                                                      std::size_t tamanho_final) {
    std::vector<std::uint8_t> out(tamanho_final);
    std::size_t tam = out.size();
    if (BrotliDecoderDecompress(tamanho, dados, &tam, out.data()) != BROTLI_DECODER_RESULT_SUCCESS ||
        tam != tamanho_final)
        return std::nullopt;
    return out;
}

std::optional<casca::Recurso> Recursos::buscar(std::string_view caminho) const {
    if (caminho.size() < 2 || caminho.front() != '/' || caminho.find("..") != std::string_view::npos ||
        caminho.find_first_of("?#\\%") != std::string_view::npos)
        return std::nullopt;
    for (const auto& r : tabela_) {
        if (caminho != r.caminho) continue;
        auto bytes = descomprimir(r.comprimido, r.tamanho_comprimido, r.tamanho);
        if (!bytes) {
            nucleo::registrar_log("erro", "contexto", std::string("arquivo embutido danificado: ") + r.caminho);
            return std::nullopt;
        }
        return casca::Recurso{std::move(*bytes), std::string(tipo_mime(caminho))};
    }
    return std::nullopt;
}

}  // namespace trelvo::contexto
