#pragma once
// The fake clock with a hook run while the code under test sleeps, so a test
// can change the world during that sleep or hold it there.
#include <functional>

#include "nucleo/relogio.hpp"

namespace trelvo::sistema::teste {

class RelogioDeTeste final : public nucleo::Relogio {
public:
    std::chrono::system_clock::time_point agora() const override { return base.agora(); }
    std::chrono::steady_clock::time_point monotonico() const override { return base.monotonico(); }
    void dormir(std::chrono::milliseconds ms) override {
        if (ao_dormir) ao_dormir(ms);
        base.avancar(ms);
    }
    bool dormir(std::chrono::milliseconds ms, const nucleo::SinalDeParada& sinal) override {
        if (sinal.parado()) return false;
        dormir(ms);
        return !sinal.parado();
    }
    void avancar(std::chrono::milliseconds ms) { base.avancar(ms); }

    nucleo::RelogioFalso base;
    std::function<void(std::chrono::milliseconds)> ao_dormir;
};

}  // namespace trelvo::sistema::teste
