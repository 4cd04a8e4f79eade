#pragma once
// The bar's IPC commands, installed at once by the composition root: system
// colours and material, the glass, the panels and the settings window, and
// the docked bar's own.
#include <functional>
#include <memory>
#include <optional>

#include "barra/appbar.hpp"
#include "barra/cores.hpp"
#include "barra/paineis/painel.hpp"
#include "barra/vidro.hpp"

namespace trelvo::nucleo {
class Despachante;
}

namespace trelvo::barra {

struct ServicosDaBarra {
    ServicosCores cores;
    ServicosVidro vidro;
    std::shared_ptr<ServicoPaineis> paineis;
    // Runs a closure on the main thread; false when no application runs.
    Postador no_principal;
    // The docked bar's environment, asked on the main thread; none before
    // the bar is docked and after the exit: largura_flutuante then only
    // stores its width, which the first placement applies.
    std::function<AmbienteBarra*()> ambiente_docado;
};

// The bodies of the colour, material and glass commands, the panels' (see
// instalar_comandos_paineis), largura_flutuante and faixa_coberta.
void instalar_comandos(nucleo::Despachante& d, ServicosDaBarra s);

}  // namespace trelvo::barra
