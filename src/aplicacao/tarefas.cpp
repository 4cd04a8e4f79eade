#include "aplicacao/tarefas.hpp"

#include <mutex>

namespace trelvo::aplicacao {

namespace {

// Managed state holds one value per type: the group under a type of its own.
struct TarefasDoApp {
    std::shared_ptr<nucleo::GrupoDeThreads> grupo = std::make_shared<nucleo::GrupoDeThreads>();
};

std::mutex m_criacao;

}  // namespace

std::shared_ptr<nucleo::GrupoDeThreads> tarefas_do_app(casca::Aplicacao& app) {
    std::lock_guard lk(m_criacao);
    if (auto t = app.estado<TarefasDoApp>()) return t->grupo;
    app.gerenciar(std::make_shared<TarefasDoApp>());
    return app.estado<TarefasDoApp>()->grupo;
}

nucleo::Status iniciar_tarefa(casca::Aplicacao& app, std::string nome, std::string origem,
                              std::function<void()> corpo) {
    return tarefas_do_app(app)->iniciar(std::move(nome), std::move(origem), std::move(corpo));
}

void parar_tarefas_do_app(casca::Aplicacao& app) { tarefas_do_app(app)->parar_e_juntar(); }

}  // namespace trelvo::aplicacao
