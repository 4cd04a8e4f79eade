#pragma once
// The `processos` command: the applications using the most processor time
// and the most memory, processes of one executable grouped.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/relogio.hpp"
#include "plataforma/medidores.hpp"

namespace trelvo::sistema {

struct Processo {
    std::string nome;
    float cpu = 0;  // percent of the whole machine, summed over the group
    std::uint64_t memoria = 0;
};

// The reply (the top lists); named apart from the platform's process facility.
struct ProcessosNoTopo {
    std::vector<Processo> porCpu;
    std::vector<Processo> porMemoria;
};

// The page's records.
constexpr auto campos_de(std::type_identity<Processo>) {
    return nucleo::registro<Processo>(
        "Processo", nucleo::campo("nome", &Processo::nome),
        nucleo::campo("cpu", &Processo::cpu, "Percent of the whole machine's processor time."),
        nucleo::campo("memoria", &Processo::memoria, "Bytes in memory."));
}
constexpr auto campos_de(std::type_identity<ProcessosNoTopo>) {
    return nucleo::registro<ProcessosNoTopo>("Processos", nucleo::campo("porCpu", &ProcessosNoTopo::porCpu),
                                             nucleo::campo("porMemoria", &ProcessosNoTopo::porMemoria));
}
void to_json(nucleo::Json& j, const Processo& p);
void to_json(nucleo::Json& j, const ProcessosNoTopo& p);

// Stable sorts, highest first.
void ordenar_por_cpu(std::vector<Processo>& v);
void ordenar_por_memoria(std::vector<Processo>& v);

// The name without a final ".exe" or, failing that, ".EXE".
std::string tronco_do_nome(const std::string& nome);

class AmostradorProcessos {
public:
    static constexpr std::size_t kTop = 5;
    // A call this soon after the last sample answers that sample again: a
    // shorter interval makes the shares meaningless.
    static constexpr std::chrono::milliseconds kReuso{700};

    AmostradorProcessos(plataforma::LeitorProcessos& leitor, nucleo::Relogio& relogio)
        : leitor_(leitor), relogio_(relogio) {}

    ProcessosNoTopo amostrar();

private:
    plataforma::LeitorProcessos& leitor_;
    nucleo::Relogio& relogio_;

    std::mutex m_;  // held for a whole sample
    std::optional<std::map<std::uint32_t, std::uint64_t>> anterior_;
    std::chrono::steady_clock::time_point instante_{};
    std::optional<ProcessosNoTopo> ultima_;
};

}  // namespace trelvo::sistema
