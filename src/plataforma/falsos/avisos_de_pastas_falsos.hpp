#pragma once
// Folder notices a test gives by hand: avisar() makes the descriptor
// readable, tomar() takes what waits and counts the takes.
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "plataforma/avisos_de_pastas.hpp"

namespace trelvo::plataforma {

class AvisosDePastasFalsos final : public AvisosDePastas {
public:
    AvisosDePastasFalsos() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~AvisosDePastasFalsos() override {
        if (fd_ >= 0) ::close(fd_);
    }
    AvisosDePastasFalsos(const AvisosDePastasFalsos&) = delete;
    AvisosDePastasFalsos& operator=(const AvisosDePastasFalsos&) = delete;

    // A folder changed (any thread).
    void avisar() {
        const std::uint64_t um = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd_, &um, sizeof um);
    }
    int descritor() const override { return fd_; }
    bool tomar() override {
        std::uint64_t v = 0;
        const bool havia = ::read(fd_, &v, sizeof v) == static_cast<ssize_t>(sizeof v) && v > 0;
        if (havia) ++tomadas;
        return havia;
    }
    std::atomic<int> tomadas{0};

private:
    int fd_;
};

}  // namespace trelvo::plataforma
