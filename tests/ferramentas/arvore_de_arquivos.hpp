#pragma once
// A fixture tree standing for /proc, /sys and /dev: files and links written
// under a temporary root.
#include <filesystem>
#include <fstream>
#include <string>

#include "ferramentas/pasta_temporaria.hpp"

class ArvoreDeArquivos {
public:
    const std::filesystem::path& raiz() const { return *pasta_; }

    // Writes (or rewrites) a file, creating its folders.
    ArvoreDeArquivos& arquivo(const std::string& relativo, const std::string& texto) {
        escrever(raiz() / relativo, texto);
        return *this;
    }
    static void escrever(const std::filesystem::path& p, const std::string& texto) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << texto;
    }
    ArvoreDeArquivos& link(const std::string& relativo, const std::string& alvo) {
        const auto p = raiz() / relativo;
        std::filesystem::create_directories(p.parent_path());
        std::error_code ec;
        std::filesystem::remove(p, ec);
        std::filesystem::create_symlink(alvo, p);
        return *this;
    }
    ArvoreDeArquivos& pasta(const std::string& relativo) {
        std::filesystem::create_directories(raiz() / relativo);
        return *this;
    }
    ArvoreDeArquivos& apagar(const std::string& relativo) {
        std::filesystem::remove_all(raiz() / relativo);
        return *this;
    }

private:
    PastaTemporaria pasta_;
};
