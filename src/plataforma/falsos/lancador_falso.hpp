#pragma once
// A launcher for tests: records every launch, answers each target as
// scripted (started, by default), and plays a started program's early
// failing end on demand.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/lancador.hpp"

namespace trelvo::plataforma {

class LancadorFalso final : public Lancador {
public:
    std::map<std::string, Lancamento> roteiro;  // target -> launch; another target starts
    std::vector<AlvoDeLancamento> pedidos;

    Lancamento lancar(const AlvoDeLancamento& a) override {
        pedidos.push_back(a);
        const auto i = roteiro.find(a.valor);
        return i == roteiro.end() ? Lancamento{true, kLancado} : i->second;
    }

    // The program started for `alvo` ended at once with a failure.
    void terminar(const AlvoDeLancamento& alvo, std::string como = "código 1") {
        ouvinte_->avisar({alvo, std::move(como)});
    }
};

}  // namespace trelvo::plataforma
