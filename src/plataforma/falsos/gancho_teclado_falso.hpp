#pragma once
// A keyboard hook for tests that counts its installs and removals, can
// refuse to install, and delivers scripted events to the procedure it was
// given; a keyboard whose keys are set by the test.
#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "plataforma/gancho_teclado.hpp"

namespace trelvo::plataforma {

class GanchoTecladoFalso final : public GanchoTeclado {
public:
    GanchoTecladoFalso() = default;
    explicit GanchoTecladoFalso(ProcedimentoGancho p) : procedimento_(std::move(p)) {}
    // Successful installs, removals by remover(), every install asked for.
    std::atomic<int> instalado{0}, removido{0}, tentativas{0};
    std::atomic<bool> recusar{false};
    std::atomic<bool> ativo{false};  // a hook is in force
    bool instalar(std::string& erro) override {
        tentativas++;
        if (recusar) {
            erro = "gancho recusado";
            return false;
        }
        instalado++;
        ativo = true;  // a hook in force is replaced by the new one
        return true;
    }
    void remover() override {
        // Counted last: whoever waits on the count may drop this object.
        ativo = false;
        removido++;
    }
    // As the system would deliver it; false when no hook is installed.
    bool entregar(const EventoTeclado& e) { return procedimento_ && ativo && procedimento_(e); }

private:
    ProcedimentoGancho procedimento_;
};

class TecladoFalso final : public Teclado {
public:
    std::uint32_t inseridos = 2;  // what the system takes of the masking keystroke
    std::atomic<int> injecoes{0};
    bool tecla_baixa(SimboloDeTecla tecla) override {
        std::lock_guard lk(m_);
        return baixas_.count(tecla) != 0;
    }
    std::uint32_t injetar_tecla_neutra() override {
        injecoes++;
        return inseridos;
    }
    void apertar(SimboloDeTecla tecla, bool baixa) {
        std::lock_guard lk(m_);
        if (baixa) baixas_.insert(tecla);
        else baixas_.erase(tecla);
    }

private:
    std::mutex m_;
    std::set<SimboloDeTecla> baixas_;
};

}  // namespace trelvo::plataforma
