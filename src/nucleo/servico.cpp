#include "nucleo/servico.hpp"

#include <exception>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::nucleo {

void Servicos::adicionar(std::string nome, Servico& s) {
    std::lock_guard lk(m_);
    pendentes_.push_back({std::move(nome), &s});
}

Status Servicos::iniciar_item(Item item) {
    // Started outside the lock: a service may add the ones it brings.
    Status s = Status::sucesso();
    try {
        s = item.servico->iniciar();
    } catch (const std::exception& e) {
        s = erro(e.what());
    }
    if (!s) return s;
    std::lock_guard lk(m_);
    iniciados_.push_back(std::move(item));
    return s;
}

std::size_t Servicos::iniciar_todos() {
    std::size_t falhas = 0;
    for (;;) {
        Item item;
        {
            std::lock_guard lk(m_);
            if (pendentes_.empty()) return falhas;
            item = std::move(pendentes_.front());
            pendentes_.erase(pendentes_.begin());
        }
        const std::string nome = item.nome;
        if (auto s = iniciar_item(std::move(item)); !s) {
            ++falhas;
            registrar_log("erro", origem_, nome + ": " + s.erro());
        }
    }
}

Status Servicos::iniciar(std::string nome, std::function<Status()> iniciar, std::function<void()> parar) {
    auto proprio = std::make_shared<ServicoDeFuncoes>(std::move(iniciar), std::move(parar));
    Servico* s = proprio.get();
    return iniciar_item({std::move(nome), s, std::move(proprio)});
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
            pendentes_.clear();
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
