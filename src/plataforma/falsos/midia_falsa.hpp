#pragma once
// Media players and media keys for tests. Each player is shared data the
// test sets; the manager hands out a fresh view of it on every request, as
// the system does. A player can be made to never answer, a cover read can be
// held inside a hook, and every command and key press is recorded.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plataforma/midia.hpp"

namespace trelvo::plataforma {

struct ReprodutorFalso {
    std::optional<std::string> id;
    std::optional<Reproducao> reproducao;
    std::optional<PropriedadesDeMidia> propriedades;
    std::optional<ControlesDeMidia> controles;
    std::optional<LinhaDoTempo> linha;
    std::optional<CapaLida> capa;
    std::function<void()> ao_ler_capa;  // runs inside every cover read
    nucleo::Status resposta = nucleo::Status::sucesso();
    std::atomic<int> leituras_de_capa{0};

    // What a player that never answers looks like after its time-outs.
    static std::shared_ptr<ReprodutorFalso> sem_resposta(std::string texto_do_prazo) {
        auto r = std::make_shared<ReprodutorFalso>();
        r->resposta = nucleo::Erro{std::move(texto_do_prazo)};
        return r;
    }

    std::vector<AcaoDeMidia> comandos() {
        std::lock_guard lk(m_);
        return comandos_;
    }
    void receber(AcaoDeMidia a) {
        std::lock_guard lk(m_);
        comandos_.push_back(a);
    }

private:
    std::mutex m_;
    std::vector<AcaoDeMidia> comandos_;
};

class GerenteDeMidiaFalso final : public GerenteDeMidia {
public:
    std::optional<std::string> erro;  // the manager cannot be reached
    std::vector<std::shared_ptr<ReprodutorFalso>> reprodutores;
    std::shared_ptr<ReprodutorFalso> atual;
    std::atomic<int> pedidos{0};

    nucleo::Resultado<std::unique_ptr<SessoesDeMidia>> pedir() override {
        ++pedidos;
        if (erro) return nucleo::Erro{*erro};
        return std::unique_ptr<SessoesDeMidia>(std::make_unique<Sessoes>(reprodutores, atual));
    }

private:
    class Sessao final : public SessaoDeMidia {
    public:
        explicit Sessao(std::shared_ptr<ReprodutorFalso> r) : r_(std::move(r)) {}
        std::optional<std::string> id_do_app() override { return r_->id; }
        std::optional<Reproducao> reproducao() override { return r_->reproducao; }
        std::optional<PropriedadesDeMidia> propriedades() override { return r_->propriedades; }
        std::optional<ControlesDeMidia> controles() override { return r_->controles; }
        std::optional<LinhaDoTempo> linha_do_tempo() override { return r_->linha; }
        std::optional<CapaLida> ler_capa(std::size_t limite) override {
            ++r_->leituras_de_capa;
            if (r_->ao_ler_capa) r_->ao_ler_capa();
            if (!r_->capa || r_->capa->bytes.empty() || r_->capa->bytes.size() > limite) return std::nullopt;
            return r_->capa;
        }
        nucleo::Status enviar(AcaoDeMidia a) override {
            r_->receber(a);
            return r_->resposta;
        }

    private:
        std::shared_ptr<ReprodutorFalso> r_;
    };

    class Sessoes final : public SessoesDeMidia {
    public:
        Sessoes(std::vector<std::shared_ptr<ReprodutorFalso>> l, std::shared_ptr<ReprodutorFalso> a)
            : l_(std::move(l)), a_(std::move(a)) {}
        std::vector<std::unique_ptr<SessaoDeMidia>> lista() override {
            std::vector<std::unique_ptr<SessaoDeMidia>> r;
            for (auto& x : l_) r.push_back(std::make_unique<Sessao>(x));
            return r;
        }
        std::unique_ptr<SessaoDeMidia> atual() override { return a_ ? std::make_unique<Sessao>(a_) : nullptr; }

    private:
        std::vector<std::shared_ptr<ReprodutorFalso>> l_;
        std::shared_ptr<ReprodutorFalso> a_;
    };
};

class TeclasDeMidiaFalsas final : public TeclasDeMidia {
public:
    nucleo::Status resposta = nucleo::Status::sucesso();
    nucleo::Status pressionar(AcaoDeMidia a) override {
        std::lock_guard lk(m_);
        pressionadas_.push_back(a);
        return resposta;
    }
    std::vector<AcaoDeMidia> pressionadas() {
        std::lock_guard lk(m_);
        return pressionadas_;
    }

private:
    std::mutex m_;
    std::vector<AcaoDeMidia> pressionadas_;
};

}  // namespace trelvo::plataforma
