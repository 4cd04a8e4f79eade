#pragma once
// The machine's own figures behind the system widgets: processor, memory,
// network, battery, temperature, backlight, processes and disks, plus the
// brightness setter and the power profile. Portable types only; the Linux
// readers (linux/medidores_linux.hpp) work over a root folder, so a fixture
// tree stands for /proc, /sys and /dev in tests; gio/energia_dbus.hpp sets
// the brightness and follows the power profile over D-Bus.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

// Processor time since boot in one tick unit; the total includes the idle time.
struct TemposProcessador {
    std::uint64_t ocioso = 0;
    std::uint64_t total = 0;
};

struct MemoriaFisica {
    std::uint64_t total = 0;       // bytes
    std::uint64_t disponivel = 0;  // bytes
};

struct ContadoresRede {
    std::uint64_t recebidos = 0;  // octets
    std::uint64_t enviados = 0;
    bool operator==(const ContadoresRede&) const = default;
};
// By interface name.
using ContadoresPorInterface = std::map<std::string, ContadoresRede>;

struct EstadoBateria {
    std::uint8_t pct = 0;
    bool carregando = false;
    bool na_tomada = false;
    // Estimated battery life left while on battery, when the system has one.
    std::optional<std::uint32_t> segundos_restantes;
};

struct LuzDaTela {
    std::string dispositivo;  // name under the backlight class
    std::uint32_t nivel = 0;
    std::uint32_t maximo = 0;  // above 0
    std::uint32_t minimo = 0;  // the lowest level that keeps the panel lit
};

struct AmostraProcesso {
    std::string nome;  // executable file name
    std::uint32_t pid = 0;
    std::uint64_t tempo_cpu = 0;  // kernel plus user time, 100-nanosecond ticks
    std::uint64_t memoria = 0;    // resident bytes
};

struct Volume {
    std::string ponto;        // mount point
    std::string rotulo;       // empty when the volume has none
    std::uint64_t livre = 0;  // available to the user
    std::uint64_t total = 0;
};

// Processor, memory and network counters.
class LeitorMedidas {
public:
    virtual ~LeitorMedidas() = default;
    virtual std::optional<TemposProcessador> processador() = 0;
    virtual std::optional<MemoriaFisica> memoria() = 0;
    // The counted interfaces (up, backed by a device, not loopback); none when
    // the list can't be read.
    virtual std::optional<ContadoresPorInterface> rede() = 0;
};

class LeitorBateria {
public:
    virtual ~LeitorBateria() = default;
    // None without a system battery or when its state can't be told.
    virtual std::optional<EstadoBateria> bateria() = 0;
};

// Whether the energy saver is on; none while that can't be known.
class PerfilEnergia {
public:
    virtual ~PerfilEnergia() = default;
    virtual std::optional<bool> economia() = 0;
};

class LeitorTemperatura {
public:
    virtual ~LeitorTemperatura() = default;
    // Every sensor that answered, in degrees Celsius.
    virtual std::vector<double> temperaturas() = 0;
};

class ControleBrilho {
public:
    virtual ~ControleBrilho() = default;
    // The screen's backlight; none when there is no control.
    virtual std::optional<LuzDaTela> ler() = 0;
    // Sets the device's raw level (0 … maximo).
    virtual nucleo::Status definir(const std::string& dispositivo, std::uint32_t nivel) = 0;
};

class LeitorProcessos {
public:
    virtual ~LeitorProcessos() = default;
    // Every process that could be read, in the system's order; none when the
    // list itself can't be read.
    virtual std::optional<std::vector<AmostraProcesso>> processos() = 0;
    // Logical processors, at least 1.
    virtual unsigned processadores() = 0;
};

class LeitorDiscos {
public:
    virtual ~LeitorDiscos() = default;
    // Fixed volumes with their space, by mount point.
    virtual std::vector<Volume> volumes() = 0;
};

}  // namespace trelvo::plataforma
