#pragma once
// What the rest of the program uses of the panels and the settings window:
// the service kept in the application's managed state, the spare-window
// builder for the setup step, the settings window for the setup step and the
// tray, and the IPC commands.
#include <atomic>
#include <chrono>
#include <memory>

#include "barra/paineis/painel.hpp"
#include "casca/casca.hpp"

namespace trelvo::nucleo {
class Despachante;
}

namespace trelvo::barra {

// Builds the service and keeps it in the application's managed state (an
// existing one is kept and returned).
std::shared_ptr<ServicoPaineis> instalar_paineis(casca::Aplicacao& app, EstadoDaJanelaDaBarra& barra, OpcoesPaineis op);
// The service of that application; none before instalar_paineis.
std::shared_ptr<ServicoPaineis> paineis_do_app(const casca::Aplicacao& app);

// After the delay, on the main loop's timer, makes sure one hidden spare
// panel window exists. The setup step asks it with 3000 ms.
void preparar_painel_reserva(casca::Aplicacao& app, std::chrono::milliseconds atraso);

// Opens the settings window ("config") or brings it forward; with cidade it
// switches to the city section. Closes the current panel first.
nucleo::Status abrir_janela_config(casca::Aplicacao& app, bool cidade);

// The tray's opening (main thread): opens the settings window and insists,
// every 150 ms for up to 2 s on the main loop's timer, that it comes to the
// front. Clears *abrindo_config (when given) once the last try is over,
// whatever happened.
void abrir_config_com_foco(casca::Aplicacao& app, std::atomic<bool>* abrindo_config = nullptr);

// Installs the bodies of cartao_aberto, painel_abertura, abrir_painel,
// fechar_painel, fechar_olhada, mouse_no_painel, focar_barra, ajustar_painel,
// painel_pronto and abrir_config.
void instalar_comandos_paineis(nucleo::Despachante& d, std::shared_ptr<ServicoPaineis> paineis);

}  // namespace trelvo::barra
