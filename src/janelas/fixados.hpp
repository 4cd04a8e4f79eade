#pragma once
// The pins step: the user's pinned applications in the desktop's own order
// (its favourites), then the launchers of the pinned folder sorted by name,
// without repeating an application already there.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "janelas/estado_barra.hpp"
#include "janelas/icones.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/desktop.hpp"
#include "plataforma/favoritos.hpp"
#include "plataforma/sistema_operacional.hpp"

namespace trelvo::janelas {

// Status texts of one reading of the taskbar's "Favorites" value.
inline constexpr std::string_view kFavoritosAusentes = "ausente";
inline constexpr std::string_view kFormatoInesperado = "formato inesperado";
inline constexpr std::string_view kItemIlegivel = "item ilegível";

// The records of the "Favorites" value: a marker byte (0xFF ends the list),
// a 32-bit little-endian length n and n bytes of an identifier list.
struct PercursoDeFavoritos {
    std::vector<std::span<const std::uint8_t>> listas;
    enum class Fim {
        marca_no_inicio,  // the end marker at offset 0
        marca_depois,     // the end marker after at least one record
        sem_marca,        // the value ran out without an end marker
    } fim = Fim::sem_marca;
};

// The walk over the records, or the status that drops them all: a record
// running past the value is "formato inesperado", a damaged identifier list
// "item ilegível". Lengths are added in 64 bits.
std::variant<PercursoDeFavoritos, std::string> percorrer_favoritos(std::span<const std::uint8_t> dados);

// An identifier list: 16-bit sizes (each counting itself) ended by a size 0
// that lies inside the list; a size of 1 is damage.
bool lista_de_ids_integra(std::span<const std::uint8_t> lista);

// The pinned list of the value, or its status text.
std::variant<std::vector<Fixado>, std::string> ler_favoritos(plataforma::RegistroFavoritos& registro,
                                                             plataforma::ItensDoShell& itens,
                                                             plataforma::CatalogoDeAplicativos& catalogo,
                                                             CacheDeIcones& icones);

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
    plataforma::RegistroFavoritos* registro = nullptr;
    plataforma::ItensDoShell* itens = nullptr;
    plataforma::FavoritosDoDesktop* favoritos_do_desktop = nullptr;  // none: only the registry value
    plataforma::CatalogoDeAplicativos* catalogo = nullptr;
    std::optional<std::filesystem::path> pasta;  // the pinned launchers
};

// The system as the pins' log line names it: "Debian GNU/Linux 12 (bookworm), desktop XFCE";
// the distribution "desconhecida" when os-release names none.
std::string descrever_sistema(const plataforma::DadosDoSistema& so, plataforma::Desktop desktop);
// This machine's: os-release and the session's desktop.
std::string descrever_sistema();

// ler_fixados, with the last status it logged (kept across runs).
class PassoDeFixados {
public:
    explicit PassoDeFixados(std::function<std::string()> sistema = [] { return descrever_sistema(); })
        : sistema_(std::move(sistema)) {}

    std::vector<Fixado> ler_fixados(FontesDeFixados& fontes, CacheDeIcones& icones);

private:
    std::function<std::string()> sistema_;
    std::optional<std::string> ultimo_status_;
};

}  // namespace trelvo::janelas
