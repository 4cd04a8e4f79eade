#pragma once
// An in-memory credential store for tests: scriptable failures and a count of
// every call, so a test can tell that the store was not touched.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "plataforma/cofre.hpp"

namespace trelvo::plataforma {

class CofreFalso final : public Cofre {
public:
    using Chave = std::pair<std::string, std::string>;

    std::optional<std::string> ler(std::string_view widget, std::string_view nome) override {
        std::lock_guard lk(m_);
        ++leituras;
        if (falhar_leitura) return std::nullopt;
        auto it = itens.find(Chave(widget, nome));
        if (it == itens.end()) return std::nullopt;
        return it->second;
    }
    nucleo::Status gravar(std::string_view widget, std::string_view nome, std::string_view valor) override {
        std::lock_guard lk(m_);
        ++gravacoes;
        if (erro_gravar) return nucleo::erro(*erro_gravar, nucleo::TipoDeErro::chaveiro);
        itens[Chave(widget, nome)] = std::string(valor);
        return nucleo::Status::sucesso();
    }
    nucleo::Status apagar(std::string_view widget, std::string_view nome) override {
        std::lock_guard lk(m_);
        ++remocoes;
        if (erro_apagar) return nucleo::erro(*erro_apagar, nucleo::TipoDeErro::chaveiro);
        itens.erase(Chave(widget, nome));
        return nucleo::Status::sucesso();
    }

    // Direct access for the test's own set-up and checks.
    void por(const std::string& widget, const std::string& nome, std::string valor) {
        std::lock_guard lk(m_);
        itens[Chave(widget, nome)] = std::move(valor);
    }
    std::optional<std::string> valor(const std::string& widget, const std::string& nome) {
        std::lock_guard lk(m_);
        auto it = itens.find(Chave(widget, nome));
        if (it == itens.end()) return std::nullopt;
        return it->second;
    }

    std::map<Chave, std::string> itens;
    bool falhar_leitura = false;
    std::optional<std::string> erro_gravar, erro_apagar;
    int leituras = 0, gravacoes = 0, remocoes = 0;

private:
    std::mutex m_;
};

}  // namespace trelvo::plataforma
