#include "plataforma/atalhos_globais.hpp"

namespace trelvo::plataforma {

namespace {
constexpr std::string_view kPrefixo = "barra-";
constexpr std::string_view kNova = "nova-";
}  // namespace

std::string id_do_atalho(const AtalhoDaBarra& a) {
    return std::string(kPrefixo) + (a.nova ? std::string(kNova) : "") + std::to_string(a.n);
}

std::string gatilho_do_atalho(const AtalhoDaBarra& a) {
    return std::string(a.nova ? "LOGO+SHIFT+" : "LOGO+") + std::to_string(a.n % 10);
}

std::optional<AtalhoDaBarra> atalho_do_id(std::string_view id) {
    if (!id.starts_with(kPrefixo)) return std::nullopt;
    id.remove_prefix(kPrefixo.size());
    AtalhoDaBarra a;
    if (id.starts_with(kNova)) {
        a.nova = true;
        id.remove_prefix(kNova.size());
    }
    if (id.empty() || id.size() > 2) return std::nullopt;
    unsigned n = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    // One spelling per shortcut: no leading zero.
    if (n < 1 || n > 10 || (id.size() == 2 && id[0] == '0')) return std::nullopt;
    a.n = static_cast<std::uint8_t>(n);
    return a;
}

}  // namespace trelvo::plataforma
