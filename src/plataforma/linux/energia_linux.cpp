// Battery, temperature and backlight under /sys/class.
#include <cmath>

#include "plataforma/linux/arquivos_sys.hpp"
#include "plataforma/linux/medidores_linux.hpp"

namespace fs = std::filesystem;

namespace trelvo::plataforma {

namespace {

struct Celula {
    std::string status;
    std::optional<std::uint64_t> capacidade, energia, energia_cheia, carga, carga_cheia, potencia, corrente,
        segundos_vazia;
};

Celula ler_celula(const fs::path& p) {
    Celula c;
    c.status = sys::ler_linha(p / "status").value_or("");
    c.capacidade = sys::ler_numero(p / "capacity");
    c.energia = sys::ler_numero(p / "energy_now");
    c.energia_cheia = sys::ler_numero(p / "energy_full");
    c.carga = sys::ler_numero(p / "charge_now");
    c.carga_cheia = sys::ler_numero(p / "charge_full");
    // Some drivers report the discharge rate as a negative number.
    auto absoluto = [](std::optional<std::int64_t> v) -> std::optional<std::uint64_t> {
        if (!v) return std::nullopt;
        return static_cast<std::uint64_t>(*v < 0 ? -*v : *v);
    };
    c.potencia = absoluto(sys::ler_numero_com_sinal(p / "power_now"));
    c.corrente = absoluto(sys::ler_numero_com_sinal(p / "current_now"));
    c.segundos_vazia = sys::ler_numero(p / "time_to_empty_now");
    return c;
}

// Sum of a member over every cell, none when a cell lacks it.
template <typename F>
std::optional<double> somar(const std::vector<Celula>& cs, F membro) {
    double s = 0;
    for (const auto& c : cs) {
        auto v = membro(c);
        if (!v) return std::nullopt;
        s += static_cast<double>(*v);
    }
    return s;
}

std::optional<double> porcentagem(const std::vector<Celula>& cs) {
    auto proporcao = [&](auto agora, auto cheia) -> std::optional<double> {
        auto a = somar(cs, agora), c = somar(cs, cheia);
        if (!a || !c || *c <= 0) return std::nullopt;
        return *a * 100.0 / *c;
    };
    if (cs.size() > 1) {
        if (auto p =
                proporcao([](const Celula& c) { return c.energia; }, [](const Celula& c) { return c.energia_cheia; }))
            return p;
        if (auto p = proporcao([](const Celula& c) { return c.carga; }, [](const Celula& c) { return c.carga_cheia; }))
            return p;
    }
    if (auto s = somar(cs, [](const Celula& c) { return c.capacidade; })) return *s / static_cast<double>(cs.size());
    if (auto p = proporcao([](const Celula& c) { return c.energia; }, [](const Celula& c) { return c.energia_cheia; }))
        return p;
    return proporcao([](const Celula& c) { return c.carga; }, [](const Celula& c) { return c.carga_cheia; });
}

std::optional<std::uint32_t> segundos_restantes(const std::vector<Celula>& cs) {
    if (cs.size() == 1 && cs[0].segundos_vazia && *cs[0].segundos_vazia > 0)
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(*cs[0].segundos_vazia, UINT32_MAX));
    auto horas = [](std::optional<double> quanto, std::optional<double> ritmo) -> std::optional<double> {
        if (!quanto || !ritmo || *ritmo <= 0) return std::nullopt;
        return *quanto / *ritmo;
    };
    auto h = horas(somar(cs, [](const Celula& c) { return c.energia; }),
                   somar(cs, [](const Celula& c) { return c.potencia; }));
    if (!h)
        h = horas(somar(cs, [](const Celula& c) { return c.carga; }),
                  somar(cs, [](const Celula& c) { return c.corrente; }));
    if (!h || !std::isfinite(*h) || *h <= 0 || *h * 3600 > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(*h * 3600);
}

}  // namespace

std::optional<EstadoBateria> BateriaLinux::bateria() {
    std::vector<Celula> celulas;
    bool tem_fonte = false, fonte_ligada = false;
    for (const auto& p : sys::entradas(raiz_ / "sys/class/power_supply")) {
        const std::string tipo = sys::ler_linha(p / "type").value_or("");
        if (tipo == "Mains" || tipo.starts_with("USB")) {
            tem_fonte = true;
            fonte_ligada = fonte_ligada || sys::ler_numero(p / "online") == 1u;
        } else if (tipo == "Battery") {
            if (sys::ler_linha(p / "scope") == "Device") continue;  // a mouse's or a headset's
            if (sys::ler_numero(p / "present") == 0u) continue;
            celulas.push_back(ler_celula(p));
        }
    }
    if (celulas.empty()) return std::nullopt;
    auto pct = porcentagem(celulas);
    if (!pct || !std::isfinite(*pct)) return std::nullopt;
    EstadoBateria b;
    b.pct = static_cast<std::uint8_t>(std::lround(std::clamp(*pct, 0.0, 100.0)));
    bool descarregando = false;
    for (const auto& c : celulas) {
        b.carregando = b.carregando || c.status == "Charging";
        descarregando = descarregando || c.status == "Discharging";
    }
    // Without an adapter in the list, the cells' own status tells.
    b.na_tomada = tem_fonte ? fonte_ligada : !descarregando;
    if (!b.na_tomada) b.segundos_restantes = segundos_restantes(celulas);
    return b;
}

std::vector<double> TemperaturaLinux::temperaturas() {
    std::vector<double> r;
    auto juntar = [&](const fs::path& arquivo) {
        if (auto v = sys::ler_numero_com_sinal(arquivo)) r.push_back(static_cast<double>(*v) / 1000.0);
    };
    for (const auto& z : sys::entradas(raiz_ / "sys/class/thermal", "thermal_zone")) juntar(z / "temp");
    for (const auto& h : sys::entradas(raiz_ / "sys/class/hwmon", "hwmon"))
        for (const auto& s : sys::entradas(h, "temp"))
            if (s.filename().string().ends_with("_input")) juntar(s);
    return r;
}

std::optional<LuzDaTela> ler_luz_da_tela(const fs::path& raiz) {
    auto ordem = [](const std::string& tipo) { return tipo == "firmware" ? 0 : tipo == "platform" ? 1 : 2; };
    std::optional<LuzDaTela> melhor;
    int ordem_melhor = 3;
    for (const auto& p : sys::entradas(raiz / "sys/class/backlight")) {
        auto maximo = sys::ler_numero(p / "max_brightness");
        auto nivel = sys::ler_numero(p / "brightness");
        if (!maximo || *maximo == 0 || *maximo > UINT32_MAX || !nivel) continue;
        const int o = ordem(sys::ler_linha(p / "type").value_or(""));
        if (o >= ordem_melhor) continue;
        ordem_melhor = o;
        // A raw backlight is the panel's own register: 0 switches it off.
        melhor = LuzDaTela{p.filename().string(), static_cast<std::uint32_t>(std::min(*nivel, *maximo)),
                           static_cast<std::uint32_t>(*maximo), o == 2 ? 1u : 0u};
    }
    return melhor;
}

}  // namespace trelvo::plataforma
