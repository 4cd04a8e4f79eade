#pragma once
// The commands of updates and diagnostics, installed from one call.
#include <functional>
#include <memory>
#include <string_view>

#include "aplicacao/servicos.hpp"
#include "manutencao/atualizacao.hpp"
#include "manutencao/diagnostico.hpp"
#include "manutencao/suporte.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "plataforma/gerenciador_de_arquivos.hpp"

namespace trelvo::manutencao {

struct ServicosManutencao {
    std::shared_ptr<aplicacao::EstadoConfig> config;
    // Updates; both null while the updater is not wired.
    std::function<std::shared_ptr<Atualizacao>()> atualizacao;
    std::function<std::shared_ptr<Atualizador>()> atualizador;
    std::function<bool()> tela_cheia;
    std::function<void()> reaplicar_barra_windows;
    // Support.
    FontesDoDiagnostico fontes;
    EnderecosDeSuporte enderecos;
    std::shared_ptr<plataforma::GerenciadorDeArquivos> gerenciador;
    std::function<nucleo::Status(std::string_view)> abrir;  // addresses with the default handler
};

void instalar_comandos(nucleo::Despachante& d, ServicosManutencao s);

}  // namespace trelvo::manutencao
