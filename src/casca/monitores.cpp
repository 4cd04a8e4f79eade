#include "casca/monitores.hpp"

#include <algorithm>
#include <limits>

namespace trelvo::casca {

namespace {

long long sobreposicao(const RetanguloNaTela& a, const RetanguloNaTela& b) {
    const long long l = std::min<long long>(a.x + a.largura, b.x + b.largura) - std::max(a.x, b.x);
    const long long h = std::min<long long>(a.y + a.altura, b.y + b.altura) - std::max(a.y, b.y);
    return l > 0 && h > 0 ? l * h : 0;
}

// How far a point is from a rectangle along one axis: 0 inside it.
long long distancia(long long ponto, int inicio, int tamanho) {
    if (ponto < inicio) return inicio - ponto;
    if (ponto >= static_cast<long long>(inicio) + tamanho)
        return ponto - (static_cast<long long>(inicio) + tamanho) + 1;
    return 0;
}

}  // namespace

std::optional<std::size_t> monitor_da_janela(std::span<const RetanguloNaTela> monitores,
                                             const RetanguloNaTela& janela) {
    std::optional<std::size_t> melhor;
    long long maior = 0;
    for (std::size_t i = 0; i < monitores.size(); ++i) {
        const long long area = sobreposicao(monitores[i], janela);
        if (area > maior) {
            maior = area;
            melhor = i;
        }
    }
    if (melhor) return melhor;
    const long long cx = janela.x + static_cast<long long>(janela.largura) / 2;
    const long long cy = janela.y + static_cast<long long>(janela.altura) / 2;
    long long menor = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < monitores.size(); ++i) {
        const auto& m = monitores[i];
        const long long d = distancia(cx, m.x, m.largura) + distancia(cy, m.y, m.altura);
        if (d < menor) {
            menor = d;
            melhor = i;
        }
    }
    return melhor;
}

double zoom_do_texto(int xft_dpi) {
    // Smaller text leaves the windows at their size (the pages get room to spare); beyond 768 DPI the
    // setting is broken, and a page a hundred times too large helps no one.
    if (xft_dpi <= 96 * 1024 || xft_dpi > 768 * 1024) return 1.0;
    return xft_dpi / (96.0 * 1024.0);
}

}  // namespace trelvo::casca
