#pragma once
// Loopback listeners a test scripts: a connection arrives by hand on the
// listener of an address, carrying one request, and what the program writes
// back is kept; opening fails on demand, and so does the wait (a poll
// error) or its time (the limit passed at once). Every wait's limit is kept.
// A wait sleeps on the stop's own wait until something is scripted.
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/escuta_local.hpp"

namespace trelvo::plataforma {

class EscutasFalsas final : public EscutasLocais {
public:
    EscutasFalsas() : aviso_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~EscutasFalsas() override {
        if (aviso_ >= 0) ::close(aviso_);
    }
    EscutasFalsas(const EscutasFalsas&) = delete;
    EscutasFalsas& operator=(const EscutasFalsas&) = delete;

    // The next opening on this address fails so.
    void falhar_abertura(EnderecoLocal endereco, FalhaEscuta falha) {
        std::lock_guard lk(m_);
        falhas_de_abertura_[endereco] = std::move(falha);
    }
    // A connection on the open listener of the address, sending `pedido`
    // (any thread). False, as a refused connection, when none is open.
    bool chegar(EnderecoLocal endereco, std::string pedido) {
        {
            std::lock_guard lk(m_);
            Escuta* e = aberta(endereco);
            if (!e) return false;
            e->fila.push_back(std::make_unique<Conexao>(*this, std::move(pedido)));
        }
        avisar();
        return true;
    }
    // Every later wait fails with the system's text, as a failed poll.
    void falhar_espera(std::string texto) {
        {
            std::lock_guard lk(m_);
            falha_da_espera_ = std::move(texto);
        }
        avisar();
    }
    // The next wait that finds no connection ends as if its limit had passed.
    void esgotar_prazo() {
        {
            std::lock_guard lk(m_);
            prazo_esgotado_ = true;
        }
        avisar();
    }

    // What the program wrote to each connection it took, in the order taken.
    std::vector<std::string> respostas() const {
        std::lock_guard lk(m_);
        return respostas_;
    }
    // The limit of each wait, in order.
    std::vector<std::chrono::milliseconds> limites() const {
        std::lock_guard lk(m_);
        return limites_;
    }
    // Blocks until the program has begun its n-th wait (a test's event to
    // act on while the program waits).
    void ate_a_espera(std::size_t n = 1) const {
        std::unique_lock lk(m_);
        comecou_.wait(lk, [&] { return limites_.size() >= n; });
    }
    // Listeners open now.
    std::size_t abertas() const {
        std::lock_guard lk(m_);
        return abertas_.size();
    }

    AberturaEscuta abrir(EnderecoLocal endereco, std::uint16_t porta) override {
        std::lock_guard lk(m_);
        if (auto f = falhas_de_abertura_.find(endereco); f != falhas_de_abertura_.end()) {
            AberturaEscuta a{nullptr, std::move(f->second)};
            falhas_de_abertura_.erase(f);
            return a;
        }
        if (aberta(endereco)) return {nullptr, FalhaEscuta{FalhaEscuta::Tipo::em_uso, "Address already in use"}};
        auto e = std::make_unique<Escuta>(*this, endereco, porta == 0 ? ++ultima_porta_ : porta);
        abertas_.push_back(e.get());
        return {std::move(e), std::nullopt};
    }

