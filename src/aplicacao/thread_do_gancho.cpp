#include "aplicacao/thread_do_gancho.hpp"

#include <map>
#include <system_error>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/gancho_teclado.hpp"

namespace trelvo::aplicacao {

namespace {

struct Tabela {
    std::mutex m;
    std::map<std::uint32_t, FilaDoGancho*> filas;
    std::uint32_t proximo = 1;
};

Tabela& tabela() {
    static Tabela* t = new Tabela();  // outlives threads still running at exit
    return *t;
}

}  // namespace

FilaDoGancho::FilaDoGancho() {
    auto& t = tabela();
    std::lock_guard lk(t.m);
    id_ = t.proximo++;
    if (t.proximo == 0) t.proximo = 1;
    t.filas[id_] = this;
}

FilaDoGancho::~FilaDoGancho() { fechar(); }

void FilaDoGancho::fechar() {
    auto& t = tabela();
    std::lock_guard lk(t.m);
    auto it = t.filas.find(id_);
    if (it != t.filas.end() && it->second == this) t.filas.erase(it);
}

MensagemGancho FilaDoGancho::receber() {
    for (;;)
        if (auto m = mensagens_.receber()) return *m;
}

std::optional<MensagemGancho> FilaDoGancho::tentar_receber() { return mensagens_.tentar_receber(); }

void FilaDoGancho::ao_entregar(std::function<void()> f) {
    std::lock_guard lk(m_);
    ao_entregar_ = std::move(f);
}

bool FilaDoGancho::entregar(MensagemGancho m) {
    if (!mensagens_.enviar(m)) return false;
    std::function<void()> acordar;
    {
        std::lock_guard lk(m_);
        acordar = ao_entregar_;
    }
    if (acordar) acordar();
    return true;
}

bool postar_ao_gancho(std::uint32_t id, MensagemGancho m) {
    auto& t = tabela();
    // Held through the delivery, so the queue cannot be destroyed meanwhile.
    std::lock_guard lk(t.m);
    auto it = t.filas.find(id);
    if (it == t.filas.end()) return false;
    return it->second->entregar(m);
}

RegistroDoGancho& registro_do_gancho() {
    static RegistroDoGancho* r = new RegistroDoGancho();
    return *r;
}

bool iniciar_thread_do_gancho(RegistroDoGancho& registro, CorpoDoGancho corpo) {
    auto promessa = std::make_shared<std::promise<std::uint32_t>>();
    auto futuro = promessa->get_future();
    auto t = std::make_unique<nucleo::Trabalhador>("gancho-teclado", "atalhos");
    if (auto s = t->iniciar([corpo = std::move(corpo), promessa] { corpo(std::move(*promessa)); }); !s)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), s.erro());
    std::uint32_t id = 0;
    try {
        id = futuro.get();
    } catch (...) {
        // The thread ended without announcing itself: keep nothing.
        t->parar();
        return false;
    }
    auto g = registro.travar();  // a poisoned lock is used all the same
    // The earlier thread, when one is recorded, ends on its own queue's word.
    if (*g) nucleo::abandonar(std::move((*g)->trabalhador));
    *g = RegistroGancho{id, std::move(t)};
    return true;
}

void parar_thread_do_gancho(RegistroDoGancho& registro) {
    std::optional<RegistroGancho> r;
    {
        auto g = registro.travar();
        r.swap(*g);
    }
    if (!r || !r->trabalhador || !r->trabalhador->rodando()) return;
    if (r->trabalhador->terminou() || postar_ao_gancho(r->id, MensagemGancho::parar)) {
        r->trabalhador->parar();
        return;
    }
    nucleo::registrar_log("aviso", "atalhos", "falha ao encerrar a thread do gancho de teclado");
    nucleo::abandonar(std::move(r->trabalhador));
}

void executar_gancho_teclado(std::promise<std::uint32_t> id, plataforma::GanchoTeclado& gancho) {
    FilaDoGancho fila;
    fila.ao_entregar([&gancho] { gancho.acordar(); });
    id.set_value(fila.id());
    auto instalar = [&] {
        std::string erro;
        if (!gancho.instalar(erro)) nucleo::registrar_aviso_uma_vez("gancho-teclado", "atalhos", erro);
    };
    instalar();
    // A hook that delivers on this thread's own connection is pumped between
    // looks at the queue. The pump sleeps with no limit: a key, a message
    // (which cuts it short) and a change of the grab condition (the bar shown
    // or hidden, whose owner wakes the hook) are all that wake an idle program.
    auto proxima = [&]() -> std::optional<MensagemGancho> {
        if (!gancho.bombeia()) return fila.receber();
        auto m = fila.tentar_receber();
        if (!m) gancho.bombear(std::chrono::milliseconds::max());
        return m;
    };
    for (;;) {
        const auto m = proxima();
        if (!m) continue;
        switch (*m) {
            case MensagemGancho::parar:
                gancho.remover();
                return;
            case MensagemGancho::reinstalar:
                instalar();  // the old hook stays until the new one is in
                break;
        }
    }
}

}  // namespace trelvo::aplicacao
