#pragma once
// The commands of screen time, quick actions and the small tools.
#include <functional>
#include <memory>

#include "nucleo/despacho/despacho.hpp"
#include "sistema/ferramentas/acao_windows.hpp"
#include "sistema/ferramentas/pequenas.hpp"
#include "sistema/ferramentas/tempo_de_tela.hpp"

namespace trelvo {

struct Ferramentas {
    std::shared_ptr<plataforma::PrimeiroPlano> primeiro_plano;
    std::shared_ptr<plataforma::AcoesDoSistema> acoes;
    std::shared_ptr<plataforma::Inibidor> inibidor;
    std::shared_ptr<plataforma::RegistroCamera> camera;
    std::shared_ptr<TempoDeTela> tempo_de_tela;
    std::shared_ptr<ManterAcordado> acordado;
    std::function<std::optional<std::filesystem::path>()> lixeira = pasta_da_lixeira;
    std::function<std::optional<std::filesystem::path>()> recentes = pasta_de_recentes;
    std::function<Status(const std::filesystem::path&)> abrir;
    std::function<bool()> empacotado = [] { return false; };

    // Stops the sampler (after its last save) and the keep-awake worker
    // (releasing its hold): the exit steps.
    void parar();
};

void instalar_comandos(Despachante& d, std::shared_ptr<Ferramentas> f);

}  // namespace trelvo
