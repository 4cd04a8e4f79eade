#pragma once
// A private temporary folder for one test, removed with everything in it
// (permissions a test took away are given back first).
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

class PastaTemporaria {
public:
    PastaTemporaria() {
#if defined(_WIN32)
        // No mkdtemp: a random name, taken only when the folder is new.
        std::random_device aleatorio;
        do {
            caminho_ = std::filesystem::temp_directory_path() / ("trelvo-teste-" + std::to_string(aleatorio()));
        } while (!std::filesystem::create_directory(caminho_));
#else
        std::string modelo = (std::filesystem::temp_directory_path() / "trelvo-teste-XXXXXX").string();
        caminho_ = ::mkdtemp(modelo.data());
#endif
    }
    ~PastaTemporaria() {
        std::error_code ec;
        std::filesystem::permissions(caminho_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
        std::filesystem::remove_all(caminho_, ec);
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const std::filesystem::path& operator*() const { return caminho_; }
    const std::filesystem::path* operator->() const { return &caminho_; }
    std::filesystem::path operator/(const std::string& s) const { return caminho_ / s; }

private:
    std::filesystem::path caminho_;
};
