#pragma once
// Every thread of ours is a Trabalhador, held and joined by its owner: what
// escapes its body is caught and logged, and the thread ends quietly.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nucleo/caixa.hpp"
#include "nucleo/parada.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

// A thread as the system holds it. std::thread cannot be given a stack size,
// so the worker and the loose threads are held in this instead: joinable
// until joined or left to the process; destroying a joinable one ends the
// process, as std::thread does.
class Fio {
public:
    Fio() = default;
    Fio(Fio&& o) noexcept : id_(o.id_), ativo_(std::exchange(o.ativo_, false)) {}
    Fio& operator=(Fio&& o) noexcept;
    Fio(const Fio&) = delete;
    Fio& operator=(const Fio&) = delete;
    ~Fio();

    // Starts corpo (named, what escapes it logged under origem) on a stack
    // of at least `pilha` bytes (0: the system's default). Throws
    // std::system_error when the thread cannot be created.
    static Fio iniciar(std::string nome, std::string origem, std::function<void()> corpo, std::size_t pilha = 0);

    bool joinable() const { return ativo_; }
    // The calling thread is this one.
    bool e_o_atual() const;
    void join();
    // Left to end with the process.
    void detach();

private:
    explicit Fio(pthread_t id) : id_(id), ativo_(true) {}
    pthread_t id_{};
    bool ativo_ = false;
};

// Runs corpo, catching and logging (level "erro", the given origin) whatever
// escapes it. Use inside loops that must carry on after one failed turn.
void executar_protegido(const std::string& origem, const std::function<void()>& corpo);

// A plain std::thread, named, what escapes its body logged, for a test that
// joins it itself. The program's threads are the types below.
std::thread iniciar_thread(std::string nome, std::string origem, std::function<void()> corpo);

// One thread and its owner. The body runs once, in its own thread, and
// paces itself with dormir_por, which returns false once the owner stopped
// it. parar (or the destructor) raises the stop, wakes the thread and joins
// it. A body that waits on something other than dormir_por (a descriptor, a
// GLib loop) names in ao_acordar how to cut that wait short. A body that
// needs more stack than the system gives a thread asks for it in `pilha`
// (bytes; 0: the system's default).
class Trabalhador {
public:
    Trabalhador(std::string nome, std::string origem, std::size_t pilha = 0)
        : nome_(std::move(nome)), origem_(std::move(origem)), pilha_(pilha) {}
    Trabalhador(const Trabalhador&) = delete;
    Trabalhador& operator=(const Trabalhador&) = delete;
    ~Trabalhador();

    // Starts the thread. An error when it already started or was stopped
    // (kTrabalhadorParado), or when the thread could not be created.
    Status iniciar(std::function<void()> corpo);
    // Called, from the caller's thread, by acordar and by the first parar while
    // the thread runs; set before iniciar.
    void ao_acordar(std::function<void()> f) { ao_acordar_ = std::move(f); }

    // In the body: sleeps for the time, until acordar or until parar; false
    // once stopped. A wake-up that comes while the body is busy ends the next
    // sleep at once, so none is lost.
    bool dormir_por(std::chrono::milliseconds d) { return sinal_.dormir(d); }
    bool dormir_ate(std::chrono::steady_clock::time_point fim) { return sinal_.dormir_ate(fim); }
    void acordar();
    bool parado() const { return sinal_.parado(); }
    // For the clocks' sleep (Relogio::dormir), which a fake clock drives.
    const SinalDeParada& sinal() const { return sinal_; }

    // Raises the stop, wakes the body and joins the thread. From the body
    // itself it only raises the stop: the owner joins later.
    void parar();
    // The thread was started and not yet joined.
    bool rodando() const;
    // The body was started and has returned (the thread may not be joined yet).
    bool terminou() const;

private:
    friend void abandonar(std::unique_ptr<Trabalhador> t);
    const std::string nome_, origem_;
    const std::size_t pilha_;
    std::function<void()> ao_acordar_;
    SinalDeParada sinal_;
    mutable std::mutex m_;
    Fio thread_;                                   // under m_
    std::shared_ptr<std::atomic<bool>> terminou_;  // under m_; set when the body returned
};

inline constexpr std::string_view kTrabalhadorParado = "o trabalho foi encerrado";

// A thread whose end nobody waits for (a child's reaping, a body stuck
// where no stop reaches): kept by the process and joined once it ended,
// when another thread starts or colher_avulsas runs. False when the thread
// could not be created.
bool iniciar_avulsa(std::string nome, std::string origem, std::function<void()> corpo);
// A worker whose owner gives up waiting for it: its stop is raised, and it
// is kept (its body may still look at it) until its thread ended and is
// joined with the loose ones.
void abandonar(std::unique_ptr<Trabalhador> t);
// Joins the loose threads that ended; how many are still running.
std::size_t colher_avulsas();

// Threads that end together: each is a Trabalhador that sees
// the group's stop signal, and is joined by parar_e_juntar (or the
// destructor) before what it uses goes away. Threads that already ended are
// joined as new ones start, so a long-lived group does not pile them up.
class GrupoDeThreads {
public:
    GrupoDeThreads() = default;
    GrupoDeThreads(const GrupoDeThreads&) = delete;
    GrupoDeThreads& operator=(const GrupoDeThreads&) = delete;
    ~GrupoDeThreads() { parar_e_juntar(); }

    // An error when the group was stopped (kGrupoParado) or no thread could
    // be created.
    Status iniciar(std::string nome, std::string origem, std::function<void()> corpo);
    const SinalDeParada& sinal() const { return sinal_; }
    bool parado() const { return sinal_.parado(); }
    // Raises the signal, refuses new threads and joins every thread. Called
    // from one of the group's own threads, that one is left to end alone.
    void parar_e_juntar();
    // Threads not yet joined.
    std::size_t quantas() const;

private:
    void colher_terminadas();  // m_ held

    SinalDeParada sinal_;
    mutable std::mutex m_;
    std::vector<std::unique_ptr<Trabalhador>> membros_;
};

inline constexpr std::string_view kGrupoParado = "o programa está encerrando";

// One thread that runs the work handed to it, one piece after another in the
// order received. Its thread starts with the first piece.
class FilaSerial {
public:
    FilaSerial(std::string nome, std::string origem)
        : origem_(origem), trabalhador_(std::move(nome), std::move(origem)) {}
    FilaSerial(const FilaSerial&) = delete;
    FilaSerial& operator=(const FilaSerial&) = delete;
    ~FilaSerial() { parar(); }

    // False once stopped, or when the thread could not be created; the
    // caller then still has the work to do.
    bool entregar(std::function<void()> trabalho);
    // Runs what was already handed in, refuses the rest and joins the thread.
    void parar();

private:
    void executar();

    const std::string origem_;
    std::mutex m_;  // the thread's start and the close
    CaixaDeMensagens<std::function<void()>> fila_;
    bool iniciada_ = false;
    Trabalhador trabalhador_;
};

}  // namespace trelvo::nucleo
