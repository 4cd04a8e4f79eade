#pragma once
// Package identity and the package's startup task. A packaged copy never
// exists on Linux; the fake serves the packaged branch in tests.
#include <string>

#include "nucleo/resultado.hpp"

namespace trelvo {

class Pacote {
public:
    virtual ~Pacote() = default;
    virtual bool empacotado() = 0;
    // Enables or disables the package's startup task of that id.
    virtual Status definir_tarefa_de_inicio(const std::string& id, bool ligar) = 0;
};

class PacoteAusente final : public Pacote {
public:
    bool empacotado() override { return false; }
    Status definir_tarefa_de_inicio(const std::string&, bool) override {
        return erro("tarefa de início indisponível: programa sem pacote");
    }
};

class PacoteFalso final : public Pacote {
public:
    bool com_pacote = true;
    std::string falha;  // not empty: every request fails with this text
    std::string ultima_tarefa;
    int pedidos = 0;
    bool ligada = false;
    bool empacotado() override { return com_pacote; }
    Status definir_tarefa_de_inicio(const std::string& id, bool ligar) override {
        ++pedidos;
        ultima_tarefa = id;
        if (!falha.empty()) return erro(falha);
        ligada = ligar;
        return Status::sucesso();
    }
};

inline Pacote& pacote_do_sistema() {
    static PacoteAusente p;
    return p;
}

}  // namespace trelvo
