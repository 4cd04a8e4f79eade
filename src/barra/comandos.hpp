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

// The docked bar and the post to its thread.
struct BarraDocada {
    AmbienteBarra* ambiente = nullptr;
    Postador postar;
};

struct ServicosDaBarra {
    ServicosCores cores;
    ServicosVidro vidro;
    std::shared_ptr<ServicoPaineis> paineis;
    // None while no bar is docked or no application runs: largura_flutuante
    // then answers "barra não encontrada".
    std::function<std::optional<BarraDocada>()> barra_docada;
};

// The bodies of the colour, material and glass commands, the panels' (see
// instalar_comandos_paineis), largura_flutuante and faixa_coberta.
void instalar_comandos(nucleo::Despachante& d, ServicosDaBarra s);

}  // namespace trelvo::barra
