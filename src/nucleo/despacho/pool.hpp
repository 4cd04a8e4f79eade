#pragma once
// The blocking-work pool of async commands. A network command may block for
// many seconds waiting on a shared lock, so the pool starts a new thread
// whenever no idle one can take a task, instead of queueing it behind the
// blocked ones. Extra threads end after a while without work.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include "nucleo/thread.hpp"

namespace trelvo::nucleo {

class PoolBloqueante {
public:
    struct Opcoes {
        std::size_t minimo = 2;                       // threads kept even when idle
        std::size_t maximo = 128;                     // beyond this, tasks wait in line
        std::chrono::milliseconds ociosidade{10000};  // idle time after which an extra thread ends
    };

    PoolBloqueante();
    explicit PoolBloqueante(Opcoes opcoes);
    // Runs the tasks already accepted, then joins every thread.
    ~PoolBloqueante();
    PoolBloqueante(const PoolBloqueante&) = delete;
    PoolBloqueante& operator=(const PoolBloqueante&) = delete;

    // Accepts a task; false once the pool is stopping. What escapes a task is
    // logged and the thread carries on.
    bool executar(std::function<void()> tarefa);

    // The program's exit: takes no more tasks, lets the threads run what was
    // accepted and joins each one that ends within `limite`. Returns how many
    // were still running then; those keep going unjoined (a sign-in waiting
    // for the browser must not hold the exit) and the destructor joins them.
    std::size_t parar(std::chrono::milliseconds limite);

    std::size_t threads() const;
    std::size_t ociosas() const;

private:
    // One thread of the pool: its worker, and whether it left its loop.
    struct Membro {
        std::unique_ptr<Trabalhador> t;
        bool terminou = false;  // under m_
    };
    void laco(std::list<Membro>::iterator eu);
    bool iniciar_membro();       // with m_ held; false when no thread could be created
    void recolher_terminados();  // with m_ held
    // Joins the threads that left their loop with m_ released: a worker does
    // it between tasks, so whoever hands a task in (the main thread) never
    // waits for a thread's end.
    void juntar_terminados(std::unique_lock<std::mutex>& lk);

    Opcoes op_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable fim_;  // a thread left its loop
    std::deque<std::function<void()>> fila_;
    std::list<Membro> membros_;
    std::size_t vivos_ = 0;
    std::size_t ociosas_ = 0;
    bool parando_ = false;
};

}  // namespace trelvo::nucleo
