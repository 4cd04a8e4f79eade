#pragma once
// The window in front for tests: a fixed answer or a script of answers.
#include <cstdint>
#include <deque>
#include <mutex>

#include "plataforma/janela_em_frente.hpp"

namespace trelvo::plataforma {

class JanelaEmFrenteFalsa final : public JanelaEmFrente {
public:
    nucleo::IdJanela em_frente() override {
        std::lock_guard lk(m_);
        if (!roteiro_.empty()) {
            auto v = roteiro_.front();
            roteiro_.pop_front();
            atual_ = v;
        }
        return atual_;
    }
    void definir(nucleo::IdJanela id) {
        std::lock_guard lk(m_);
        roteiro_.clear();
        atual_ = id;
    }
    // One answer per later question; the last one stays.
    void roteiro(std::deque<nucleo::IdJanela> r) {
        std::lock_guard lk(m_);
        roteiro_ = std::move(r);
    }

private:
    std::mutex m_;
    nucleo::IdJanela atual_ = 0;
    std::deque<nucleo::IdJanela> roteiro_;
};

}  // namespace trelvo::plataforma
