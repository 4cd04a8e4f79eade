#pragma once
// sway's own IPC (i3's protocol) on the socket SWAYSOCK names, with no GUI
// library (the guardian uses it). The socket is used only when the
// compositor this process is a client of (WAYLAND_DISPLAY) serves it: a
// stray socket could name any process. Replies are read with a time limit
// and a size limit.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

// The largest reply read (a tree of a few thousand windows fits).
inline constexpr std::size_t kMaxRespostaSway = 8u << 20;

// Message types of the protocol.
inline constexpr std::uint32_t kSwayComando = 0;
inline constexpr std::uint32_t kSwayAreas = 1;
inline constexpr std::uint32_t kSwayAssinar = 2;
inline constexpr std::uint32_t kSwayArvore = 4;
inline constexpr std::uint32_t kSwayBarras = 6;

// One request and its reply's payload.
nucleo::Resultado<std::string> pedir_ao_sway(std::uint32_t tipo, std::string_view carga,
                                             std::chrono::milliseconds prazo = std::chrono::milliseconds(1000));

// Runs one command; an error with sway's own words when it refused it.
nucleo::Status comando_do_sway(std::string_view comando);

// sway's events on a connection of their own: a watcher sleeps until sway says something changed
// instead of asking again and again. Messages are bounded as replies are.
class EventosDoSway {
public:
    // Subscribed to `eventos` (a JSON array of their names, e.g. ["barconfig_update"]); null
    // where sway doesn't answer or refuses.
    static std::unique_ptr<EventosDoSway> assinar(std::string_view eventos,
                                                  std::chrono::milliseconds prazo = std::chrono::milliseconds(1000));
    ~EventosDoSway();
    EventosDoSway(const EventosDoSway&) = delete;
    EventosDoSway& operator=(const EventosDoSway&) = delete;

    enum class Fim { evento, acordada, prazo, fechada };
    // Until an event arrives (its payload read and dropped), acordar is called, `ate` passes (none:
    // no limit) or the connection ends. One thread waits.
    Fim esperar(std::optional<std::chrono::milliseconds> ate);
    // Ends the wait under way, or the next one (any thread).
    void acordar();
    // The connection ended: no event comes any more.
    bool fechada() const { return fechada_; }

private:
    EventosDoSway(int fd, int despertar) : fd_(fd), despertar_(despertar) {}
    int fd_;
    int despertar_;
    bool fechada_ = false;
    std::string pendente_;  // a message not yet whole
};

}  // namespace trelvo::plataforma
