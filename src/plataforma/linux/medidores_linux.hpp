#pragma once
// The Linux readers of the system widgets' figures, over /proc, /sys and /dev
// under a root folder ("/" on a running system, a fixture tree in tests).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "plataforma/medidores.hpp"

namespace trelvo::plataforma {

// Processor (/proc/stat), memory (/proc/meminfo) and the network interfaces
// that are up, backed by a device and not loopback (/sys/class/net).
class MedidasLinux final : public LeitorMedidas {
public:
    explicit MedidasLinux(std::filesystem::path raiz = "/") : raiz_(std::move(raiz)) {}
    std::optional<TemposProcessador> processador() override;
    std::optional<MemoriaFisica> memoria() override;
    std::optional<ContadoresPorInterface> rede() override;

private:
    std::filesystem::path raiz_;
};

// System batteries and the mains adapter under /sys/class/power_supply.
class BateriaLinux final : public LeitorBateria {
public:
    explicit BateriaLinux(std::filesystem::path raiz = "/") : raiz_(std::move(raiz)) {}
    std::optional<EstadoBateria> bateria() override;

private:
    std::filesystem::path raiz_;
};

// Thermal zones (/sys/class/thermal) and hardware monitors (/sys/class/hwmon).
class TemperaturaLinux final : public LeitorTemperatura {
public:
    explicit TemperaturaLinux(std::filesystem::path raiz = "/") : raiz_(std::move(raiz)) {}
    std::vector<double> temperaturas() override;

private:
    std::filesystem::path raiz_;
};

// The backlight under /sys/class/backlight, firmware interfaces before
// platform ones before raw ones.
std::optional<LuzDaTela> ler_luz_da_tela(const std::filesystem::path& raiz);

struct OpcoesProcessosLinux {
    std::filesystem::path raiz = "/";
    long ticks_por_segundo = 0;  // 0: the system's clock ticks
    long bytes_por_pagina = 0;   // 0: the system's page size
};

// /proc/PID/stat, statm, exe and comm; kernel threads are left out.
class ProcessosLinux final : public LeitorProcessos {
public:
    explicit ProcessosLinux(OpcoesProcessosLinux op = {});
    std::optional<std::vector<AmostraProcesso>> processos() override;
    unsigned processadores() override;

private:
    OpcoesProcessosLinux op_;
};

// Logical processors listed in /proc/stat, at least 1.
unsigned processadores_em(const std::filesystem::path& raiz);

struct EspacoVolume {
    std::uint64_t livre = 0;
    std::uint64_t total = 0;
};

struct OpcoesDiscosLinux {
    std::filesystem::path raiz = "/";
    // The space of a mount point; statvfs of the root joined with it by default.
    std::function<std::optional<EspacoVolume>(const std::string& ponto)> espaco;
};

// Volumes on block devices from /proc/self/mountinfo, labels from
// /dev/disk/by-label. Optical, loop, removable, pseudo and network file
// systems and the boot partitions are left out; a device mounted twice counts once.
class DiscosLinux final : public LeitorDiscos {
public:
    explicit DiscosLinux(OpcoesDiscosLinux op = {});
    std::vector<Volume> volumes() override;

private:
    OpcoesDiscosLinux op_;
};

// The mount points of file systems on block devices (disks, partitions,
// USB sticks; no read-only images, pseudo or network file systems), each
// once, in mountinfo's order: where other volumes keep their Trash.
std::vector<std::string> pontos_de_volumes(const std::filesystem::path& raiz = "/");

// One mountinfo field with its octal escapes (\040 and the like) decoded.
std::string decodificar_mountinfo(std::string_view campo);
// A by-label name with udev's \xNN escapes decoded.
std::string decodificar_rotulo(std::string_view nome);

}  // namespace trelvo::plataforma
