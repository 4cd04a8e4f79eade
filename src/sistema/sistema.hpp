#pragma once
// The system widgets' back end: processor, memory, network, battery,
// temperature, brightness, processes and disks, answering their commands.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "nucleo/despacho/despacho.hpp"
#include "nucleo/relogio.hpp"
#include "plataforma/medidores.hpp"
#include "sistema/discos.hpp"
#include "sistema/medidas.hpp"
#include "sistema/processos.hpp"

namespace trelvo::sistema {

struct LeitoresDoSistema {
    std::shared_ptr<plataforma::LeitorMedidas> medidas;
    std::shared_ptr<plataforma::LeitorBateria> bateria;
    std::shared_ptr<plataforma::PerfilEnergia> perfil;
    std::shared_ptr<plataforma::LeitorTemperatura> temperatura;
    std::shared_ptr<plataforma::ControleBrilho> brilho;
    std::shared_ptr<plataforma::LeitorProcessos> processos;
    std::shared_ptr<plataforma::LeitorDiscos> discos;
};

// The commands' bodies. Reading commands answer a value in every case: what
// escapes a reading is logged and the reply is the empty answer.
class WidgetsDoSistema {
public:
    ~WidgetsDoSistema() { parar_medidas(); }
    WidgetsDoSistema(
        LeitoresDoSistema leitores, nucleo::Relogio& relogio,
        std::function<std::optional<std::filesystem::path>()> caminho_historico = caminho_historico_discos);

    nucleo::Json medidas(bool historico);
    // The window starts or stops following the performance tile's figures
    // (see AcompanhamentoDeMedidas); an error until acompanhar_medidas ran.
    nucleo::Status seguir_medidas(const std::string& rotulo, bool ligar);
    // Starts the worker that samples for the windows that follow, sending
    // through saidas; parar_medidas stops and joins it (also on destruction).
    void acompanhar_medidas(AcompanhamentoDeMedidas::Saidas saidas,
                            std::chrono::milliseconds periodo = AcompanhamentoDeMedidas::kPeriodo);
    void parar_medidas();
    nucleo::Json bateria();
    nucleo::Json temperatura();
    // The level after setting nivel (when given); an error text when setting failed.
    nucleo::Resultado<nucleo::Json> brilho(std::optional<std::uint8_t> nivel);
    nucleo::Json processos();
    nucleo::Json discos();

private:
    LeitoresDoSistema l_;
    AmostradorMedidas medidas_;
    std::mutex m_acompanhamento_;
    std::shared_ptr<AcompanhamentoDeMedidas> acompanhamento_;  // stopped before medidas_ goes
    AmostradorProcessos processos_;
    ServicoDiscos discos_;
};

void instalar_comandos_widgets(nucleo::Despachante& d, std::shared_ptr<WidgetsDoSistema> s);

}  // namespace trelvo::sistema
