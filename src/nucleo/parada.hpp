#pragma once
// A stop request that threads see at once, also while they sleep.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace trelvo::nucleo {

class SinalDeParada {
public:
    void parar() {
        {
            std::lock_guard lk(m_);
            parado_.store(true);
        }
        cv_.notify_all();
    }
    bool parado() const { return parado_.load(); }
    // Sleeps for the time or until parar; true when the whole time passed.
    bool dormir(std::chrono::milliseconds tempo) const {
        std::unique_lock lk(m_);
        return !cv_.wait_for(lk, tempo, [this] { return parado_.load(); });
    }

private:
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    std::atomic<bool> parado_{false};
};

}  // namespace trelvo::nucleo
