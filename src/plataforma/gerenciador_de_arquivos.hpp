#pragma once
// Showing a file selected in the desktop's file manager.
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

class GerenciadorDeArquivos {
public:
    virtual ~GerenciadorDeArquivos() = default;
    // Shows the file selected in its folder; success when the desktop took the request.
    virtual nucleo::Status mostrar_arquivo(const std::filesystem::path& arquivo) = 0;
};

// Why a folder can't be shown: nothing on this desktop handles folders.
inline constexpr std::string_view kNenhumProgramaDePastas = "nenhum programa deste sistema abre pastas";

// The session's file manager through org.freedesktop.FileManager1.ShowItems
// (3 s at most); when no one answers, the file's folder opened with `abrir`,
// provided some program handles folders (`abre_pastas`; by default whether the
// desktop has a default program for inode/directory). Without one the desktop's
// opener tries web browsers for seconds before it fails, so it fails at once
// with kNenhumProgramaDePastas, logged once at "aviso".
std::unique_ptr<GerenciadorDeArquivos> criar_gerenciador_de_arquivos(
    std::function<nucleo::Status(std::string_view)> abrir, std::function<bool()> abre_pastas = {});

}  // namespace trelvo::plataforma
