#include "nucleo/despacho/pool.hpp"

namespace trelvo::nucleo {

PoolBloqueante::PoolBloqueante() : PoolBloqueante(Opcoes{}) {}

PoolBloqueante::PoolBloqueante(Opcoes opcoes) : op_(opcoes) {
    if (op_.maximo == 0) op_.maximo = 1;
    if (op_.minimo > op_.maximo) op_.minimo = op_.maximo;
}

PoolBloqueante::~PoolBloqueante() {
    std::list<Membro> todos;
    {
        std::lock_guard lk(m_);
        parando_ = true;
        cv_.notify_all();
        todos.swap(membros_);
    }
    // Each thread runs what was accepted, leaves its loop and is joined.
    for (auto& m : todos) m.t->parar();
}

std::size_t PoolBloqueante::parar(std::chrono::milliseconds limite) {
    std::unique_lock lk(m_);
    parando_ = true;
    cv_.notify_all();
    // A thread leaving its loop notifies; the wait ends when none is left.
    fim_.wait_for(lk, limite, [&] { return vivos_ == 0; });
    recolher_terminados();
    return vivos_;
}

bool PoolBloqueante::iniciar_membro() {
    membros_.push_back({std::make_unique<Trabalhador>("pool-ipc", "ipc")});
    auto eu = std::prev(membros_.end());
    ++vivos_;
    // The failure is logged by the worker.
    if (eu->t->iniciar([this, eu] { laco(eu); })) return true;
    --vivos_;
    membros_.erase(eu);
    return false;
}

void PoolBloqueante::recolher_terminados() {
    // A thread that left its loop takes no lock any more: its worker, gone
    // here, joins it at once.
    std::erase_if(membros_, [](const Membro& m) { return m.terminou; });
}

void PoolBloqueante::juntar_terminados(std::unique_lock<std::mutex>& lk) {
    std::list<Membro> fim;
    for (auto it = membros_.begin(); it != membros_.end();) {
        const auto proximo = std::next(it);
        if (it->terminou) fim.splice(fim.end(), membros_, it);
        it = proximo;
    }
    if (fim.empty()) return;
    lk.unlock();
    for (auto& m : fim) m.t->parar();
    fim.clear();
    lk.lock();
}

bool PoolBloqueante::executar(std::function<void()> tarefa) {
    std::unique_lock lk(m_);
    if (parando_) return false;
    fila_.push_back(std::move(tarefa));
    // Every task in line needs an idle thread of its own. Without a new one
    // the task waits for a busy thread, or is refused when there is none.
    if (fila_.size() > ociosas_ && vivos_ < op_.maximo && !iniciar_membro() && vivos_ == 0) {
        fila_.pop_back();
        return false;
    }
    cv_.notify_one();
    return true;
}

void PoolBloqueante::laco(std::list<Membro>::iterator eu) {
    std::unique_lock lk(m_);
    for (;;) {
        if (!fila_.empty()) {
            auto tarefa = std::move(fila_.front());
            fila_.pop_front();
            lk.unlock();
            executar_protegido("ipc", tarefa);
            tarefa = nullptr;  // the task's captures are released outside the lock
            lk.lock();
            juntar_terminados(lk);
            continue;
        }
        if (parando_) break;
        ++ociosas_;
        const bool acordou = cv_.wait_for(lk, op_.ociosidade, [&] { return parando_ || !fila_.empty(); });
        --ociosas_;
        if (!acordou && vivos_ > op_.minimo) break;
    }
    --vivos_;
    eu->terminou = true;
    fim_.notify_all();
}

std::size_t PoolBloqueante::threads() const {
    std::lock_guard lk(m_);
    return vivos_;
}

std::size_t PoolBloqueante::ociosas() const {
    std::lock_guard lk(m_);
    return ociosas_;
}

}  // namespace trelvo::nucleo
