#include "nucleo/pastas.hpp"

#include <string>

#include "nucleo/ambiente.hpp"

namespace trelvo::nucleo {

namespace {
std::optional<std::filesystem::path> variavel(const char* nome) {
    auto v = variavel_do_ambiente(nome);
    if (!v || v->empty()) return std::nullopt;
    return caminho_de_utf8(*v);
}
}  // namespace

std::optional<std::filesystem::path> pasta_do_usuario() {
    if (auto v = variavel("USERPROFILE")) return *v;
    if (auto v = variavel("HOME")) return *v;
    return std::nullopt;
}

std::optional<std::filesystem::path> pasta_de_dados() {
    if (auto v = variavel("LOCALAPPDATA")) return *v / "Trelvo";
    if (auto v = variavel("XDG_DATA_HOME")) return *v / "Trelvo";
    if (auto v = variavel("HOME")) return *v / ".local" / "share" / "Trelvo";
    return std::nullopt;
}

std::optional<std::filesystem::path> pasta_ponto() {
    auto u = pasta_do_usuario();
    if (!u) return std::nullopt;
    return *u / ".trelvo";
}

}  // namespace trelvo::nucleo
