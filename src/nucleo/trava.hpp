#pragma once
// A mutex that remembers that a holder failed while holding it, so that
// commands can answer "poisoned lock: another task failed inside" instead of
// working on half-changed state.
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>

namespace trelvo::nucleo {

inline constexpr std::string_view kTravaEnvenenada = "poisoned lock: another task failed inside";

template <typename T>
class TravaEnvenenavel {
public:
    class Guarda {
    public:
        Guarda(TravaEnvenenavel& t) : t_(&t), lk_(t.m_), excecoes_(std::uncaught_exceptions()) {}
        Guarda(Guarda&&) = default;
        ~Guarda() {
            // Leaving by an exception poisons the state.
            if (t_ && lk_.owns_lock() && std::uncaught_exceptions() > excecoes_) t_->envenenada_ = true;
        }
        T& operator*() { return t_->valor_; }
        T* operator->() { return &t_->valor_; }
        bool envenenada() const { return t_->envenenada_; }
        void envenenar() { t_->envenenada_ = true; }

    private:
        TravaEnvenenavel* t_;
        std::unique_lock<std::mutex> lk_;
        int excecoes_;
    };

    TravaEnvenenavel() = default;
    explicit TravaEnvenenavel(T v) : valor_(std::move(v)) {}

    // Takes the lock; the state is handed over even when poisoned, and the
    // caller decides (most commands refuse, some carry on).
    Guarda travar() { return Guarda(*this); }

    // Only a healthy lock: nullopt when poisoned.
    std::optional<Guarda> travar_saudavel() {
        Guarda g(*this);
        if (g.envenenada()) return std::nullopt;
        return std::optional<Guarda>(std::move(g));
    }

    bool envenenada() const { return envenenada_.load(); }

private:
    std::mutex m_;
    T valor_{};
    std::atomic<bool> envenenada_{false};
};

}  // namespace trelvo::nucleo
