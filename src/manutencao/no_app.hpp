#pragma once
// Updates and diagnostics on the running application: the updater wired to
// the shell, the update thread, and the services the commands use.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "casca/casca.hpp"
#include "manutencao/comandos.hpp"

namespace trelvo::manutencao {

// What an in-process end-to-end test may put in place of the real thing.
struct OpcoesDaManutencao {
    nucleo::AgenteHttp* agente = nullptr;                           // the updater's requests; null: the shared agent
    std::optional<std::chrono::milliseconds> primeira_verificacao;  // none: the usual wait
};

class ManutencaoDoApp {
public:
    // `app` gives the application while it runs, null once it has ended.
    explicit ManutencaoDoApp(std::function<casca::Aplicacao*()> app, OpcoesDaManutencao opcoes = {});
    ~ManutencaoDoApp();

    // For instalar_comandos, over the application's configuration state.
    ServicosManutencao servicos(std::shared_ptr<aplicacao::EstadoConfig> config);

    // Builds the updater from the context's settings (key, endpoint).
    nucleo::Status registrar_atualizador(const nucleo::Json& config);
    // Puts Atualizacao in the application's managed state and starts the
    // update thread; an error only when the thread can't be started.
    nucleo::Status verificar_atualizacoes();
    // Ends the update thread and waits for it.
    void parar();

private:
    std::function<casca::Aplicacao*()> app_;
    OpcoesDaManutencao opcoes_;
    std::mutex m_;
    std::shared_ptr<Atualizador> atualizador_;
    nucleo::Trabalhador trabalhador_{"atualizacao", "atualizacao"};
};

}  // namespace trelvo::manutencao
