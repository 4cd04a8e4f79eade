#include "nucleo/despacho/pool.hpp"

#include "nucleo/thread.hpp"

namespace trelvo::nucleo {

PoolBloqueante::PoolBloqueante() : PoolBloqueante(Opcoes{}) {}

PoolBloqueante::PoolBloqueante(Opcoes opcoes) : op_(opcoes) {
    if (op_.maximo == 0) op_.maximo = 1;
    if (op_.minimo > op_.maximo) op_.minimo = op_.maximo;
}

PoolBloqueante::~PoolBloqueante() {
    std::list<Trabalhador> todos;
    {
        std::lock_guard lk(m_);
        parando_ = true;
        cv_.notify_all();
        todos.swap(trabalhadores_);
    }
    for (auto& w : todos)
        if (w.t.joinable()) w.t.join();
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

void PoolBloqueante::iniciar_trabalhador() {
    trabalhadores_.emplace_back();
    auto eu = std::prev(trabalhadores_.end());
    ++vivos_;
    try {
        eu->t = iniciar_thread("pool-ipc", "ipc", [this, eu] { laco(eu); });
    } catch (...) {
        --vivos_;
        trabalhadores_.erase(eu);
        throw;
    }
}

void PoolBloqueante::recolher_terminados() {
    for (auto it = trabalhadores_.begin(); it != trabalhadores_.end();) {
        if (it->terminou) {
            // The thread has left its loop and takes no lock any more.
            if (it->t.joinable()) it->t.join();
            it = trabalhadores_.erase(it);
        } else {
            ++it;
        }
    }
}

void PoolBloqueante::juntar_terminados(std::unique_lock<std::mutex>& lk) {
    std::list<Trabalhador> fim;
    for (auto it = trabalhadores_.begin(); it != trabalhadores_.end();) {
        const auto proximo = std::next(it);
        if (it->terminou) fim.splice(fim.end(), trabalhadores_, it);
        it = proximo;
    }
    if (fim.empty()) return;
    lk.unlock();
    for (auto& w : fim)
        if (w.t.joinable()) w.t.join();
    lk.lock();
}

bool PoolBloqueante::executar(std::function<void()> tarefa) {
    std::unique_lock lk(m_);
    if (parando_) return false;
    fila_.push_back(std::move(tarefa));
    // Every task in line needs an idle thread of its own.
    if (fila_.size() > ociosas_ && vivos_ < op_.maximo) {
        try {
            iniciar_trabalhador();
        } catch (...) {
            // No new thread: the task waits for a busy one (or fails if none exists).
            if (vivos_ == 0) {
                fila_.pop_back();
                return false;
            }
        }
    }
    cv_.notify_one();
    return true;
}

void PoolBloqueante::laco(std::list<Trabalhador>::iterator eu) {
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
