#pragma once
// The installed applications of a freedesktop.org desktop: desktop entries
// give identities, names, programs and icon names; the icon theme gives
// the pixels. A window's application is the toolkit's application id (as
// "<id>.desktop"), else the entry its class names.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plataforma/aplicativos.hpp"
#include "plataforma/linux/tema_de_icones.hpp"

namespace trelvo::plataforma {

struct OpcoesCatalogoXdg {
    // Applications folders, the first holding an id winning.
    std::vector<std::filesystem::path> pastas;
    std::vector<std::string> idiomas;
    std::vector<std::string> desktops;  // the session's (XDG_CURRENT_DESKTOP), for OnlyShowIn and NotShowIn
    std::vector<std::filesystem::path> bases_de_icones;    // folders of icon themes
    std::vector<std::filesystem::path> reserva_de_icones;  // unthemed icons
    std::string tema_de_icones = "hicolor";
};

// $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications; the
// user's languages; the usual icon folders.
OpcoesCatalogoXdg opcoes_do_ambiente(std::string tema_de_icones);

std::unique_ptr<CatalogoDeAplicativos> criar_catalogo_xdg(OpcoesCatalogoXdg opcoes);

}  // namespace trelvo::plataforma
