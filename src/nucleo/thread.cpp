#include "nucleo/thread.hpp"

#include <pthread.h>

#include <exception>
#include <system_error>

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

std::thread iniciar_thread(std::string nome, std::string origem, std::function<void()> corpo) {
    return std::thread([nome = std::move(nome), origem = std::move(origem), corpo = std::move(corpo)] {
        // Linux names are at most 15 bytes.
        pthread_setname_np(pthread_self(), nome.substr(0, 15).c_str());
        executar_protegido(origem, corpo);
    });
}

Status GrupoDeThreads::iniciar(std::string nome, std::string origem, std::function<void()> corpo) {
    std::lock_guard lk(m_);
    if (sinal_.parado()) return erro(std::string(kGrupoParado));
    colher_terminadas();
    auto terminou = std::make_shared<std::atomic<bool>>(false);
    try {
        auto t = iniciar_thread(std::move(nome), std::move(origem), [corpo = std::move(corpo), terminou] {
            struct Fim {
                std::atomic<bool>& f;
                ~Fim() { f.store(true); }
            } fim{*terminou};
            corpo();
        });
        membros_.push_back({std::move(t), std::move(terminou)});
    } catch (const std::system_error& e) {
        return erro(std::string("não foi possível criar a thread: ") + e.what());
    }
    return Status::sucesso();
}

void GrupoDeThreads::colher_terminadas() {
    std::erase_if(membros_, [](Membro& m) {
        if (!m.terminou->load()) return false;
        m.thread.join();
        return true;
    });
}

void GrupoDeThreads::parar_e_juntar() {
    std::vector<Membro> membros;
    {
        std::lock_guard lk(m_);
        sinal_.parar();
        membros.swap(membros_);
    }
    for (auto& m : membros) {
        if (m.thread.get_id() == std::this_thread::get_id()) m.thread.detach();
        else m.thread.join();
    }
}

bool FilaSerial::entregar(std::function<void()> trabalho) {
    {
        std::lock_guard lk(m_);
        if (parada_) return false;
        if (!thread_.joinable()) {
            try {
                thread_ = iniciar_thread(nome_, origem_, [this] { executar(); });
            } catch (const std::system_error& e) {
                registrar_log("erro", origem_, nome_ + ": não foi possível criar a thread: " + e.what());
                return false;
            }
        }
        fila_.push_back(std::move(trabalho));
    }
    cv_.notify_one();
    return true;
}

void FilaSerial::executar() {
    for (;;) {
        std::function<void()> trabalho;
        {
            std::unique_lock lk(m_);
            cv_.wait(lk, [this] { return parada_ || !fila_.empty(); });
            if (fila_.empty()) return;  // stopped and drained
            trabalho = std::move(fila_.front());
            fila_.pop_front();
        }
        executar_protegido(origem_, trabalho);
    }
}

void FilaSerial::parar() {
    std::thread t;
    {
        std::lock_guard lk(m_);
        parada_ = true;
        t.swap(thread_);
    }
    cv_.notify_all();
    if (!t.joinable()) return;
    if (t.get_id() == std::this_thread::get_id()) t.detach();  // stopped by its own work: it ends when that returns
    else t.join();
}

std::size_t GrupoDeThreads::quantas() const {
    std::lock_guard lk(m_);
    return membros_.size();
}

}  // namespace trelvo::nucleo
