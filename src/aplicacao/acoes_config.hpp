#pragma once
// What the setup step and the tray ask of the panels and the settings window.
// The panels install the real actions; until then a stand-in answers
// "indisponivel" (logged once).
#include <atomic>
#include <chrono>
#include <memory>

#include "casca/casca.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::aplicacao {

class AcoesDeConfig {
public:
    virtual ~AcoesDeConfig() = default;
    // After the delay, on the main loop's timer, makes sure a hidden spare panel exists.
    virtual void preparar_painel_reserva(casca::Aplicacao& app, std::chrono::milliseconds atraso) = 0;
    // Opens the settings window or brings it forward (at the city tab when asked).
    virtual nucleo::Status abrir_janela_config(casca::Aplicacao& app, bool cidade) = 0;
    // Main thread: opens the settings window and brings it to the front,
    // trying again on the main loop's timer; clears abrindo_config() once
    // the last try is over, whatever happened.
    virtual void abrir_config_com_foco(casca::Aplicacao& app) = 0;
};

inline constexpr std::string_view kIndisponivel = "indisponivel";

class AcoesDeConfigAusentes final : public AcoesDeConfig {
public:
    void preparar_painel_reserva(casca::Aplicacao&, std::chrono::milliseconds) override;
    nucleo::Status abrir_janela_config(casca::Aplicacao&, bool) override;
    void abrir_config_com_foco(casca::Aplicacao&) override;
};

// The process's actions: the installed ones, else the stand-in.
std::shared_ptr<AcoesDeConfig> acoes_de_config();
void definir_acoes_de_config(std::shared_ptr<AcoesDeConfig> acoes);

// Set while an opening of the settings window started from the tray runs.
std::atomic<bool>& abrindo_config();

}  // namespace trelvo::aplicacao
