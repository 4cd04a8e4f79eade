#pragma once
// The keyboard-hook thread's own message queue (stop, reinstall) and the
// record through which the exit stops it. A thread is reached by the id it
// announced; once it ends, posting to that id fails.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "nucleo/caixa.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/trava.hpp"

namespace trelvo::plataforma {
class GanchoTeclado;
}

namespace trelvo::aplicacao {

enum class MensagemGancho { parar, reinstalar };

// One thread's queue, registered under a fresh id while it lives.
class FilaDoGancho {
public:
    FilaDoGancho();
    ~FilaDoGancho();  // unregisters: later posts to the id fail
    FilaDoGancho(const FilaDoGancho&) = delete;
    FilaDoGancho& operator=(const FilaDoGancho&) = delete;

    std::uint32_t id() const { return id_; }
    // Blocks until a message arrives.
    MensagemGancho receber();
    // A message when one is waiting.
    std::optional<MensagemGancho> tentar_receber();
    // Unregisters early (posts fail from now on) while the thread goes on.
    void fechar();
    // Called after each message is queued, on the posting thread: wakes a
    // thread that waits elsewhere than in receber.
    void ao_entregar(std::function<void()> f);

private:
    friend bool postar_ao_gancho(std::uint32_t, MensagemGancho);
    bool entregar(MensagemGancho m);
    std::uint32_t id_;
    // Never closed: a post reaches it only through the table, which fechar leaves.
    nucleo::CaixaDeMensagens<MensagemGancho> mensagens_;
    std::mutex m_;  // ao_entregar_
    std::function<void()> ao_entregar_;
};

// Posts to the thread that announced this id; false when no such thread
// listens any more.
bool postar_ao_gancho(std::uint32_t id, MensagemGancho m);

// The hook thread's record: its id and its worker.
struct RegistroGancho {
    std::uint32_t id = 0;
    std::unique_ptr<nucleo::Trabalhador> trabalhador;
};
using RegistroDoGancho = nucleo::TravaEnvenenavel<std::optional<RegistroGancho>>;

// The process's record.
RegistroDoGancho& registro_do_gancho();

// A thread body: sends its id once on the promise (when it never does, the
// start gives up), then serves its queue.
using CorpoDoGancho = std::function<void(std::promise<std::uint32_t>)>;

// Starts the thread, waits without a time limit for its id and stores the
// record, dropping an earlier one. False when it ended without an id
// (nothing stored). Throws std::system_error when no thread can be created.
bool iniciar_thread_do_gancho(RegistroDoGancho& registro, CorpoDoGancho corpo);

// The exit's step: takes the record out; a thread that has ended is joined;
// otherwise it is asked to stop and joined, or, when the post is refused, an
// "aviso" is logged and it is left to the loose threads (nucleo::abandonar).
void parar_thread_do_gancho(RegistroDoGancho& registro);

// The hook thread's body: queue, id, hook; "parar" removes the hook and
// ends, "reinstalar" installs it again. A refused hook is logged once.
void executar_gancho_teclado(std::promise<std::uint32_t> id, plataforma::GanchoTeclado& gancho);

}  // namespace trelvo::aplicacao
