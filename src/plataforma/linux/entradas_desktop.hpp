#pragma once
// Desktop entries (the freedesktop.org launcher files) and the index of the
// installed ones, over folders given by the caller so that a fixture tree
// is a test.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/texto.hpp"

namespace trelvo::plataforma {

// A line, key or value of a key file (desktop entries, an icon theme's
// index.theme) without its blanks and the carriage return that ends a line of
// a CRLF file.
inline std::string_view aparar_de_arquivo_de_chaves(std::string_view s) {
    return nucleo::aparar_fim(nucleo::aparar_inicio(s, " \t"), " \t\r");
}

struct EntradaDesktop {
    std::string id;  // the desktop id: its path under the applications folder, "/" as "-"
    std::filesystem::path arquivo;
    std::string tipo;  // Type
    std::string nome;  // Name, in the first of the languages that has one
    std::string icone;
    std::string exec;
    std::string try_exec;
    std::string startup_wm_class;
    bool oculta = false;              // Hidden: counts as deleted
    bool sem_exibicao = false;        // NoDisplay
    std::vector<std::string> so_em;   // OnlyShowIn: the desktops whose menus list it; empty: every one
    std::vector<std::string> nao_em;  // NotShowIn
};

// Whether a menu of a session running these desktops (XDG_CURRENT_DESKTOP's
// names) lists the entry, as OnlyShowIn and NotShowIn say.
bool exibida_em(const EntradaDesktop& e, const std::vector<std::string>& desktops);

// The names of XDG_CURRENT_DESKTOP ("X-Cinnamon:GNOME").
std::vector<std::string> desktops_do_ambiente();

// An applications tree of thousands of files, or a folder linked into
// itself, is read only this far: the entries and the subfolder depth.
inline constexpr std::size_t kMaximoDeEntradasLidas = 5000;
inline constexpr std::uintmax_t kMaximoDeBytesLidos = 64u << 20;
inline constexpr int kMaximaProfundidade = 4;

// The [Desktop Entry] group of a file's text; none without one. idiomas:
// locale names in order of preference ("pt_BR.UTF-8@euro" and the like).
std::optional<EntradaDesktop> ler_entrada_desktop(std::string_view texto, const std::vector<std::string>& idiomas);

// A desktop entry file read and parsed; none when it cannot be read or has
// no [Desktop Entry] group.
std::optional<EntradaDesktop> ler_arquivo_desktop(const std::filesystem::path& arquivo,
                                                  const std::vector<std::string>& idiomas);

// The program of an Exec line: its first word, unquoted, past any "env"
// and its VAR=value words. Empty when there is none.
std::string programa_do_exec(std::string_view exec);

// A program name as the system would run it: a name with a "/" as it is,
// another looked up on PATH; the real path of the file. Empty when no such
// executable file exists.
std::string resolver_programa(std::string_view programa);

// The user's languages from LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
std::vector<std::string> idiomas_do_ambiente();

// The installed applications: entries of the applications folders in order
// of precedence (the first folder holding an id wins; a Hidden entry hides
// the id from later folders).
class IndiceDeAplicativos {
public:
    IndiceDeAplicativos(std::vector<std::filesystem::path> pastas, std::vector<std::string> idiomas);

    // Reads the folders again when any of them changed since the last
    // reading (the first call always reads).
    void renovar();

    const EntradaDesktop* por_id(std::string_view id) const;
    // Every entry, in order of precedence.
    const std::vector<EntradaDesktop>& entradas() const { return ordem_; }
    // The application of a window's class: an entry whose StartupWMClass
    // is the class or the instance (exactly, then ignoring ASCII case),
    // else one whose id without ".desktop" is either, ignoring ASCII case.
    // Empty when none.
    std::string id_da_classe(std::string_view classe, std::string_view instancia) const;
    // The entry whose program (TryExec, else Exec's) is this file; empty when none.
    std::string id_do_programa(const std::string& caminho_real);
    // The program an entry runs, resolved; empty when it cannot be found.
    std::string programa_de(const EntradaDesktop& e) const;

private:
    void ler_pasta(const std::filesystem::path& pasta, std::string prefixo, int profundidade,
                   std::map<std::string, EntradaDesktop>& entradas, std::map<std::string, bool>& vistos);
    std::map<std::filesystem::path, std::filesystem::file_time_type> carimbos() const;

    std::vector<std::filesystem::path> pastas_;
    std::vector<std::string> idiomas_;
    bool lido_ = false;
    std::map<std::filesystem::path, std::filesystem::file_time_type> carimbos_;
    std::vector<EntradaDesktop> ordem_;                               // precedence order
    std::map<std::string, std::size_t> por_id_;                       // id -> index in ordem_
    std::optional<std::map<std::string, std::string>> por_programa_;  // built on first use
    std::size_t lidas_ = 0;                                           // files read in this reading
    std::uintmax_t bytes_ = 0;                                        // and their bytes
};

}  // namespace trelvo::plataforma
