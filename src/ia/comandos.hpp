#pragma once
// The AI usage commands: ia_uso, ia_reinicios_semanais, ia_claude_ligar and
// ia_claude_desligar, installed on the dispatcher from here.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ia/instalacao.hpp"
#include "ia/uso.hpp"
#include "nucleo/json.hpp"

namespace trelvo::nucleo {
class Despachante;
}

namespace trelvo::ia {

struct OpcoesComandosIa {
    DependenciasUsoIa uso;
    // To every window; failures are the emitter's.
    std::function<void(std::string evento, nucleo::Json payload)> emitir;
    // The running executable (beside it lies the status-line program).
    std::function<nucleo::Resultado<std::filesystem::path>()> executavel;
};

// What the running program keeps of the subsystem: the usage state and the
// start-up refresh of the status-line copy.
class ModuloIa {
public:
    explicit ModuloIa(OpcoesComandosIa op);
    ServicoUsoIa& uso() { return uso_; }
    LocaisInstalacao locais() const;
    // Runs the refresh; blocking (file copies), so the set-up starts it on a thread.
    void atualizar_linha_instalada() const;
    void emitir(std::string evento, nucleo::Json payload) const;

private:
    OpcoesComandosIa op_;
    ServicoUsoIa uso_;
};

std::shared_ptr<ModuloIa> instalar_comandos(nucleo::Despachante& d, OpcoesComandosIa op);

}  // namespace trelvo::ia
