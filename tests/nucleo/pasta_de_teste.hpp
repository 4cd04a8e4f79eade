#pragma once
// A fresh data folder per test: LOCALAPPDATA points at a new temporary
// folder, removed at the end.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ferramentas/pasta_temporaria.hpp"

namespace trelvo::nucleo::teste {

class PastaDeDados {
public:
    PastaDeDados() { ::setenv("LOCALAPPDATA", pasta_->c_str(), 1); }

    const std::filesystem::path& raiz() const { return *pasta_; }
    std::filesystem::path dados() const { return *pasta_ / "Trelvo"; }

private:
    ::PastaTemporaria pasta_;
};

inline std::string ler(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void escrever(const std::filesystem::path& p, const std::string& s) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << s;
}

inline std::vector<std::string> nomes_em(const std::filesystem::path& pasta) {
    std::vector<std::string> r;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(pasta, ec)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace trelvo::nucleo::teste
