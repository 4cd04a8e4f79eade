#pragma once
// How to wake a worker that sleeps until it is told something changed: its
// owner sets it while the worker runs and clears it before stopping it;
// others call acordar from any thread. A cleared one is never called after
// definir returned.
#include <functional>
#include <mutex>

namespace trelvo::nucleo {

class Despertador {
public:
    void definir(std::function<void()> f) {
        std::lock_guard lk(m_);
        f_ = std::move(f);
    }
    void acordar() {
        std::lock_guard lk(m_);
        if (f_) f_();
    }

private:
    std::mutex m_;  // held while waking
    std::function<void()> f_;
};

}  // namespace trelvo::nucleo
