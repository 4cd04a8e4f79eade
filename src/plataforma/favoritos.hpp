#pragma once
// Where the desktop keeps the user's pinned applications in its own order:
// the taskbar's "Favorites" registry value (records of shell item
// identifier lists) and, on desktops that have one, a list of application
// identities (GNOME's favorite-apps). Linux has no registry value: that
// reader answers "absent" and its item resolver finds nothing; tests use
// the fakes in plataforma/falsos.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "plataforma/janelas.hpp"

namespace trelvo::plataforma {

// Why the value could not be had.
enum class FalhaDoValor {
    ausente,          // no key or no value
    tipo_inesperado,  // not binary data
    ilegivel,         // any other failure of the read
};

class RegistroFavoritos {
public:
    virtual ~RegistroFavoritos() = default;
    virtual std::variant<std::vector<std::uint8_t>, FalhaDoValor> ler() = 0;
};

// A shell item named by an identifier list.
struct ItemDoShell {
    std::optional<std::string> caminho;  // its file-system path, when it has one
    std::optional<std::string> id_app;   // its parsing name relative to its parent (an application identity)
    std::optional<std::string> nome;     // its display name
};

class ItensDoShell {
public:
    virtual ~ItensDoShell() = default;
    // None when the list names no item.
    virtual std::optional<ItemDoShell> item(std::span<const std::uint8_t> lista) = 0;
    virtual std::optional<Bitmap> icone(const ItemDoShell& item, int lado) = 0;
};

// The desktop's own favourite applications, as application identities in
// its order; none when the desktop keeps no such list.
class FavoritosDoDesktop {
public:
    virtual ~FavoritosDoDesktop() = default;
    virtual std::optional<std::vector<std::string>> ler() = 0;
    // Calls f when the list may have changed, from the main loop of the
    // thread that asked (the program's main thread). False when this
    // desktop gives no such notice: the caller then reads it on a period.
    virtual bool ao_mudar(std::function<void()> f) {
        (void)f;
        return false;
    }
};

// Linux: no registry, so no value and no items.
class RegistroFavoritosAusente final : public RegistroFavoritos {
public:
    std::variant<std::vector<std::uint8_t>, FalhaDoValor> ler() override { return FalhaDoValor::ausente; }
};
class ItensDoShellAusentes final : public ItensDoShell {
public:
    std::optional<ItemDoShell> item(std::span<const std::uint8_t>) override { return std::nullopt; }
    std::optional<Bitmap> icone(const ItemDoShell&, int) override { return std::nullopt; }
};
class SemFavoritosDoDesktop final : public FavoritosDoDesktop {
public:
    std::optional<std::vector<std::string>> ler() override { return std::nullopt; }
};

}  // namespace trelvo::plataforma
