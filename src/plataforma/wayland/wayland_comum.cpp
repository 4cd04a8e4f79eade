#include "plataforma/wayland/wayland_comum.hpp"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace trelvo::plataforma::wayland {

namespace {

void ao_sincronizar(void* dado, wl_callback* cb, std::uint32_t) {
    *static_cast<bool*>(dado) = true;
    wl_callback_destroy(cb);
}
const wl_callback_listener kSincronia{ao_sincronizar};

}  // namespace

bool despachar_ate(wl_display* d, std::chrono::milliseconds limite, int acordar_fd) {
    using relogio = std::chrono::steady_clock;
    const auto fim = relogio::now() + limite;
    while (wl_display_prepare_read(d) != 0) {
        if (wl_display_dispatch_pending(d) < 0) return false;
    }
    // Flush may leave data behind on a full socket; what is left goes with the next call.
    if (wl_display_flush(d) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(d);
        return false;
    }
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - relogio::now()).count();
    pollfd fds[2] = {{wl_display_get_fd(d), POLLIN, 0}, {acordar_fd, POLLIN, 0}};
    const int n = ::poll(fds, acordar_fd >= 0 ? 2 : 1, resta > 0 ? static_cast<int>(resta) : 0);
    if (n > 0 && (fds[0].revents & POLLIN)) {
        if (wl_display_read_events(d) < 0) return false;
    } else {
        wl_display_cancel_read(d);
        if (n > 0 && (fds[0].revents & (POLLERR | POLLHUP))) return false;
    }
    return wl_display_dispatch_pending(d) >= 0;
}

bool ida_e_volta(wl_display* d, std::chrono::milliseconds limite) {
    using relogio = std::chrono::steady_clock;
    bool feito = false;
    wl_callback* cb = wl_display_sync(d);
    if (!cb) return false;
    wl_callback_add_listener(cb, &kSincronia, &feito);
    const auto fim = relogio::now() + limite;
    while (!feito) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - relogio::now());
        // The callback not yet run still points at `feito`.
        if (resta.count() <= 0 || !despachar_ate(d, resta)) {
            if (!feito) wl_callback_destroy(cb);
            return false;
        }
    }
    return true;
}

std::string texto_limitado(const char* t) {
    constexpr std::size_t kMaxTexto = 4096;
    if (!t) return {};
    std::string s(t, strnlen(t, kMaxTexto));
    // Cut at a character boundary.
    if (s.size() == kMaxTexto)
        while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    return s;
}

}  // namespace trelvo::plataforma::wayland
