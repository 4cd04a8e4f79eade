#include "plataforma/desktop.hpp"
#include "nucleo/texto.hpp"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace trelvo::plataforma {

namespace {

std::optional<Desktop> de_um_nome(std::string_view nome) {
    // Budgie and Unity run GNOME's settings centre and bindings.
    static const std::array<std::pair<std::string_view, Desktop>, 12> nomes{{
        {"gnome", Desktop::gnome},
        {"gnome-flashback", Desktop::gnome},
        {"gnome-classic", Desktop::gnome},
        {"unity", Desktop::gnome},
        {"budgie", Desktop::gnome},
        {"kde", Desktop::kde},
        {"plasma", Desktop::kde},
        {"xfce", Desktop::xfce},
        {"x-cinnamon", Desktop::cinnamon},
        {"cinnamon", Desktop::cinnamon},
        {"mate", Desktop::mate},
        {"lxqt", Desktop::lxqt},
    }};
    const std::string n = nucleo::minusculas_ascii(nome);
    for (const auto& [k, d] : nomes)
        if (n == k) return d;
    return std::nullopt;
}

}  // namespace

Desktop desktop_de(std::string_view atual, std::string_view sessao) {
    while (!atual.empty()) {
        const auto fim = atual.find(':');
        if (auto d = de_um_nome(atual.substr(0, fim))) return *d;
        if (fim == std::string_view::npos) break;
        atual.remove_prefix(fim + 1);
    }
    if (auto d = de_um_nome(sessao)) return *d;
    return Desktop::outro;
}

Desktop desktop_da_sessao() {
    const char* a = std::getenv("XDG_CURRENT_DESKTOP");
    const char* s = std::getenv("DESKTOP_SESSION");
    return desktop_de(a ? a : "", s ? s : "");
}

std::string_view nome_do_desktop(Desktop d) {
    switch (d) {
        case Desktop::gnome:
            return "GNOME";
        case Desktop::kde:
            return "KDE";
        case Desktop::xfce:
            return "XFCE";
        case Desktop::cinnamon:
            return "Cinnamon";
        case Desktop::mate:
            return "MATE";
        case Desktop::lxqt:
            return "LXQt";
        case Desktop::outro:
            break;
    }
    return "outro";
}

}  // namespace trelvo::plataforma
