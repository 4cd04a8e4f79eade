#pragma once
// sway's own IPC (i3's protocol) on the socket SWAYSOCK names: where the
// compositor is sway, it says what foreign-toplevel doesn't, a window's
// process. The socket is used only when the compositor this process is a
// client of (WAYLAND_DISPLAY) serves it: a stray socket could name any
// process. Replies are read with a time limit and a size limit.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/wayland/toplevels_wayland.hpp"

namespace trelvo::plataforma::wayland {

// The largest reply read (a tree of a few thousand windows fits).
inline constexpr std::size_t kMaxRespostaSway = 8u << 20;

// Message types of the protocol.
inline constexpr std::uint32_t kSwayComando = 0;
inline constexpr std::uint32_t kSwayAreas = 1;
inline constexpr std::uint32_t kSwayArvore = 4;

// sway has no desktop to show: "Show the desktop" goes to a workspace of its own (empty unless the
// user put windows there), and from it back to the workspace the user was on.
inline constexpr std::string_view kAreaDaMesaSway = "desktop";
// The command that does it, from the reply to the workspaces' request: back when that workspace
// is in front, else to it.
std::string comando_da_area_de_trabalho_sway(const nucleo::Json& areas);
// Asks sway to do it; an error where the socket isn't the session's compositor's.
nucleo::Status alternar_area_de_trabalho_sway();

// One request and its reply's payload.
nucleo::Resultado<std::string> pedir_ao_sway(std::uint32_t tipo, std::string_view carga,
                                             std::chrono::milliseconds prazo = std::chrono::milliseconds(1000));

// The process of the window the tree lists with this app_id (or, for an X11
// window, this class) and title; 0 when none or windows of several
// processes match.
std::uint32_t processo_na_arvore_do_sway(const nucleo::Json& arvore, std::string_view app_id, std::string_view titulo);

// A toplevel's process through sway's tree; 0 where that can't be read
// (logged once at "aviso").
std::uint32_t processo_pelo_sway(const Toplevel& t);

}  // namespace trelvo::plataforma::wayland
