#pragma once
// The hook as the program runs it: the process's hook state, the procedure
// the platform's hook calls, and the hook wrapped so that its installations
// reach the observer as records.
#include <cstdint>
#include <functional>
#include <memory>

#include "janelas/gancho.hpp"
#include "plataforma/gancho_teclado.hpp"

namespace trelvo::janelas {

EstadoGancho& estado_do_gancho();

// The monotonic clock in milliseconds (wrapping at 32 bits), on the same base
// as the key events' times.
std::uint32_t milissegundos_monotonicos();
// The monotonic clock in nanoseconds, for the hook's and the observer's delays.
std::int64_t nanossegundos_monotonicos();

// The tracked keys down now, from the keyboard's own state.
std::uint32_t estado_das_teclas(plataforma::Teclado& teclado);
// 0x1 left, 0x2 right Super key down now.
std::uint8_t teclas_super(plataforma::Teclado& teclado);

plataforma::ProcedimentoGancho procedimento_do_gancho(EstadoGancho& g, AmbienteGancho amb);

// The first successful installation records Instalado; every later one is a
// reinstallation: the key state is read again and a Reinstalacao recorded.
class GanchoComRegistros final : public plataforma::GanchoTeclado {
public:
    GanchoComRegistros(EstadoGancho& g, std::unique_ptr<plataforma::GanchoTeclado> base, plataforma::Teclado& teclado)
        : g_(g), base_(std::move(base)), teclado_(teclado) {}
    bool instalar(std::string& erro) override;
    void remover() override;
    bool bombeia() const override { return base_->bombeia(); }
    void bombear(std::chrono::milliseconds ate) override { base_->bombear(ate); }
    void acordar() override { base_->acordar(); }

private:
    EstadoGancho& g_;
    std::unique_ptr<plataforma::GanchoTeclado> base_;
    plataforma::Teclado& teclado_;
    bool ja_instalou_ = false;
    bool instalado_ = false;
};

}  // namespace trelvo::janelas
