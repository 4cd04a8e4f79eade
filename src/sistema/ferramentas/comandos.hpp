#pragma once
// The commands of screen time, quick actions and the small tools.
#include <functional>
#include <memory>

#include "nucleo/despacho/despacho.hpp"
#include "sistema/ferramentas/acoes_rapidas.hpp"
#include "sistema/ferramentas/pequenas.hpp"
#include "sistema/ferramentas/tempo_de_tela.hpp"

namespace trelvo::sistema {

struct Ferramentas {
    std::shared_ptr<plataforma::PrimeiroPlano> primeiro_plano;
    std::shared_ptr<plataforma::AcoesDoSistema> acoes;
    std::shared_ptr<plataforma::Inibidor> inibidor;
    std::shared_ptr<plataforma::RegistroCamera> camera;
    std::shared_ptr<TempoDeTela> tempo_de_tela;
    std::shared_ptr<ManterAcordado> acordado;
    // Every Trash folder of the user (the home one, those of other volumes).
    std::function<std::vector<std::filesystem::path>()> lixeiras = [] {
        std::vector<std::filesystem::path> r;
        if (auto p = pasta_da_lixeira()) r.push_back(*p);
        return r;
    };
    // The desktop's recently-used files; none when there is no list to read.
    std::function<std::optional<std::vector<plataforma::ArquivoRecente>>()> recentes = [] {
        return std::optional<std::vector<plataforma::ArquivoRecente>>();
    };
    std::function<nucleo::Status(const std::filesystem::path&)> abrir;
    std::function<bool()> empacotado = [] { return false; };

    // Stops the sampler (after its last save) and the keep-awake worker
    // (releasing its hold): the exit steps.
    void parar();
};

void instalar_comandos_ferramentas(nucleo::Despachante& d, std::shared_ptr<Ferramentas> f);

}  // namespace trelvo::sistema
