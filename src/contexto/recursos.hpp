#pragma once
// The page's files embedded in the program, each a brotli stream, served by
// path through the shell's asset scheme; a request decompresses the whole file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "casca/casca.hpp"

namespace trelvo::contexto {

struct RecursoEmbutido {
    const char* caminho;  // "/index.html", "/assets/index-AbCd1234.js"
    const unsigned char* comprimido;
    std::size_t tamanho_comprimido;
    std::size_t tamanho;  // as served
};

// The table written by the build step.
std::span<const RecursoEmbutido> recursos_embutidos();

// MIME type by the path's extension.
std::string_view tipo_mime(std::string_view caminho);

// Decompresses one brotli stream of known size; none when it is damaged.
std::optional<std::vector<std::uint8_t>> descomprimir(const unsigned char* dados, std::size_t tamanho,
                                                      std::size_t tamanho_final);

// Looks a request path up in a table: only exact names; "/", "..", query
// strings and unknown names are not found.
class Recursos : public casca::FonteDeRecursos {
public:
    explicit Recursos(std::span<const RecursoEmbutido> tabela = recursos_embutidos()) : tabela_(tabela) {}
    std::optional<casca::Recurso> buscar(std::string_view caminho) const override;

private:
    std::span<const RecursoEmbutido> tabela_;
};

}  // namespace trelvo::contexto
