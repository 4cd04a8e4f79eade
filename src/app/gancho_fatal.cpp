#include "app/gancho_fatal.hpp"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "barra/barra_windows/barra_windows.hpp"
#include "nucleo/log.hpp"

namespace trelvo::app {

namespace {

std::mutex m_passos;
std::vector<std::function<void()>> passos;
std::atomic<bool> limpeza_feita{false};

void escrever_erro_padrao(const std::string& texto) {
    const std::string linha = texto + "\n";
    ssize_t r = ::write(STDERR_FILENO, linha.data(), linha.size());
    (void)r;
}

std::string descrever_excecao_atual() {
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            return std::string("exceção não tratada: ") + x.what();
        } catch (...) {
            return "exceção não tratada de tipo desconhecido";
        }
    }
    return "std::terminate chamado";
}

// A fault raised inside the allocator (a heap found corrupt) leaves its lock
// held, and what follows allocates: should the cleanup block, the alarm ends
// the process, and the guardian, seeing the bar gone, gives the taskbar back.
// Only async-signal-safe calls here.
void armar_fim_da_limpeza() {
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    ::sigaction(SIGALRM, &padrao, nullptr);
    ::alarm(kSegundosDaLimpezaFatal);
}

void ao_terminar() { encerrar_por_falha_fatal(descrever_excecao_atual()); }

void ao_sinal(int sinal) {
    // Best effort: the taskbar matters more than strict signal safety, and a
    // second fault inside lands back here and ends at once.
    static std::atomic<bool> dentro{false};
    if (dentro.exchange(true)) ::_exit(kCodigoFalhaFatal);
    armar_fim_da_limpeza();
    // Where it happened, for the report: written straight to stderr, no allocation.
    void* quadros[64];
    const int n = ::backtrace(quadros, 64);
    ::backtrace_symbols_fd(quadros, n, STDERR_FILENO);
    encerrar_por_falha_fatal(std::string("sinal fatal ") + std::to_string(sinal) + " (" + ::strsignal(sinal) + ")");
}

}  // namespace

void adicionar_limpeza_fatal(std::function<void()> passo) {
    std::lock_guard lk(m_passos);
    passos.push_back(std::move(passo));
}

void executar_limpeza_fatal() {
    if (limpeza_feita.exchange(true)) return;
    std::vector<std::function<void()>> copia;
    {
        // The failing thread may hold this lock: then the extra steps are skipped.
        std::unique_lock lk(m_passos, std::try_to_lock);
        if (lk.owns_lock()) copia = passos;
    }
    for (auto& p : copia) {
        try {
            p();
        } catch (...) {}
    }
    try {
        barra::barra_windows().restaurar_no_panico();
    } catch (...) {}
}

void encerrar_por_falha_fatal(const std::string& descricao) {
    armar_fim_da_limpeza();
    escrever_erro_padrao("trelvo: " + descricao);
    nucleo::registrar_log("erro", "fatal", descricao);
    executar_limpeza_fatal();
    ::_exit(kCodigoFalhaFatal);
}

void instalar_gancho_fatal() {
    std::set_terminate(ao_terminar);
    // The first backtrace loads the unwinder, which allocates: done here, not in the handler.
    void* quadro[1];
    (void)::backtrace(quadro, 1);
    // Its own stack, so that a stack overflow still reaches the handler.
    static std::vector<char> pilha(1 << 16);
    stack_t ss{};
    ss.ss_sp = pilha.data();
    ss.ss_size = pilha.size();
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = ao_sinal;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(s, &sa, nullptr);
}

}  // namespace trelvo::app
