#include "casca/dicas.hpp"

#include <algorithm>
#include <array>

namespace trelvo::casca {

namespace {

// The pointer's own picture lies below and right of its hot spot.
constexpr int kAlturaDoPonteiro = 20;
constexpr int kFolga = 4;

bool cruzam(const RetanguloDaDica& a, const RetanguloDaDica& b) {
    return a.x < b.x + b.largura && b.x < a.x + a.largura && a.y < b.y + b.altura && b.y < a.y + a.altura;
}

bool dentro(const RetanguloDaDica& r, const RetanguloDaDica& m) {
    return r.x >= m.x && r.y >= m.y && r.x + r.largura <= m.x + m.largura && r.y + r.altura <= m.y + m.altura;
}

}  // namespace

std::optional<RetanguloDaDica> lugar_da_dica(const RetanguloDaDica& monitor, int px, int py,
                                             const RetanguloDaDica& proposta, std::span<const RetanguloDaDica> outras) {
    RetanguloDaDica acima = proposta;
    acima.y = py - kFolga - proposta.altura;
    RetanguloDaDica abaixo = proposta;
    abaixo.y = py + kAlturaDoPonteiro + kFolga;
    for (RetanguloDaDica r : std::array{proposta, acima, abaixo}) {
        r.x = std::clamp(r.x, monitor.x, std::max(monitor.x, monitor.x + monitor.largura - r.largura));
        if (!dentro(r, monitor)) continue;
        if (std::any_of(outras.begin(), outras.end(), [&](const RetanguloDaDica& o) { return cruzam(r, o); })) continue;
        return r;
    }
    return std::nullopt;
}

bool dica_sob_outra(const RetanguloDaDica& dona, const RetanguloDaDica& dica_na_dona,
                    std::span<const RetanguloDaDica> outras) {
    const RetanguloDaDica dica{dona.x + dica_na_dona.x, dona.y + dica_na_dona.y, dica_na_dona.largura,
                               dica_na_dona.altura};
    return std::any_of(outras.begin(), outras.end(), [&](const RetanguloDaDica& o) { return cruzam(dica, o); });
}

}  // namespace trelvo::casca