    Chegada aguardar(std::span<EscutaLocal* const> escutas, std::chrono::milliseconds limite,
                     EsperaCortavel& parada) override {
        {
            std::lock_guard lk(m_);
            limites_.push_back(limite);
        }
        comecou_.notify_all();
        const auto fim = std::chrono::steady_clock::now() + limite;
        for (;;) {
            // Emptied before the look, so a connection scripted after it wakes the wait.
            std::uint64_t v = 0;
            [[maybe_unused]] const ssize_t n = ::read(aviso_, &v, sizeof v);
            if (parada.cortada()) return {Chegada::Tipo::parada, nullptr, 0, {}};
            if (std::optional<Chegada> c = olhar(escutas)) return std::move(*c);
            const auto resta = std::chrono::ceil<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
            const int fds[1] = {aviso_};
            FimDaEspera f = parada.esperar_algum(fds, std::max(resta, std::chrono::milliseconds(0)));
            if (f.tipo == FimDaEspera::Tipo::cortada) return {Chegada::Tipo::parada, nullptr, 0, {}};
            if (f.tipo == FimDaEspera::Tipo::tempo) return {Chegada::Tipo::prazo, nullptr, 0, {}};
            if (f.tipo == FimDaEspera::Tipo::falha) return {Chegada::Tipo::falha, nullptr, 0, std::move(f.texto)};
        }
    }

private:
    class Conexao final : public ConexaoLocal {
    public:
        Conexao(EscutasFalsas& dono, std::string pedido) : dono_(dono), pedido_(std::move(pedido)) {}
        std::string ler(std::size_t max, std::chrono::milliseconds) override {
            std::string r = pedido_.substr(0, max);
            pedido_.clear();
            return r;
        }
        void escrever(std::string_view dados) override {
            std::lock_guard lk(dono_.m_);
            dono_.respostas_[indice_] += dados;
        }
        std::size_t indice_ = 0;  // in the owner's answers, once taken

    private:
        EscutasFalsas& dono_;
        std::string pedido_;
    };

    class Escuta final : public EscutaLocal {
    public:
        Escuta(EscutasFalsas& dono, EnderecoLocal endereco, std::uint16_t porta)
            : dono_(dono), endereco_(endereco), porta_(porta) {}
        ~Escuta() override {
            std::lock_guard lk(dono_.m_);
            std::erase(dono_.abertas_, this);
        }
        std::uint16_t porta() const override { return porta_; }

        EscutasFalsas& dono_;
        const EnderecoLocal endereco_;
        const std::uint16_t porta_;
        std::deque<std::unique_ptr<Conexao>> fila;  // under the owner's lock
    };

    Escuta* aberta(EnderecoLocal endereco) const {
        for (Escuta* e : abertas_)
            if (e->endereco_ == endereco) return e;
        return nullptr;
    }
    void avisar() {
        const std::uint64_t um = 1;
        [[maybe_unused]] const ssize_t n = ::write(aviso_, &um, sizeof um);
    }
    std::optional<Chegada> olhar(std::span<EscutaLocal* const> escutas) {
        std::lock_guard lk(m_);
        if (falha_da_espera_) return Chegada{Chegada::Tipo::falha, nullptr, 0, *falha_da_espera_};
        for (std::size_t i = 0; i < escutas.size(); ++i) {
            auto* e = dynamic_cast<Escuta*>(escutas[i]);
            if (!e) return Chegada{Chegada::Tipo::falha, nullptr, 0, "escuta desconhecida"};
            if (e->fila.empty()) continue;
            std::unique_ptr<Conexao> c = std::move(e->fila.front());
            e->fila.pop_front();
            c->indice_ = respostas_.size();
            respostas_.emplace_back();
            return Chegada{Chegada::Tipo::conexao, std::move(c), i, {}};
        }
        if (prazo_esgotado_) {
            prazo_esgotado_ = false;
            return Chegada{Chegada::Tipo::prazo, nullptr, 0, {}};
        }
        return std::nullopt;
    }

    int aviso_;  // eventfd: readable while something scripted waits to be looked at
    mutable std::mutex m_;
    mutable std::condition_variable comecou_;  // a wait began
    std::map<EnderecoLocal, FalhaEscuta> falhas_de_abertura_;
    std::vector<Escuta*> abertas_;
    std::optional<std::string> falha_da_espera_;
    bool prazo_esgotado_ = false;
    std::vector<std::string> respostas_;
    std::vector<std::chrono::milliseconds> limites_;
    std::uint16_t ultima_porta_ = 40000;
};

}  // namespace trelvo::plataforma
