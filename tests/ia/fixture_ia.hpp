#pragma once
// A fixture home for the usage meters: Claude Code's folder, the dot folder,
// a Codex folder and a data folder under one temporary folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ferramentas/pasta_temporaria.hpp"
#include "ia/lugares.hpp"

namespace trelvo::ia::teste {

inline void escrever(const std::filesystem::path& p, std::string_view texto) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << texto;
}

inline std::string ler(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct CasaFixture {
    PastaTemporaria raiz;
    std::filesystem::path casa = *raiz / "casa";
    std::filesystem::path claude = casa / ".claude";
    std::filesystem::path ponto = casa / ".trelvo";
    std::filesystem::path codex = *raiz / "codex";
    std::filesystem::path dados = *raiz / "dados";

    CasaFixture() { std::filesystem::create_directories(casa); }

    LugaresIa lugares() const {
        LugaresIa l;
        l.casa = casa;
        l.codex = codex;
        l.dados = dados;
        return l;
    }
};

}  // namespace trelvo::ia::teste
