#pragma once
// What every Wayland client of ours shares: a round trip with a time limit,
// so a compositor that stops answering can't hold a thread.
#include <chrono>
#include <string>

struct wl_display;

namespace trelvo::plataforma::wayland {

// How long a new connection waits for the compositor's first answers: one that has just started
// on a loaded machine (a session's start) takes seconds to answer its first clients.
inline constexpr std::chrono::milliseconds kEsperaDaConexao{10000};

// Sends what is queued, then dispatches the default queue until the
// compositor has answered a sync request or `limite` passed. False on time-out
// or a broken connection.
bool ida_e_volta(wl_display* d, std::chrono::milliseconds limite);

// Dispatches what arrives within `limite` (0: only what is already there),
// reading the socket without blocking past it; also wakes when `acordar_fd`
// (an eventfd, or -1) becomes readable. False when the connection broke.
bool despachar_ate(wl_display* d, std::chrono::milliseconds limite, int acordar_fd = -1);

// A title or app_id as a compositor sent it (none: empty), cut to its first
// 4096 bytes at a character boundary.
std::string texto_limitado(const char* t);

}  // namespace trelvo::plataforma::wayland
