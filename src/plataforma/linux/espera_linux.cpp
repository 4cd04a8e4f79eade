#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "plataforma/espera.hpp"

namespace trelvo::plataforma {

EsperaCortavel::EsperaCortavel() : acordar_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

EsperaCortavel::~EsperaCortavel() {
    if (acordar_ >= 0) ::close(acordar_);
}

bool EsperaCortavel::esperar(int descritor, std::chrono::milliseconds ate) {
    const int um[1] = {descritor};
    const std::span<const int> lista(um, descritor >= 0 ? 1 : 0);
    return esperar_algum(lista, ate).tipo == FimDaEspera::Tipo::pronto;
}

FimDaEspera EsperaCortavel::esperar_algum(std::span<const int> descritores, std::chrono::milliseconds ate) {
    using relogio = std::chrono::steady_clock;
    using Tipo = FimDaEspera::Tipo;
    // Without the eventfd (out of descriptors) nothing wakes the poll: the
    // cut is looked at between steps of this length instead.
    constexpr std::chrono::milliseconds kPassoSemAcordar{100};
    const auto fim = relogio::now() + ate;
    std::vector<pollfd> fds;
    fds.reserve(descritores.size() + 1);
    for (const int d : descritores) fds.push_back(pollfd{d, POLLIN, 0});
    if (acordar_ >= 0) fds.push_back(pollfd{acordar_, POLLIN, 0});
    for (;;) {
        if (cortada()) return {Tipo::cortada, 0, {}};
        const auto agora = relogio::now();
        if (agora >= fim) return {Tipo::tempo, 0, {}};
        auto resta = std::chrono::ceil<std::chrono::milliseconds>(fim - agora);
        if (acordar_ < 0) resta = std::min(resta, kPassoSemAcordar);
        if (fds.empty()) {
            std::this_thread::sleep_for(resta);
            continue;
        }
        for (auto& f : fds) f.revents = 0;
        const int r = ::poll(fds.data(), fds.size(), static_cast<int>(resta.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return {Tipo::falha, 0, std::strerror(errno)};
        if (r == 0 || cortada()) continue;
        for (std::size_t i = 0; i < descritores.size(); ++i)
            if (fds[i].revents != 0) return {Tipo::pronto, i, {}};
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
