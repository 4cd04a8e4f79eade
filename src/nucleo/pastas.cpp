#include "nucleo/pastas.hpp"

#include <cstdlib>
#include <string>

namespace trelvo::nucleo {

namespace {
std::optional<std::string> variavel(const char* nome) {
    const char* v = std::getenv(nome);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}
}  // namespace

std::optional<std::filesystem::path> pasta_do_usuario() {
    if (auto v = variavel("USERPROFILE")) return std::filesystem::path(*v);
    if (auto v = variavel("HOME")) return std::filesystem::path(*v);
    return std::nullopt;
}

std::optional<std::filesystem::path> pasta_de_dados() {
    if (auto v = variavel("LOCALAPPDATA")) return std::filesystem::path(*v) / "Trelvo";
    if (auto v = variavel("XDG_DATA_HOME")) return std::filesystem::path(*v) / "Trelvo";
    if (auto v = variavel("HOME")) return std::filesystem::path(*v) / ".local" / "share" / "Trelvo";
    return std::nullopt;
}

std::optional<std::filesystem::path> pasta_ponto() {
    auto u = pasta_do_usuario();
    if (!u) return std::nullopt;
    return *u / ".trelvo";
}

}  // namespace trelvo::nucleo
