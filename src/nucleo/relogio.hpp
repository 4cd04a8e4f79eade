#pragma once
// Injectable time: every decision that depends on time asks a Relogio, so
// tests drive it with RelogioFalso instead of sleeping.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "nucleo/parada.hpp"

namespace trelvo::nucleo {

class Relogio {
public:
    virtual ~Relogio() = default;
    // Wall clock (UTC), for files and logs.
    virtual std::chrono::system_clock::time_point agora() const = 0;
    // Monotonic clock, for intervals and timeouts.
    virtual std::chrono::steady_clock::time_point monotonico() const = 0;
    virtual void dormir(std::chrono::milliseconds ms) = 0;
    // The same, cut short by the stop signal; true when the whole time passed.
    virtual bool dormir(std::chrono::milliseconds ms, const SinalDeParada& sinal) = 0;
};

class RelogioSistema final : public Relogio {
public:
    std::chrono::system_clock::time_point agora() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point monotonico() const override { return std::chrono::steady_clock::now(); }
    void dormir(std::chrono::milliseconds ms) override;
    bool dormir(std::chrono::milliseconds ms, const SinalDeParada& sinal) override { return sinal.dormir(ms); }
};

// The process's clock; tests may swap it for a fake before starting threads.
Relogio& relogio_padrao();

// Seconds since 1970 in UTC, a clock before 1970 giving 0.
std::uint64_t agora_unix_segundos();
std::uint64_t unix_segundos(std::chrono::system_clock::time_point t);
// Milliseconds since 1970 in UTC, likewise never negative.
std::int64_t unix_milissegundos(std::chrono::system_clock::time_point t);

class RelogioFalso final : public Relogio {
public:
    explicit RelogioFalso(std::chrono::system_clock::time_point inicio = std::chrono::system_clock::time_point{})
        : parede_(inicio) {}
    std::chrono::system_clock::time_point agora() const override {
        std::lock_guard lk(m_);
        return parede_;
    }
    std::chrono::steady_clock::time_point monotonico() const override {
        std::lock_guard lk(m_);
        return std::chrono::steady_clock::time_point{} + decorrido_;
    }
    // Sleeping advances the fake clock at once.
    void dormir(std::chrono::milliseconds ms) override { avancar(ms); }
    bool dormir(std::chrono::milliseconds ms, const SinalDeParada& sinal) override {
        if (sinal.parado()) return false;
        avancar(ms);
        return !sinal.parado();
    }
    void avancar(std::chrono::milliseconds ms) {
        std::lock_guard lk(m_);
        parede_ += ms;
        decorrido_ += ms;
    }
    void definir_parede(std::chrono::system_clock::time_point t) {
        std::lock_guard lk(m_);
        parede_ = t;
    }

private:
    mutable std::mutex m_;
    std::chrono::system_clock::time_point parede_;
    std::chrono::nanoseconds decorrido_{0};
};

}  // namespace trelvo::nucleo
