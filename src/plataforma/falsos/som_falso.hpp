#pragma once
// A sound server for tests: devices, defaults and streams the test sets,
// failures by operation name, a hook that runs before every operation (to
// change the server in the middle of a call) and the log of every change.
#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/som.hpp"

namespace trelvo::plataforma {

class SomFalso final : public ServidorDeSom, public std::enable_shared_from_this<SomFalso> {
public:
    struct Sessao {
        std::string saida;  // the output it plays on
        SessaoLida lida;
    };
    struct Estado {
        std::vector<DispositivoDeSom> saidas, entradas;
        std::optional<std::string> saida_padrao, entrada_padrao;
        std::vector<Sessao> sessoes;
    };

    Estado estado;
    // The error of conectar (no server); none connects.
    std::optional<nucleo::Erro> erro_ao_conectar;
    // Operation name ("padrao", "dispositivos", "dispositivo", "definir_volume",
    // "definir_mudo", "definir_padrao", "sessoes", "definir_volume_da_sessao",
    // "definir_mudo_da_sessao") to the error it answers.
    std::map<std::string, std::string> falhas;
    // Runs under the lock before each operation, with its name.
    std::function<void(const std::string&, Estado&)> antes;
    // Every change asked, e.g. "definir_volume saida fone 0.3".
    std::vector<std::string> mudancas;
    int conexoes = 0;

    nucleo::Resultado<std::unique_ptr<ConexaoDeSom>> conectar() override {
        std::lock_guard lk(m_);
        if (erro_ao_conectar) return *erro_ao_conectar;
        ++conexoes;
        return std::unique_ptr<ConexaoDeSom>(std::make_unique<Conexao>(shared_from_this()));
    }

    std::vector<std::string> mudancas_feitas() {
        std::lock_guard lk(m_);
        return mudancas;
    }

    // Direct access to one device or stream of the current state.
    DispositivoDeSom* achar(Direcao d, const std::string& id) {
        auto& lista = d == Direcao::Saida ? estado.saidas : estado.entradas;
        for (auto& x : lista)
            if (x.id == id) return &x;
        return nullptr;
    }
    Sessao* achar_sessao(std::uint32_t indice) {
        for (auto& s : estado.sessoes)
            if (s.lida.indice == indice) return &s;
        return nullptr;
    }

private:
    class Conexao final : public ConexaoDeSom {
    public:
        explicit Conexao(std::shared_ptr<SomFalso> s) : s_(std::move(s)) {}

        nucleo::Resultado<std::optional<std::string>> padrao(Direcao d) override {
            auto lk = s_->operar("padrao");
            if (auto e = s_->falha("padrao")) return nucleo::Erro{*e};
            return d == Direcao::Saida ? s_->estado.saida_padrao : s_->estado.entrada_padrao;
        }
        nucleo::Resultado<std::vector<DispositivoDeSom>> dispositivos(Direcao d) override {
            auto lk = s_->operar("dispositivos");
            if (auto e = s_->falha("dispositivos")) return nucleo::Erro{*e};
            return d == Direcao::Saida ? s_->estado.saidas : s_->estado.entradas;
        }
        nucleo::Resultado<std::optional<DispositivoDeSom>> dispositivo(Direcao d, const std::string& id) override {
            auto lk = s_->operar("dispositivo");
            if (auto e = s_->falha("dispositivo")) return nucleo::Erro{*e};
            auto* x = s_->achar(d, id);
            return x ? std::optional<DispositivoDeSom>(*x) : std::nullopt;
        }
        nucleo::Status definir_volume(Direcao d, const std::string& id, double escalar) override {
            auto lk = s_->operar("definir_volume");
            s_->registrar("definir_volume " + nome(d) + " " + id + " " + numero(escalar));
            if (auto e = s_->falha("definir_volume")) return nucleo::Erro{*e};
            auto* x = s_->achar(d, id);
            if (!x) return nucleo::Erro{"No such entity"};
            x->escalar = escalar;
            return nucleo::Status::sucesso();
        }
        nucleo::Status definir_mudo(Direcao d, const std::string& id, bool mudo) override {
            auto lk = s_->operar("definir_mudo");
            s_->registrar("definir_mudo " + nome(d) + " " + id + " " + (mudo ? "true" : "false"));
            if (auto e = s_->falha("definir_mudo")) return nucleo::Erro{*e};
            auto* x = s_->achar(d, id);
            if (!x) return nucleo::Erro{"No such entity"};
            x->mudo = mudo;
            return nucleo::Status::sucesso();
        }
        nucleo::Status definir_padrao(Direcao d, const std::string& id) override {
            auto lk = s_->operar("definir_padrao");
            s_->registrar("definir_padrao " + nome(d) + " " + id);
            if (auto e = s_->falha("definir_padrao")) return nucleo::Erro{*e};
            (d == Direcao::Saida ? s_->estado.saida_padrao : s_->estado.entrada_padrao) = id;
            return nucleo::Status::sucesso();
        }
        nucleo::Resultado<std::optional<std::vector<SessaoLida>>> sessoes(const std::string& saida) override {
            auto lk = s_->operar("sessoes");
            if (auto e = s_->falha("sessoes")) return nucleo::Erro{*e};
            if (!s_->achar(Direcao::Saida, saida)) return std::optional<std::vector<SessaoLida>>();
            std::vector<SessaoLida> r;
            for (const auto& s : s_->estado.sessoes)
                if (s.saida == saida) r.push_back(s.lida);
            return std::optional<std::vector<SessaoLida>>(std::move(r));
        }
        nucleo::Resultado<bool> definir_volume_da_sessao(std::uint32_t indice, double escalar) override {
            auto lk = s_->operar("definir_volume_da_sessao");
            s_->registrar("definir_volume_da_sessao " + std::to_string(indice) + " " + numero(escalar));
            if (auto e = s_->falha("definir_volume_da_sessao")) return nucleo::Erro{*e};
            auto* s = s_->achar_sessao(indice);
            if (!s) return false;
            s->lida.escalar = escalar;
            return true;
        }
        nucleo::Resultado<bool> definir_mudo_da_sessao(std::uint32_t indice, bool mudo) override {
            auto lk = s_->operar("definir_mudo_da_sessao");
            s_->registrar("definir_mudo_da_sessao " + std::to_string(indice) + " " + (mudo ? "true" : "false"));
            if (auto e = s_->falha("definir_mudo_da_sessao")) return nucleo::Erro{*e};
            auto* s = s_->achar_sessao(indice);
            if (!s) return false;
            s->lida.mudo = mudo;
            return true;
        }

    private:
        static std::string nome(Direcao d) { return d == Direcao::Saida ? "saida" : "entrada"; }
        static std::string numero(double v) {
            char b[32];
            const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2);
            return std::string(b, r.ptr);
        }
        std::shared_ptr<SomFalso> s_;
    };

    std::unique_lock<std::mutex> operar(const std::string& op) {
        std::unique_lock lk(m_);
        if (antes) antes(op, estado);
        return lk;
    }
    std::optional<std::string> falha(const std::string& op) const {
        auto it = falhas.find(op);
        return it == falhas.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void registrar(std::string m) { mudancas.push_back(std::move(m)); }

    std::mutex m_;
};

}  // namespace trelvo::plataforma
