#include "manutencao/versao.hpp"

#include <charconv>

namespace trelvo::manutencao {

namespace {

bool digitos(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A numeric part: digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> numero(std::string_view s) {
    if (!digitos(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

bool identificador_valido(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
    return true;
}

std::optional<std::vector<std::string>> identificadores(std::string_view s, bool pre) {
    std::vector<std::string> r;
    std::size_t i = 0;
    while (true) {
        const auto ponto = s.find('.', i);
        const auto parte = s.substr(i, ponto == std::string_view::npos ? std::string_view::npos : ponto - i);
        if (!identificador_valido(parte)) return std::nullopt;
        // Numeric pre-release identifiers must not have leading zeros.
        if (pre && digitos(parte) && parte.size() > 1 && parte[0] == '0') return std::nullopt;
        r.emplace_back(parte);
        if (ponto == std::string_view::npos) break;
        i = ponto + 1;
    }
    return r;
}

int comparar_identificador(const std::string& a, const std::string& b) {
    const bool na = digitos(a), nb = digitos(b);
    if (na && nb) {
        // Equal-length digit strings compare as text; a shorter one is smaller.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    if (na != nb) return na ? -1 : 1;  // numeric identifiers rank lower
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::string_view sem_v(std::string_view texto) {
    if (!texto.empty() && texto[0] == 'v') texto.remove_prefix(1);
    return texto;
}

std::optional<VersaoSemantica> ler_versao(std::string_view texto) {
    texto = sem_v(texto);
    VersaoSemantica v;
    const auto mais = texto.find('+');
    if (mais != std::string_view::npos) {
        auto b = identificadores(texto.substr(mais + 1), false);
        if (!b) return std::nullopt;
        v.build = std::string(texto.substr(mais + 1));
        texto = texto.substr(0, mais);
    }
    const auto menos = texto.find('-');
    if (menos != std::string_view::npos) {
        auto p = identificadores(texto.substr(menos + 1), true);
        if (!p) return std::nullopt;
        v.pre = std::move(*p);
        texto = texto.substr(0, menos);
    }
    const auto p1 = texto.find('.');
    if (p1 == std::string_view::npos) return std::nullopt;
    const auto p2 = texto.find('.', p1 + 1);
    if (p2 == std::string_view::npos || texto.find('.', p2 + 1) != std::string_view::npos) return std::nullopt;
    auto a = numero(texto.substr(0, p1)), b = numero(texto.substr(p1 + 1, p2 - p1 - 1)),
         c = numero(texto.substr(p2 + 1));
    if (!a || !b || !c) return std::nullopt;
    v.maior = *a;
    v.menor = *b;
    v.correcao = *c;
    return v;
}

int comparar_versoes(const VersaoSemantica& a, const VersaoSemantica& b) {
    for (auto [x, y] : {std::pair{a.maior, b.maior}, std::pair{a.menor, b.menor}, std::pair{a.correcao, b.correcao}})
        if (x != y) return x < y ? -1 : 1;
    // A version without pre-release ranks above any with one.
    if (a.pre.empty() || b.pre.empty()) return a.pre.empty() == b.pre.empty() ? 0 : (a.pre.empty() ? 1 : -1);
    for (std::size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i)
        if (int c = comparar_identificador(a.pre[i], b.pre[i]); c != 0) return c;
    if (a.pre.size() == b.pre.size()) return 0;
    return a.pre.size() < b.pre.size() ? -1 : 1;
}

bool mesma_versao(std::string_view a, std::string_view b) {
    const auto va = ler_versao(a), vb = ler_versao(b);
    if (va && vb) return comparar_versoes(*va, *vb) == 0;
    return sem_v(a) == sem_v(b);
}

}  // namespace trelvo::manutencao
