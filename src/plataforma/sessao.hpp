#pragma once
// The graphical session the program runs in, chosen once at start: X11 (an
// X11 session, or XWayland on a Wayland compositor that can't dock a bar), or
// Wayland where the compositor offers layer surfaces. What a Wayland
// compositor offers decides the window list's source too.
#include <optional>
#include <string>
#include <vector>

namespace trelvo::plataforma {

// The globals of a Wayland compositor that matter here.
struct GlobaisWayland {
    bool camadas = false;        // zwlr_layer_shell_v1: docking and panels
    bool toplevels_wlr = false;  // zwlr_foreign_toplevel_manager_v1: list, state and commands
    bool lista_ext = false;      // ext_foreign_toplevel_list_v1: list only
    bool janelas_kde = false;    // org_kde_plasma_window_management: KWin's list, state, process and commands
    bool kwin = false;           // org_kde_plasma_shell: KWin, which offers its list only to programs it trusts
    bool shell_gtk = false;      // gtk_shell1: GNOME's compositor, listed by the bar's Shell extension
};

enum class FonteDeToplevels { nenhuma, wlr, ext, kde, gnome };

struct Sessao {
    bool wayland = false;      // the session is Wayland (the compositor answered)
    bool gdk_wayland = false;  // GTK runs its Wayland backend: the bar and panels are layer surfaces
    FonteDeToplevels toplevels = FonteDeToplevels::nenhuma;  // native windows on the strip
    bool x11 = false;                                        // an X display is there (the session's, or XWayland's)
    // What this session can't do, one "aviso" line each (Portuguese, for the log).
    std::vector<std::string> limites;
};

// The environment's values that decide (empty when unset).
struct AmbienteDaSessao {
    std::string wayland_display;
    std::string display;
    std::string gdk_backend;  // the user's own choice of GTK backend, kept
};

// The decision itself: `globais` is what the compositor offered, none when
// it could not be reached.
Sessao decidir_sessao(const AmbienteDaSessao& ambiente, const std::optional<GlobaisWayland>& globais);

// Asks the compositor named by WAYLAND_DISPLAY for its globals (a private
// connection, closed at once); none without one or when it can't be reached.
std::optional<GlobaisWayland> consultar_compositor();

// The process's session: decided on the first call (the environment and
// the compositor), the same afterwards; logs each limit once at "aviso".
const Sessao& sessao_atual();

}  // namespace trelvo::plataforma
