#include "ia/lugares.hpp"

#include <cstdlib>

#include "nucleo/pastas.hpp"

namespace trelvo::ia {

namespace {

std::optional<std::filesystem::path> variavel(const char* nome) {
    const char* v = std::getenv(nome);
    if (!v || !*v) return std::nullopt;
    return std::filesystem::path(v);
}

}  // namespace

LugaresIa lugares_do_ambiente() {
    LugaresIa l;
    l.casa = nucleo::pasta_do_usuario();
    l.config_claude = variavel("CLAUDE_CONFIG_DIR");
    l.codex = variavel("CODEX_HOME");
    l.dados = nucleo::pasta_de_dados();
    return l;
}

std::optional<std::filesystem::path> pasta_config_claude(const LugaresIa& l) {
    if (l.config_claude) return l.config_claude;
    if (l.casa) return *l.casa / ".claude";
    return std::nullopt;
}

std::optional<std::filesystem::path> pasta_ponto(const LugaresIa& l) {
    if (!l.casa) return std::nullopt;
    return *l.casa / ".trelvo";
}

}  // namespace trelvo::ia
