#include "nucleo/servico.hpp"

#include <exception>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::nucleo {

void Servicos::adicionar(std::string nome, Servico& s) {
    std::lock_guard lk(m_);
    pendentes_.push_back({std::move(nome), &s});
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
        // Started outside the lock: a service may add the ones it brings.
        Status s = Status::sucesso();
        try {
            s = item.servico->iniciar();
        } catch (const std::exception& e) {
            s = erro(e.what());
        }
        if (!s) {
            ++falhas;
            registrar_log("erro", "servicos", item.nome + ": " + s.erro());
            continue;
        }
        std::lock_guard lk(m_);
        iniciados_.push_back(std::move(item));
    }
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
        executar_protegido("servicos", [&] { item.servico->parar(); });
    }
}

std::vector<std::string> Servicos::em_execucao() const {
    std::lock_guard lk(m_);
    std::vector<std::string> r;
    for (const auto& i : iniciados_) r.push_back(i.nome);
    return r;
}

}  // namespace trelvo::nucleo
