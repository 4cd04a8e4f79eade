#pragma once
// Processes as plain records: each id runs an executable; one can be
// replaced by another program, or vanish, between the check and the end.
#include <map>
#include <vector>

#include "plataforma/tarefas.hpp"

namespace trelvo::plataforma {

class TarefasFalsas final : public Tarefas {
public:
    std::map<std::uint32_t, IdentidadeDoExecutavel> processos;
    // What the id runs by the time it is ended (reuse of the id).
    std::map<std::uint32_t, IdentidadeDoExecutavel> trocados_ao_encerrar;
    bool recusar = false;
    std::vector<std::uint32_t> encerrados;

    std::optional<IdentidadeDoExecutavel> identidade(std::uint32_t pid) override {
        auto it = processos.find(pid);
        if (it == processos.end()) return std::nullopt;
        return it->second;
    }
    FimDaTarefa encerrar(std::uint32_t pid, const IdentidadeDoExecutavel& esperada) override {
        if (auto t = trocados_ao_encerrar.find(pid); t != trocados_ao_encerrar.end()) processos[pid] = t->second;
        auto it = processos.find(pid);
        if (it == processos.end()) return FimDaTarefa::sumiu;
        if (!(it->second == esperada)) return FimDaTarefa::outro_programa;
        if (recusar) return FimDaTarefa::falhou;
        encerrados.push_back(pid);
        processos.erase(it);
        return FimDaTarefa::encerrada;
    }
};

}  // namespace trelvo::plataforma
