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

namespace trelvo::teste {

class PastaDeDados {
public:
    PastaDeDados() {
        std::string modelo = (std::filesystem::temp_directory_path() / "trelvo-teste-XXXXXX").string();
        raiz_ = ::mkdtemp(modelo.data());
        ::setenv("LOCALAPPDATA", raiz_.c_str(), 1);
    }
    ~PastaDeDados() {
        std::error_code ec;
        std::filesystem::permissions(raiz_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(raiz_, ec);
    }
    PastaDeDados(const PastaDeDados&) = delete;
    PastaDeDados& operator=(const PastaDeDados&) = delete;

    const std::filesystem::path& raiz() const { return raiz_; }
    std::filesystem::path dados() const { return raiz_ / "Trelvo"; }

private:
    std::filesystem::path raiz_;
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

}  // namespace trelvo::teste
