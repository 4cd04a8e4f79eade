#include "janelas/miniaturas.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trelvo::janelas {

namespace {

std::int32_t limitar(double v) {
    const double r = std::round(v);  // halves away from zero
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

}  // namespace

plataforma::RetanguloMiniatura encaixar_miniatura(const nucleo::LugarMiniatura& l,
                                                  std::optional<plataforma::TamanhoDaFonte> fonte) {
    double fl = l.largura, fa = l.altura;
    if (fonte && fonte->largura > 0 && fonte->altura > 0) {
        fl = fonte->largura;
        fa = fonte->altura;
    }
    const double s = std::min({static_cast<double>(l.largura) / fl, static_cast<double>(l.altura) / fa, 1.0});
    const std::int64_t w = limitar(fl * s), h = limitar(fa * s);
    const std::int64_t esquerda = l.x + (static_cast<std::int64_t>(l.largura) - w) / 2;
    const std::int64_t topo = l.y + (static_cast<std::int64_t>(l.altura) - h) / 2;
    const auto r32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    return {r32(esquerda), r32(topo), r32(esquerda + w), r32(topo + h)};
}

MiniaturasDoPainel::MiniaturasDoPainel(std::shared_ptr<plataforma::MiniaturasDoSistema> sistema)
    : dono_(std::move(sistema)), sistema_(*dono_) {
    sistema_.ao_mudar_de_tamanho([this](Registro r) { reajustar(r); });
}

MiniaturasDoPainel::~MiniaturasDoPainel() { sistema_.ao_mudar_de_tamanho(nullptr); }

void MiniaturasDoPainel::mostrar(std::uint64_t destino, const std::vector<nucleo::LugarMiniatura>& lugares,
                                 const std::function<bool(nucleo::IdJanela)>& listada) {
    descartar();
    std::vector<std::pair<Registro, nucleo::LugarMiniatura>> novas;
    for (const auto& l : lugares) {
        if (l.largura <= 0 || l.altura <= 0 || !listada(l.id)) continue;
        const auto r = sistema_.registrar(destino, l.id);
        if (!r) continue;
        novas.emplace_back(*r, l);
        (void)sistema_.mostrar(*r, encaixar_miniatura(l, sistema_.tamanho_da_fonte(*r)));
    }
    std::lock_guard lk(m_);
    registradas_ = std::move(novas);
}

void MiniaturasDoPainel::reajustar(Registro r) {
    std::lock_guard lk(m_);
    for (const auto& [registro, lugar] : registradas_)
        if (registro == r) (void)sistema_.mostrar(r, encaixar_miniatura(lugar, sistema_.tamanho_da_fonte(r)));
}

void MiniaturasDoPainel::descartar() {
    std::lock_guard lk(m_);
    for (const auto& [r, lugar] : registradas_) sistema_.descartar(r);
    registradas_.clear();
}

std::size_t MiniaturasDoPainel::registradas() const {
    std::lock_guard lk(m_);
    return registradas_.size();
}

}  // namespace trelvo::janelas
