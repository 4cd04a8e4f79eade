#pragma once
// Package identity and the package's startup task. A packaged copy never
// exists on Linux; falsos/pacote_falso.hpp serves the packaged branch in tests.
#include <string>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

class Pacote {
public:
    virtual ~Pacote() = default;
    virtual bool empacotado() = 0;
    // Enables or disables the package's startup task of that id.
    virtual nucleo::Status definir_tarefa_de_inicio(const std::string& id, bool ligar) = 0;
};

class PacoteAusente final : public Pacote {
public:
    bool empacotado() override { return false; }
    nucleo::Status definir_tarefa_de_inicio(const std::string&, bool) override {
        return nucleo::erro("tarefa de início indisponível: programa sem pacote");
    }
};

inline Pacote& pacote_do_sistema() {
    static PacoteAusente p;
    return p;
}

}  // namespace trelvo::plataforma
