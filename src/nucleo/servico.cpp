#include "nucleo/servico.hpp"

#include <exception>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::nucleo {

Status Servicos::iniciar(std::string nome, std::unique_ptr<Servico> servico) {
    // Started outside the lock: a service may start the ones it brings.
    Status s = Status::sucesso();
    try {
        s = servico->iniciar();
    } catch (const std::exception& e) {
        s = erro(e.what());
    }
    if (!s) return s;
    std::lock_guard lk(m_);
    iniciados_.push_back({std::move(nome), std::move(servico)});
    return s;
}

Status Servicos::iniciar(std::string nome, std::function<Status()> iniciar, std::function<void()> parar) {
    return this->iniciar(std::move(nome), std::make_unique<ServicoDeFuncoes>(std::move(iniciar), std::move(parar)));
}

void Servicos::registrar(std::string nome, std::function<void()> parar) {
    {
        std::lock_guard lk(m_);
        for (const auto& i : iniciados_)
            if (i.nome == nome) return;
    }
    (void)iniciar(std::move(nome), nullptr, std::move(parar));
}

void Servicos::parar_todos() {
    for (;;) {
        Item item;
        {
            std::lock_guard lk(m_);
            if (iniciados_.empty()) return;
            item = std::move(iniciados_.back());
            iniciados_.pop_back();
        }
        // A failing stop is logged and the others still stop.
        executar_protegido(origem_, [&] { item.servico->parar(); });
    }
}

std::vector<std::string> Servicos::em_execucao() const {
    std::lock_guard lk(m_);
    std::vector<std::string> r;
    for (const auto& i : iniciados_) r.push_back(i.nome);
    return r;
}

}  // namespace trelvo::nucleo
