#include "nucleo/thread.hpp"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <system_error>

#if !defined(PTHREAD_STACK_MIN)
// Windows' threads library names no least stack: a page or two would do, this is ample.
#define PTHREAD_STACK_MIN 65536
#endif

#include "nucleo/fim_do_processo.hpp"
#include "nucleo/log.hpp"

namespace trelvo::nucleo {

void executar_protegido(const std::string& origem, const std::function<void()>& corpo) {
    try {
        corpo();
    } catch (const std::exception& e) {
        registrar_log("erro", origem, std::string("falha na thread: ") + e.what());
    } catch (...) {
        registrar_log("erro", origem, "falha na thread: exceção desconhecida");
    }
}

namespace {

// The body of every thread of ours: named, what escapes it logged.
void rodar_nomeada(const std::string& nome, const std::string& origem, const std::function<void()>& corpo) {
    // Linux names are at most 15 bytes.
    pthread_setname_np(pthread_self(), nome.substr(0, 15).c_str());
    executar_protegido(origem, corpo);
}

}  // namespace

std::thread iniciar_thread(std::string nome, std::string origem, std::function<void()> corpo) {
    return std::thread([nome = std::move(nome), origem = std::move(origem), corpo = std::move(corpo)] {
        rodar_nomeada(nome, origem, corpo);
    });
}

namespace {

struct Partida {
    std::string nome, origem;
    std::function<void()> corpo;
};

void* executar_partida(void* arg) {
    const std::unique_ptr<Partida> p(static_cast<Partida*>(arg));
    rodar_nomeada(p->nome, p->origem, p->corpo);
    return nullptr;
}

void exigir(int codigo, const char* o_que) {
    if (codigo != 0) throw std::system_error(codigo, std::generic_category(), o_que);
}

}  // namespace

Fio Fio::iniciar(std::string nome, std::string origem, std::function<void()> corpo, std::size_t pilha) {
    pthread_attr_t atributos;
    exigir(pthread_attr_init(&atributos), "pthread_attr_init");
    struct Destruir {
        pthread_attr_t& a;
        ~Destruir() { pthread_attr_destroy(&a); }
    } destruir{atributos};
    // Below the system's least the thread could not be created at all.
    if (pilha > 0)
        exigir(pthread_attr_setstacksize(&atributos, std::max(pilha, static_cast<std::size_t>(PTHREAD_STACK_MIN))),
               "pthread_attr_setstacksize");
    auto partida = std::make_unique<Partida>(Partida{std::move(nome), std::move(origem), std::move(corpo)});
    pthread_t id;
    exigir(pthread_create(&id, &atributos, executar_partida, partida.get()), "pthread_create");
    partida.release();  // the thread owns it now
    return Fio(id);
}

Fio& Fio::operator=(Fio&& o) noexcept {
    if (this != &o) {
        if (ativo_) std::terminate();
        id_ = o.id_;
        ativo_ = std::exchange(o.ativo_, false);
    }
    return *this;
}

Fio::~Fio() {
    if (ativo_) std::terminate();
}

bool Fio::e_o_atual() const { return ativo_ && pthread_equal(id_, pthread_self()) != 0; }

void Fio::join() {
    if (!ativo_) throw std::system_error(std::make_error_code(std::errc::invalid_argument), "join");
    exigir(pthread_join(id_, nullptr), "pthread_join");
    ativo_ = false;
}

void Fio::detach() {
    if (!ativo_) throw std::system_error(std::make_error_code(std::errc::invalid_argument), "detach");
    exigir(pthread_detach(id_), "pthread_detach");
    ativo_ = false;
}

namespace {

struct Avulsa {
    Fio thread;
    std::shared_ptr<std::atomic<bool>> terminou;
    std::unique_ptr<Trabalhador> dono;  // an abandoned worker, kept for its body
};

struct Colhedor {
    std::mutex m;
    std::vector<Avulsa> avulsas;
    const pid_t processo = ::getpid();  // a forked child has none of these threads
};

void ao_fim_do_processo() noexcept;

// Never destroyed: a loose thread may still run when the process ends.
Colhedor& colhedor() {
    static Colhedor* c = [] {
        auto* novo = new Colhedor();
        std::atexit(ao_fim_do_processo);
        return novo;
    }();
    return *c;
}

// At the process's end the loose threads that ended are joined; one that
// still runs (stuck where no stop reaches) is left to end with the process,
// and its abandoned worker stays for its body.
void ao_fim_do_processo() noexcept {
    auto& c = colhedor();
    if (::getpid() != c.processo) return;
    std::lock_guard lk(c.m);
    std::erase_if(c.avulsas, [](Avulsa& a) {
        if (!a.thread.joinable()) return false;
        if (a.terminou->load() && !a.thread.e_o_atual()) {
            a.thread.join();
            return true;
        }
        a.thread.detach();
        return false;
    });
}

void entregar_ao_colhedor(Fio t, std::shared_ptr<std::atomic<bool>> terminou,
                          std::unique_ptr<Trabalhador> dono = nullptr) {
    auto& c = colhedor();
    std::lock_guard lk(c.m);
    c.avulsas.push_back({std::move(t), std::move(terminou), std::move(dono)});
}

// A thread whose flag is set once its body returned (or threw).
Fio iniciar_marcada(std::string nome, std::string origem, std::function<void()> corpo,
                    std::shared_ptr<std::atomic<bool>> terminou, std::size_t pilha = 0) {
    return Fio::iniciar(
        std::move(nome), std::move(origem),
        [corpo = std::move(corpo), terminou = std::move(terminou)] {
            struct Fim {
                std::atomic<bool>& f;
                ~Fim() { f.store(true); }
            } fim{*terminou};
            corpo();
        },
        pilha);
}

}  // namespace

[[noreturn]] void encerrar_processo_ja(int codigo) {
    ao_fim_do_processo();
    ::_exit(codigo);
}

std::size_t colher_avulsas() {
    std::vector<Avulsa> prontas;
    std::size_t restam = 0;
    {
        auto& c = colhedor();
        std::lock_guard lk(c.m);
        for (auto it = c.avulsas.begin(); it != c.avulsas.end();) {
            // Not joinable: left to the process's end, which has come.
            if (it->terminou->load() && it->thread.joinable() && !it->thread.e_o_atual()) {
                prontas.push_back(std::move(*it));
                it = c.avulsas.erase(it);
            } else {
                ++it;
            }
        }
        restam = c.avulsas.size();
    }
    for (auto& a : prontas) a.thread.join();
    return restam;
}

bool iniciar_avulsa(std::string nome, std::string origem, std::function<void()> corpo) {
    colher_avulsas();
    auto terminou = std::make_shared<std::atomic<bool>>(false);
    try {
        entregar_ao_colhedor(iniciar_marcada(std::move(nome), origem, std::move(corpo), terminou), terminou);
    } catch (const std::system_error& e) {
        registrar_log("erro", origem, std::string("não foi possível criar a thread: ") + e.what());
        return false;
    }
    return true;
}

Status Trabalhador::iniciar(std::function<void()> corpo) {
    colher_avulsas();
    std::lock_guard lk(m_);
    if (sinal_.parado()) return erro(std::string(kTrabalhadorParado));
    if (thread_.joinable()) return erro(nome_ + ": já iniciado");
    auto terminou = std::make_shared<std::atomic<bool>>(false);
    try {
        thread_ = iniciar_marcada(nome_, origem_, std::move(corpo), terminou, pilha_);
    } catch (const std::system_error& e) {
        registrar_log("erro", origem_, nome_ + ": não foi possível criar a thread: " + e.what());
        return erro(std::string("não foi possível criar a thread: ") + e.what());
    }
    terminou_ = std::move(terminou);
    return Status::sucesso();
}

void Trabalhador::acordar() {
    sinal_.acordar();
    if (ao_acordar_ && rodando()) ao_acordar_();
}

void Trabalhador::parar() {
    // Only the first stop wakes the body: a later one (the destructor's, after
    // the owner's) must not reach what the owner already took down.
    const bool primeira = sinal_.parar();
    if (primeira && ao_acordar_ && rodando()) ao_acordar_();
    Fio t;
    {
        std::lock_guard lk(m_);
        if (!thread_.joinable() || thread_.e_o_atual()) return;
        t = std::move(thread_);
    }
    t.join();
}

bool Trabalhador::rodando() const {
    std::lock_guard lk(m_);
    return thread_.joinable();
}

bool Trabalhador::terminou() const {
    std::lock_guard lk(m_);
    return terminou_ && terminou_->load();
}

Trabalhador::~Trabalhador() {
    parar();
    // Destroyed by its own body: the thread ends when that returns.
    std::lock_guard lk(m_);
    if (thread_.joinable()) entregar_ao_colhedor(std::move(thread_), std::move(terminou_));
}

void abandonar(std::unique_ptr<Trabalhador> t) {
    if (!t) return;
    const bool primeira = t->sinal_.parar();
    if (primeira && t->ao_acordar_) t->ao_acordar_();
    t->ao_acordar_ = nullptr;  // what it reaches belongs to the owner that gave up
    Fio thread;
    std::shared_ptr<std::atomic<bool>> terminou;
    {
        std::lock_guard lk(t->m_);
        thread = std::move(t->thread_);
        terminou.swap(t->terminou_);
    }
    if (thread.joinable()) entregar_ao_colhedor(std::move(thread), std::move(terminou), std::move(t));
}

Status GrupoDeThreads::iniciar(std::string nome, std::string origem, std::function<void()> corpo) {
    std::lock_guard lk(m_);
    if (sinal_.parado()) return erro(std::string(kGrupoParado));
    colher_terminadas();
    auto t = std::make_unique<Trabalhador>(std::move(nome), std::move(origem));
    if (auto s = t->iniciar(std::move(corpo)); !s) return s;
    membros_.push_back(std::move(t));
    return Status::sucesso();
}

void GrupoDeThreads::colher_terminadas() {
    // Destroying a worker whose body returned joins it at once.
    std::erase_if(membros_, [](const std::unique_ptr<Trabalhador>& t) { return t->terminou(); });
}

void GrupoDeThreads::parar_e_juntar() {
    std::vector<std::unique_ptr<Trabalhador>> membros;
    {
        std::lock_guard lk(m_);
        sinal_.parar();
        membros.swap(membros_);
    }
    // One of the group's own threads is only told: it ends when its body returns.
    for (auto& t : membros) t->parar();
}

bool FilaSerial::entregar(std::function<void()> trabalho) {
    std::lock_guard lk(m_);
    if (fila_.fechada()) return false;
    if (!iniciada_) {
        if (!trabalhador_.iniciar([this] { executar(); })) return false;
        iniciada_ = true;
    }
    return fila_.enviar(std::move(trabalho));
}

void FilaSerial::executar() {
    // None once stopped and drained.
    while (auto trabalho = fila_.receber()) executar_protegido(origem_, *trabalho);
}

void FilaSerial::parar() {
    {
        std::lock_guard lk(m_);
        fila_.fechar();
    }
    // Stopped by its own work: the thread ends when that returns.
    trabalhador_.parar();
}

std::size_t GrupoDeThreads::quantas() const {
    std::lock_guard lk(m_);
    return membros_.size();
}

}  // namespace trelvo::nucleo
