#pragma once
// Installed applications as the window list and the pins need them: a
// window's application identity, what a launcher file points at, and the
// icons of applications and files. Portable: the Linux implementation
// (desktop entries and the icon theme) lives in plataforma/linux.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/janelas.hpp"

namespace trelvo::plataforma {

// An installed application, by its identity.
struct Aplicativo {
    std::string id;                 // the identity windows and pins share
    std::string nome;               // the name shown to the user
    std::string executavel;         // the program it runs; empty when unknown
    std::filesystem::path arquivo;  // its launcher file; empty when none
    std::string classe;             // the class its windows carry, as its launcher says; empty when unsaid
};

// What a launcher file (a pinned shortcut) says.
struct AtalhoLido {
    std::string nome;    // empty: the caller names it after the file
    std::string alvo;    // the program or file it opens; empty when unknown
    std::string app;     // the application identity it stands for; empty when none
    std::string classe;  // the class its windows carry; empty when unsaid
};

// A folder of thousands of entries still gives a menu a page can hold.
inline constexpr std::size_t kMaximoDeInstalados = 1000;

class CatalogoDeAplicativos {
public:
    virtual ~CatalogoDeAplicativos() = default;

    // The application a window belongs to; empty when none is found.
    virtual std::string app_da_janela(const LeituraJanela& janela) = 0;
    virtual std::optional<Aplicativo> aplicativo(std::string_view id) = 0;
    // The applications a menu offers: shown to users and whose program is
    // found here, by name; at most kMaximoDeInstalados.
    virtual std::vector<Aplicativo> instalados() = 0;
    // A launcher file; none when it cannot be read at all.
    virtual std::optional<AtalhoLido> ler_atalho(const std::filesystem::path& arquivo) = 0;
    // The extension (without the dot, lower case) of launcher files.
    virtual std::string_view extensao_de_atalho() const = 0;

    // Icons in the size closest to lado; none when there is none.
    virtual std::optional<Bitmap> icone_do_app(std::string_view id, int lado) = 0;
    virtual std::optional<Bitmap> icone_do_arquivo(std::string_view caminho, int lado) = 0;

    // Takes in applications installed or removed since the last call.
    virtual void renovar() = 0;
};

}  // namespace trelvo::plataforma
