#pragma once
// The window list and window commands of a Wayland session: other clients'
// toplevels from the compositor (toplevels_wayland.hpp) merged with
// XWayland's X11 windows, read through the X11 side as on an X11 desktop.
// A compositor lists XWayland's windows among its toplevels too: such a
// toplevel stands for the X window of the same title and class, which
// carries more (its process, its icon) and takes its place in the list.
#include <memory>

#include "plataforma/janelas.hpp"
#include "plataforma/janelas_atalho.hpp"
#include "plataforma/wayland/toplevels_wayland.hpp"

namespace trelvo::plataforma::wayland {

// `x11`: the reader of XWayland's windows, or nullptr without XWayland.
std::unique_ptr<LeitorDeJanelas> leitor_de_janelas_wayland(std::shared_ptr<Toplevels> toplevels,
                                                           std::unique_ptr<LeitorDeJanelas> x11);

// Commands on both kinds of window. A Wayland toplevel has no process and
// no stacking order the bar can read; activating one counts once the
// compositor reports it activated (within 300 ms).
std::unique_ptr<JanelasDoSistema> janelas_do_sistema_wayland(std::shared_ptr<Toplevels> toplevels,
                                                             std::unique_ptr<JanelasDoSistema> x11);

// The LeituraJanela of a toplevel: its app_id is its class, instance and
// application id; its process is the one the compositor gave (KWin does), or
// the program's own for its own windows (app_id = its name).
LeituraJanela leitura_do_toplevel(const Toplevel& t, std::string_view nome_do_programa, std::uint32_t pid_proprio);

// The list in the compositor's order, each toplevel that stands for an X
// window (same title, app_id its class or instance) replaced by that
// window's id, then the X windows no toplevel stood for. Names compare
// without regard to ASCII case.
struct JanelaX11Lida {
    nucleo::IdJanela id = 0;
    std::string titulo, classe, instancia;
};
std::vector<nucleo::IdJanela> mesclar_listas(
    const std::vector<Toplevel>& toplevels, const std::vector<JanelaX11Lida>& x11,
    std::vector<std::pair<nucleo::IdJanela, nucleo::IdJanela>>* espelhos = nullptr);

}  // namespace trelvo::plataforma::wayland
