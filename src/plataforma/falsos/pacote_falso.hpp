#pragma once
// A package identity for tests: present or not, with a startup task that
// records requests and can be made to fail.
#include <string>

#include "plataforma/pacote.hpp"

namespace trelvo::plataforma {

class PacoteFalso final : public Pacote {
public:
    bool com_pacote = true;
    std::string falha;  // not empty: every request fails with this text
    std::string ultima_tarefa;
    int pedidos = 0;
    bool ligada = false;
    bool empacotado() override { return com_pacote; }
    nucleo::Status definir_tarefa_de_inicio(const std::string& id, bool ligar) override {
        ++pedidos;
        ultima_tarefa = id;
        if (!falha.empty()) return nucleo::erro(falha);
        ligada = ligar;
        return nucleo::Status::sucesso();
    }
};

}  // namespace trelvo::plataforma
