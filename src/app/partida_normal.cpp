#include "app/partida_normal.hpp"

#include <cstdio>
#include <exception>

#include "app/gancho_fatal.hpp"
#include "nucleo/alocador.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::app {

bool executar_com_pilha(std::size_t bytes, std::function<void()> f) {
    nucleo::Trabalhador contexto("contexto", "app", bytes);
    if (!contexto.iniciar(std::move(f))) return false;
    // The body never sleeps on the worker: the stop only joins it.
    contexto.parar();
    return true;
}

int partida_normal(const PecasDaPartida& p) {
    // Before any thread of the program: each panel's short tasks would
    // otherwise leave an arena behind, with what it freed.
    nucleo::limitar_arenas_do_alocador();
    auto fatal = [&](const std::string& descricao) {
        if (p.falha_fatal) p.falha_fatal(descricao);
        else encerrar_por_falha_fatal(descricao);
    };
    const nucleo::Configuracao config = p.carregar_config ? p.carregar_config() : nucleo::config_padrao();

    std::optional<nucleo::Resultado<casca::Contexto>> contexto;
    const bool criada = executar_com_pilha(kPilhaDoContexto, [&] {
        try {
            if (p.gerar_contexto) contexto.emplace(p.gerar_contexto());
            else contexto.emplace(nucleo::erro("contexto da aplicação indisponível"));
        } catch (const std::exception& e) {
            contexto.emplace(nucleo::erro(std::string("falha ao gerar o contexto: ") + e.what()));
        } catch (...) {
            contexto.emplace(nucleo::erro("falha ao gerar o contexto"));
        }
    });
    if (!criada) {
        fatal("não foi possível criar a thread do contexto");
        return kCodigoFalhaFatal;
    }
    if (!contexto->ok()) {
        std::fprintf(stderr, "trelvo: erro ao gerar o contexto da aplicação: %s\n", contexto->erro().c_str());
        return kCodigoFalhaFatal;
    }

    casca::Construcao c;
    c.contexto = std::move(contexto->valor());
    if (p.fundo_inicial) c.fundo_inicial = p.fundo_inicial(config);
    auto gerenciada = std::make_shared<ConfigGerenciada>(config);
    if (p.despachante) c.ao_comando = p.despachante(gerenciada);
    c.gerenciar(gerenciada);
    auto configurar = p.configurar_app;
    c.configurar = [configurar, config](casca::Aplicacao& app) -> nucleo::Status {
        if (!configurar) return nucleo::Status::sucesso();
        return configurar(app, config);
    };
    if (!p.construir) {
        fatal("erro ao iniciar a Trelvo: casca da área de trabalho indisponível");
        return kCodigoFalhaFatal;
    }
    auto app = p.construir(std::move(c));
    if (!app || !app.valor()) {
        fatal("erro ao iniciar a Trelvo: " + (app ? std::string("aplicação vazia") : app.erro()));
        return kCodigoFalhaFatal;
    }
    return app.valor()->executar(p.limpar_ao_sair);
}

}  // namespace trelvo::app
