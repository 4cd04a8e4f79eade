// Processor, memory and network counters from /proc and /sys/class/net.
#include <sstream>

#include "plataforma/linux/arquivos_sys.hpp"
#include "plataforma/linux/medidores_linux.hpp"

namespace fs = std::filesystem;

namespace trelvo::plataforma {

std::optional<TemposProcessador> MedidasLinux::processador() {
    auto texto = sys::ler(raiz_ / "proc/stat");
    if (!texto) return std::nullopt;
    std::istringstream in(*texto);
    for (std::string linha; std::getline(in, linha);) {
        auto c = sys::campos(linha);
        if (c.empty() || c[0] != "cpu") continue;
        // user nice system idle iowait irq softirq steal; guest time is
        // already inside user and nice.
        if (c.size() < 5) return std::nullopt;
        TemposProcessador t;
        for (std::size_t i = 1; i < c.size() && i <= 8; ++i) {
            auto v = sys::numero(c[i]);
            if (!v) return std::nullopt;
            t.total += *v;
            if (i == 4 || i == 5) t.ocioso += *v;
        }
        return t;
    }
    return std::nullopt;
}

unsigned processadores_em(const fs::path& raiz) {
    auto texto = sys::ler(raiz / "proc/stat");
    unsigned n = 0;
    if (texto) {
        std::istringstream in(*texto);
        for (std::string linha; std::getline(in, linha);)
            if (linha.size() > 3 && linha.starts_with("cpu") && linha[3] >= '0' && linha[3] <= '9') ++n;
    }
    return n == 0 ? 1 : n;
}

std::optional<MemoriaFisica> MedidasLinux::memoria() {
    auto texto = sys::ler(raiz_ / "proc/meminfo");
    if (!texto) return std::nullopt;
    std::optional<std::uint64_t> total, disponivel;
    std::istringstream in(*texto);
    for (std::string linha; std::getline(in, linha);) {
        auto c = sys::campos(linha);
        if (c.size() < 2) continue;
        auto v = sys::numero(c[1]);
        if (!v) continue;
        const std::uint64_t fator = c.size() >= 3 && c[2] == "kB" ? 1024 : 1;
        if (c[0] == "MemTotal:") total = *v * fator;
        if (c[0] == "MemAvailable:") disponivel = *v * fator;
    }
    if (!total || !disponivel) return std::nullopt;
    return MemoriaFisica{*total, std::min(*disponivel, *total)};
}

std::optional<ContadoresPorInterface> MedidasLinux::rede() {
    const fs::path pasta = raiz_ / "sys/class/net";
    std::error_code ec;
    if (!fs::is_directory(pasta, ec)) return std::nullopt;
    ContadoresPorInterface r;
    for (const auto& i : sys::entradas(pasta)) {
        if (i.filename() == "lo" || sys::ler_numero(i / "type") == 772u) continue;  // loopback
        if (sys::ler_linha(i / "operstate") != "up") continue;
        if (!fs::exists(i / "device", ec)) continue;  // virtual: bridges, tunnels, containers
        auto rx = sys::ler_numero(i / "statistics/rx_bytes");
        auto tx = sys::ler_numero(i / "statistics/tx_bytes");
        if (!rx || !tx) continue;
        r[i.filename().string()] = ContadoresRede{*rx, *tx};
    }
    return r;
}

}  // namespace trelvo::plataforma
