#pragma once
// sway's own IPC (i3's protocol) on the socket SWAYSOCK names, with no GUI
// library (the guardian uses it). The socket is used only when the
// compositor this process is a client of (WAYLAND_DISPLAY) serves it: a
// stray socket could name any process. Replies are read with a time limit
// and a size limit.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

// The largest reply read (a tree of a few thousand windows fits).
inline constexpr std::size_t kMaxRespostaSway = 8u << 20;

// Message types of the protocol.
inline constexpr std::uint32_t kSwayComando = 0;
inline constexpr std::uint32_t kSwayAreas = 1;
inline constexpr std::uint32_t kSwayArvore = 4;
inline constexpr std::uint32_t kSwayBarras = 6;

// One request and its reply's payload.
nucleo::Resultado<std::string> pedir_ao_sway(std::uint32_t tipo, std::string_view carga,
                                             std::chrono::milliseconds prazo = std::chrono::milliseconds(1000));

// Runs one command; an error with sway's own words when it refused it.
nucleo::Status comando_do_sway(std::string_view comando);

}  // namespace trelvo::plataforma
