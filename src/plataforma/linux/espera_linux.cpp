#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <thread>

#include "plataforma/espera.hpp"

namespace trelvo::plataforma {

EsperaCortavel::EsperaCortavel() : acordar_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

EsperaCortavel::~EsperaCortavel() {
    if (acordar_ >= 0) ::close(acordar_);
}

bool EsperaCortavel::esperar(int descritor, std::chrono::milliseconds ate) {
    using relogio = std::chrono::steady_clock;
    const auto fim = relogio::now() + ate;
    for (;;) {
        if (cortada()) return false;
        const auto agora = relogio::now();
        if (agora >= fim) return false;
        if (acordar_ < 0 && descritor < 0) {
            // No eventfd (out of descriptors): the time alone, in short steps.
            std::this_thread::sleep_for(std::min<relogio::duration>(fim - agora, std::chrono::milliseconds(100)));
            continue;
        }
        pollfd fds[2];
        nfds_t n = 0;
        if (acordar_ >= 0) fds[n++] = pollfd{acordar_, POLLIN, 0};
        const nfds_t i_descritor = n;
        if (descritor >= 0) fds[n++] = pollfd{descritor, POLLIN, 0};
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(fim - agora).count();
        const int r = ::poll(fds, n, static_cast<int>(resta));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return false;
        if (descritor >= 0 && (fds[i_descritor].revents & (POLLIN | POLLHUP | POLLERR))) return !cortada();
    }
}

void EsperaCortavel::cortar() {
    cortada_.store(true);
    if (acordar_ < 0) return;
    const std::uint64_t um = 1;
    // Never read back: it stays readable, so every later wait ends at once too.
    [[maybe_unused]] const auto r = ::write(acordar_, &um, sizeof um);
}

bool EsperaCortavel::cortada() const { return cortada_.load(); }

}  // namespace trelvo::plataforma
