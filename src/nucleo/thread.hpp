#pragma once
// Every thread of ours starts through iniciar_thread: what escapes its body
// is caught and logged, and the thread ends quietly.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nucleo/parada.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

// Runs corpo, catching and logging (level "erro", the given origin) whatever
// escapes it. Use inside loops that must carry on after one failed turn.
void executar_protegido(const std::string& origem, const std::function<void()>& corpo);

std::thread iniciar_thread(std::string nome, std::string origem, std::function<void()> corpo);

// Threads that end together: each is started through iniciar_thread, sees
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
    struct Membro {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> terminou;
    };
    void colher_terminadas();  // m_ held

    SinalDeParada sinal_;
    mutable std::mutex m_;
    std::vector<Membro> membros_;
};

inline constexpr std::string_view kGrupoParado = "o programa está encerrando";

// One thread that runs the work handed to it, one piece after another in the
// order received. Its thread starts with the first piece.
class FilaSerial {
public:
    FilaSerial(std::string nome, std::string origem) : nome_(std::move(nome)), origem_(std::move(origem)) {}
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

    const std::string nome_, origem_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> fila_;
    bool parada_ = false;
    std::thread thread_;
};

}  // namespace trelvo::nucleo
