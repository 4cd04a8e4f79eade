#include "plataforma/linux/arquivos_sys.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "nucleo/arquivo_limitado.hpp"

namespace fs = std::filesystem;

namespace trelvo::plataforma::sys {

namespace {
// The largest of these files here is a mount table of some thousand lines.
constexpr std::uintmax_t kMaiorArquivo = 4u << 20;
}  // namespace

std::optional<std::string> ler(const fs::path& p) {
    // Not through a stream: when a read fails midway (a process gone between
    // the open and the read of its /proc file), libstdc++'s stream buffer
    // throws out of an input iterator, past every caller.
    return nucleo::ler_arquivo_limitado(p, kMaiorArquivo);
}

std::optional<std::string> ler_linha(const fs::path& p) {
    auto s = ler(p);
    if (!s) return std::nullopt;
    std::string_view v = *s;
    v = v.substr(0, v.find('\n'));
    const auto ini = v.find_first_not_of(" \t\r");
    if (ini == std::string_view::npos) return std::string();
    const auto fim = v.find_last_not_of(" \t\r");
    return std::string(v.substr(ini, fim - ini + 1));
}

template <typename T>
static std::optional<T> converter(std::string_view t) {
    if (t.empty() || t.front() == '+') return std::nullopt;
    T v{};
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> numero(std::string_view t) { return converter<std::uint64_t>(t); }
std::optional<std::int64_t> numero_com_sinal(std::string_view t) { return converter<std::int64_t>(t); }

std::optional<std::uint64_t> ler_numero(const fs::path& p) {
    auto l = ler_linha(p);
    return l ? numero(*l) : std::nullopt;
}

std::optional<std::int64_t> ler_numero_com_sinal(const fs::path& p) {
    auto l = ler_linha(p);
    return l ? numero_com_sinal(*l) : std::nullopt;
}

std::vector<fs::path> entradas(const fs::path& pasta, std::string_view prefixo) {
    std::vector<fs::path> r;
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
        if (it->path().filename().string().starts_with(prefixo)) r.push_back(it->path());
    std::sort(r.begin(), r.end());
    return r;
}

std::vector<std::string_view> campos(std::string_view linha) {
    std::vector<std::string_view> r;
    std::size_t i = 0;
    while (i < linha.size()) {
        while (i < linha.size() && (linha[i] == ' ' || linha[i] == '\t')) ++i;
        const std::size_t ini = i;
        while (i < linha.size() && linha[i] != ' ' && linha[i] != '\t') ++i;
        if (i > ini) r.push_back(linha.substr(ini, i - ini));
    }
    return r;
}

}  // namespace trelvo::plataforma::sys
