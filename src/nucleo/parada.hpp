#pragma once
// A stop request that threads see at once, also while they sleep, and a
// wake-up that cuts one sleep short.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace trelvo::nucleo {

class SinalDeParada {
public:
    static constexpr std::chrono::milliseconds kUmAno{365LL * 24 * 3600 * 1000};

    // True for the call that raised it.
    bool parar() {
        bool antes = false;
        {
            std::lock_guard lk(m_);
            antes = parado_.exchange(true);
        }
        cv_.notify_all();
        return !antes;
    }
    // Ends the sleep under way (or the next one, when none is) early; meant
    // for a signal with one sleeper (a worker's).
    void acordar() {
        {
            std::lock_guard lk(m_);
            ++despertares_;
        }
        cv_.notify_all();
    }
    bool parado() const { return parado_.load(); }
    // Sleeps for the time, until acordar or until parar; false once stopped.
    bool dormir(std::chrono::milliseconds tempo) const {
        // A year stands for "no limit" without overflowing the clock.
        return dormir_ate(std::chrono::steady_clock::now() + std::min<std::chrono::milliseconds>(tempo, kUmAno));
    }
    bool dormir_ate(std::chrono::steady_clock::time_point fim) const {
        std::unique_lock lk(m_);
        cv_.wait_until(lk, fim, [this] { return parado_.load() || despertares_ != vistos_; });
        vistos_ = despertares_;
        return !parado_.load();
    }

private:
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    std::atomic<bool> parado_{false};
    std::uint64_t despertares_ = 0;     // under m_
    mutable std::uint64_t vistos_ = 0;  // under m_
};

}  // namespace trelvo::nucleo
