#pragma once
// An application's recent and frequent documents, as the desktop records
// them, and opening one of them with that application.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

struct DocumentoDoApp {
    std::filesystem::path caminho;  // absolute, existing when read
    std::string nome;               // what the desktop shows for it
    bool pasta = false;             // a link to a folder counts as a file
    friend bool operator==(const DocumentoDoApp&, const DocumentoDoApp&) = default;
};

struct DocumentosDoApp {
    std::vector<DocumentoDoApp> recentes;    // newest first
    std::vector<DocumentoDoApp> frequentes;  // most used first
};

// The most items a list holds.
inline constexpr std::size_t kMaximoDeDocumentos = 8;

class ListasDeDocumentos {
public:
    virtual ~ListasDeDocumentos() = default;
    // The documents of the application known by its identity (desktop id)
    // or its executable; an error when the desktop's list cannot be read.
    virtual nucleo::Resultado<DocumentosDoApp> ler(std::string_view app, std::string_view exe) = 0;
    // Opens the document with that application (the default one when the
    // application is unknown); an error when nothing was started.
    virtual nucleo::Status abrir(const std::filesystem::path& caminho, std::string_view app) = 0;
};

// The desktop's recently-used list (recently-used.xbel in the user's data
// folder, or the file given).
std::unique_ptr<ListasDeDocumentos> criar_listas_de_documentos(std::filesystem::path arquivo = {});

// One file of that list, whatever application used it.
struct ArquivoRecente {
    std::filesystem::path caminho;  // absolute, existing when read
    std::string nome;               // its file name, for people
    std::int64_t quando = 0;        // ms since 1970 UTC, when it was last used
    friend bool operator==(const ArquivoRecente&, const ArquivoRecente&) = default;
};

// A list file larger than this is not read.
inline constexpr std::uintmax_t kMaximoDaListaDeRecentes = 16u << 20;

// The local files of the recently-used list that still exist, newest first,
// at most `maximo`; empty when nothing was used yet, an error when the list
// can't be read (corrupt, too large, not a regular file).
nucleo::Resultado<std::vector<ArquivoRecente>> ler_arquivos_recentes(std::size_t maximo,
                                                                     const std::filesystem::path& arquivo = {});

}  // namespace trelvo::plataforma
