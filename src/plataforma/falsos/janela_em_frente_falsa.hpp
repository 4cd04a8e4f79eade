#pragma once
// The window in front for tests: a fixed answer or a script of answers. A wait for a change
// returns at once: true while scripted answers remain, false (as a display gone) after them,
// so a follower run on the test's thread ends.
#include <atomic>
#include <chrono>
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
    bool nenhuma_e_a_area_de_trabalho() override { return nenhuma_e_a_area.load(); }
    bool esperar_troca(std::chrono::milliseconds) override {
        std::lock_guard lk(m_);
        ++esperas_;
        return !roteiro_.empty();
    }
    int esperas() {
        std::lock_guard lk(m_);
        return esperas_;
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

    std::atomic<bool> nenhuma_e_a_area{false};

private:
    std::mutex m_;
    int esperas_ = 0;
    nucleo::IdJanela atual_ = 0;
    std::deque<nucleo::IdJanela> roteiro_;
};

}  // namespace trelvo::plataforma
