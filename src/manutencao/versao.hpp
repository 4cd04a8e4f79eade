#pragma once
// Semantic versions (major.minor.patch, optional pre-release and build
// metadata) and their precedence. Releases are compared by these rules,
// never as text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::manutencao {

struct VersaoSemantica {
    std::uint64_t maior = 0, menor = 0, correcao = 0;
    std::vector<std::string> pre;  // dot-separated identifiers after "-"
    std::string build;             // after "+"; no part of the precedence
};

// Reads a version; one leading "v" is accepted. None for anything that is
// not a semantic version (leading zeros, empty identifiers, missing parts).
std::optional<VersaoSemantica> ler_versao(std::string_view texto);

// Precedence: negative, zero or positive. Build metadata is ignored.
int comparar_versoes(const VersaoSemantica& a, const VersaoSemantica& b);

// The text without one leading "v".
std::string_view sem_v(std::string_view texto);

// Whether two version texts name the same version: a leading "v" is ignored
// on both sides; as semantic versions when both are, else as plain text.
bool mesma_versao(std::string_view a, std::string_view b);

}  // namespace trelvo::manutencao
