#pragma once
// Scriptable readers of the system's figures for tests: each answers what the
// test put in it (none stands for a failed reading) and counts its calls.
#include <functional>
#include <mutex>

#include "plataforma/medidores.hpp"

namespace trelvo::plataforma {

class MedidasFalsas final : public LeitorMedidas {
public:
    std::optional<TemposProcessador> cpu;
    std::optional<MemoriaFisica> mem;
    std::optional<ContadoresPorInterface> interfaces = ContadoresPorInterface{};
    int leituras_cpu = 0;

    std::optional<TemposProcessador> processador() override {
        std::lock_guard lk(m);
        ++leituras_cpu;
        return cpu;
    }
    std::optional<MemoriaFisica> memoria() override {
        std::lock_guard lk(m);
        return mem;
    }
    std::optional<ContadoresPorInterface> rede() override {
        std::lock_guard lk(m);
        return interfaces;
    }
    // Changes the answers while other threads may be reading.
    void mudar(const std::function<void(MedidasFalsas&)>& f) {
        std::lock_guard lk(m);
        f(*this);
    }

    std::mutex m;
};

class BateriaFalsa final : public LeitorBateria {
public:
    std::optional<EstadoBateria> estado;
    int leituras = 0;
    std::optional<EstadoBateria> bateria() override {
        std::lock_guard lk(m);
        ++leituras;
        return estado;
    }
    std::mutex m;
};

class PerfilEnergiaFalso final : public PerfilEnergia {
public:
    std::optional<bool> valor;
    std::optional<bool> economia() override { return valor; }
};

class TemperaturaFalsa final : public LeitorTemperatura {
public:
    std::vector<double> valores;
    std::vector<double> temperaturas() override { return valores; }
};

class BrilhoFalso final : public ControleBrilho {
public:
    std::optional<LuzDaTela> luz;
    // The answer of definir; on success the level is kept.
    std::optional<std::string> falha;
    std::vector<std::pair<std::string, std::uint32_t>> pedidos;

    std::optional<LuzDaTela> ler() override { return luz; }
    nucleo::Status definir(const std::string& dispositivo, std::uint32_t nivel) override {
        pedidos.emplace_back(dispositivo, nivel);
        if (falha) return nucleo::erro(*falha);
        if (luz && luz->dispositivo == dispositivo) luz->nivel = nivel;
        return nucleo::Status::sucesso();
    }
};

class ProcessosFalsos final : public LeitorProcessos {
public:
    std::optional<std::vector<AmostraProcesso>> lista = std::vector<AmostraProcesso>{};
    unsigned cpus = 1;
    int leituras = 0;
    std::optional<std::vector<AmostraProcesso>> processos() override {
        std::lock_guard lk(m);
        ++leituras;
        return lista;
    }
    unsigned processadores() override { return cpus; }
    std::mutex m;
};

class DiscosFalsos final : public LeitorDiscos {
public:
    std::vector<Volume> lista;
    std::vector<Volume> volumes() override {
        std::lock_guard lk(m);
        return lista;
    }
    std::mutex m;
};

}  // namespace trelvo::plataforma
