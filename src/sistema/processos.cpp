#include "sistema/processos.hpp"

#include <algorithm>

#include "nucleo/texto.hpp"
#include "sistema/medidas.hpp"

namespace trelvo::sistema {

void to_json(nucleo::Json& j, const Processo& p) { nucleo::escrever_registro(j, p); }

namespace {

// "System" alone (any case) and the idle process stay out of the lists.
bool do_sistema(const std::string& nome) {
    return nucleo::minusculas_ascii(nome) == "system" || nome.find("Idle") != std::string::npos;
}

}  // namespace

void to_json(nucleo::Json& j, const ProcessosNoTopo& p) { nucleo::escrever_registro(j, p); }

void ordenar_por_cpu(std::vector<Processo>& v) {
    std::stable_sort(v.begin(), v.end(), [](const Processo& a, const Processo& b) { return b.cpu < a.cpu; });
}

void ordenar_por_memoria(std::vector<Processo>& v) {
    std::stable_sort(v.begin(), v.end(), [](const Processo& a, const Processo& b) { return b.memoria < a.memoria; });
}

std::string tronco_do_nome(const std::string& nome) {
    for (std::string_view fim : {".exe", ".EXE"})
        if (nome.size() > fim.size() && nome.ends_with(fim)) return nome.substr(0, nome.size() - fim.size());
    return nome;
}

ProcessosNoTopo AmostradorProcessos::amostrar() {
    std::lock_guard lk(m_);
    const auto agora = relogio_.monotonico();
    if (ultima_ && agora >= instante_ && agora - instante_ < kReuso) return *ultima_;

    auto lista = leitor_.processos();
    if (!lista) return {};
    const auto fim = relogio_.monotonico();
    const double intervalo =
        anterior_ && fim > instante_ ? std::chrono::duration<double>(fim - instante_).count() * 1e7 : 0.0;
    const double cpus = std::max(1u, leitor_.processadores());

    std::map<std::uint32_t, std::uint64_t> novo;
    std::vector<Processo> grupos;
    std::map<std::string, std::size_t> indice;
    for (const auto& a : *lista) {
        novo[a.pid] = a.tempo_cpu;
        float parte = 0;
        if (anterior_ && intervalo * cpus > 0) {
            auto it = anterior_->find(a.pid);
            if (it != anterior_->end() && a.tempo_cpu >= it->second)
                parte = static_cast<float>(static_cast<double>(a.tempo_cpu - it->second) / (intervalo * cpus) * 100.0);
        }
        if (do_sistema(a.nome)) continue;
        const std::string tronco = tronco_do_nome(a.nome);
        auto [it, criado] = indice.try_emplace(nucleo::minusculas_ascii(tronco), grupos.size());
        if (criado) grupos.push_back(Processo{tronco, 0, 0});
        grupos[it->second].cpu += parte;
        grupos[it->second].memoria += a.memoria;
    }
    anterior_ = std::move(novo);
    instante_ = fim;

    ProcessosNoTopo r;
    r.porCpu = grupos;
    ordenar_por_cpu(r.porCpu);
    if (r.porCpu.size() > kTop) r.porCpu.resize(kTop);
    r.porMemoria = std::move(grupos);
    ordenar_por_memoria(r.porMemoria);
    if (r.porMemoria.size() > kTop) r.porMemoria.resize(kTop);
    ultima_ = r;
    return r;
}

}  // namespace trelvo::sistema
