#pragma once
// Where the desktop keeps the user's pinned applications in its own order:
// on desktops that have one, a list of application identities (GNOME's
// favorite-apps); tests use the fake in plataforma/falsos.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trelvo::plataforma {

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

}  // namespace trelvo::plataforma
