#include "barra/barra_windows/reaplicar.hpp"

#include "nucleo/trava.hpp"

namespace trelvo::barra {

void reaplicar_barra_windows(const casca::Aplicacao& app, BarraWindows& barra) {
    auto estado = app.estado<nucleo::TravaEnvenenavel<nucleo::Configuracao>>();
    if (!estado) return;
    nucleo::ModoBarraWindows modo;
    {
        auto g = estado->travar_saudavel();
        if (!g) return;
        modo = modo_efetivo((*g)->consentimentoRespondido, (*g)->barraWindows);
    }
    barra.aplicar(modo);
}

void reaplicar_barra_windows(const casca::Aplicacao& app) { reaplicar_barra_windows(app, barra_windows()); }

}  // namespace trelvo::barra
