#pragma once
// The pins step: the user's pinned applications in the desktop's own order
// (its favourites), then the launchers of the pinned folder sorted by name,
// without repeating an application already there.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "janelas/estado_barra.hpp"
#include "janelas/icones.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/desktop.hpp"
#include "plataforma/favoritos.hpp"
#include "plataforma/sistema_operacional.hpp"

namespace trelvo::janelas {

// A launcher file as a pin. Never fails: what cannot be read stays empty,
// and the pin keeps its name and its own icon.
Fixado resolver_atalho(const std::filesystem::path& arquivo, plataforma::CatalogoDeAplicativos& catalogo,
                       CacheDeIcones& icones);

// The launchers of the pinned folder in listing order; unreadable entries
// and sub-folders are skipped, a missing folder gives none.
std::vector<Fixado> ler_pasta_de_fixados(const std::filesystem::path& pasta,
                                         plataforma::CatalogoDeAplicativos& catalogo, CacheDeIcones& icones);

// Stable, by the lower case of the name as UTF-8 bytes.
void ordenar_atalhos(std::vector<Fixado>& atalhos);

// The favourites, then each launcher that matches no pin already in the
// list: the same launch text (ignoring ASCII case), else, when both name an
// application, the same application, else the same non-empty target.
// Without favourites the launchers come unchanged.
std::vector<Fixado> mesclar_fixados(std::vector<Fixado> favoritos, const std::vector<Fixado>& atalhos);

// The application a window shows under, given `app`, the one its own identity names: `app` when a
// pin has it; else the pin whose class (its launcher's StartupWMClass) is the window's class,
// instance or toolkit id, exactly, then ignoring ASCII case; else the pin whose desktop entry's
// name without ".desktop" is one of those, ignoring ASCII case; else `app`.
std::string app_entre_os_fixados(const std::vector<Fixado>& fixados, const plataforma::LeituraJanela& janela,
                                 std::string app);

// Where the pins come from.
struct FontesDeFixados {
    plataforma::FavoritosDoDesktop* favoritos_do_desktop = nullptr;  // none: only the pinned folder
    plataforma::CatalogoDeAplicativos* catalogo = nullptr;
    std::optional<std::filesystem::path> pasta;  // the pinned launchers
};

// The system as the pins' log line names it: "Debian GNU/Linux 12 (bookworm), desktop XFCE";
// the distribution "desconhecida" when os-release names none.
std::string descrever_sistema(const plataforma::DadosDoSistema& so, plataforma::Desktop desktop);
// This machine's: os-release and the session's desktop.
std::string descrever_sistema();

// ler_fixados, remembering across runs whether it said the pins come from the folder alone.
class PassoDeFixados {
public:
    explicit PassoDeFixados(std::function<std::string()> sistema = [] { return descrever_sistema(); })
        : sistema_(std::move(sistema)) {}

    std::vector<Fixado> ler_fixados(FontesDeFixados& fontes, CacheDeIcones& icones);

private:
    std::function<std::string()> sistema_;
    bool so_da_pasta_dito_ = false;
};

}  // namespace trelvo::janelas
