#pragma once
// What sway's own IPC (linux/ipc_sway.hpp) says that foreign-toplevel
// doesn't: a window's process; and "Show the desktop" there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/linux/ipc_sway.hpp"
#include "plataforma/wayland/toplevels_wayland.hpp"

namespace trelvo::plataforma::wayland {

using plataforma::kMaxRespostaSway;
using plataforma::kSwayAreas;
using plataforma::kSwayArvore;
using plataforma::kSwayComando;
using plataforma::pedir_ao_sway;

// sway has no desktop to show: "Show the desktop" goes to a workspace of its own (empty unless the
// user put windows there), and from it back to the workspace the user was on.
inline constexpr std::string_view kAreaDaMesaSway = "desktop";
// The command that does it, from the reply to the workspaces' request: back when that workspace
// is in front, else to it.
std::string comando_da_area_de_trabalho_sway(const nucleo::Json& areas);
// Asks sway to do it; an error where the socket isn't the session's compositor's.
nucleo::Status alternar_area_de_trabalho_sway();

// The process of the window the tree lists with this app_id (or, for an X11
// window, this class) and title; 0 when none or windows of several
// processes match.
std::uint32_t processo_na_arvore_do_sway(const nucleo::Json& arvore, std::string_view app_id, std::string_view titulo);

// A window's container in sway's tree: sway has no minimised state, its scratchpad stands in for it.
struct ConteinerSway {
    std::int64_t id = 0;
    bool no_rascunho = false;  // hidden in the scratchpad
    bool flutuante = false;
};
// The container of the one window the tree lists with this app_id (or, for an X11 window, this
// class) and title; none when none or several match.
std::optional<ConteinerSway> conteiner_na_arvore_do_sway(const nucleo::Json& arvore, std::string_view app_id,
                                                         std::string_view titulo);

// A floating window's place in sway's tree (its container's top-left corner).
struct FlutuanteSway {
    std::int64_t id = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const FlutuanteSway&) const = default;
};
// The floating windows of the process `pid` the tree lists, scratchpad left out.
std::vector<FlutuanteSway> flutuantes_do_processo_no_sway(const nucleo::Json& arvore, std::uint32_t pid);
// The commands that put each of `antes` back where it was, for those the tree shows elsewhere now.
std::vector<std::string> comandos_para_repor_no_sway(const std::vector<FlutuanteSway>& antes,
                                                     const std::vector<FlutuanteSway>& agora);
// sway moves the floating windows with the edge a bar reserves: where the bar reserves another
// edge or height, the windows of this process the tree showed before are put back. Read from the
// session's sway (none elsewhere); put back from a later reading, how many moved.
std::vector<FlutuanteSway> ler_flutuantes_proprios_no_sway();
nucleo::Resultado<int> repor_flutuantes_no_sway(const std::vector<FlutuanteSway>& antes);

// A toplevel's process through sway's tree; 0 where that can't be read
// (logged once at "aviso").
std::uint32_t processo_pelo_sway(const Toplevel& t);
// The same for several toplevels, from one reading of the tree.
std::vector<std::uint32_t> processos_pelo_sway(const std::vector<Toplevel>& toplevels);

}  // namespace trelvo::plataforma::wayland
