#include "plataforma/x11/acompanhamento_da_barra.hpp"

#include <algorithm>

namespace trelvo::plataforma {

void AcompanhamentoDaBarra::pedido(const Caixa& alvo, Instante t) {
    ++geracao_;
    pedido_ = Pedido{alvo, t + kPrazoDeResposta};
    // A request for where the window already is gets no answer that changes
    // anything: read at once.
    ler_em_ = t;
}

void AcompanhamentoDaBarra::anunciado(const Caixa& alvo, Instante t) {
    ++geracao_;
    pedido_ = Pedido{alvo, t + kPrazoDoAnuncio};
}

void AcompanhamentoDaBarra::mudou(Instante t) { ler_em_ = t + kQuieto; }

std::optional<AcompanhamentoDaBarra::Instante> AcompanhamentoDaBarra::proxima_leitura() const {
    if (ler_em_ && pedido_) return std::min(*ler_em_, pedido_->prazo);
    if (ler_em_) return ler_em_;
    if (pedido_) return pedido_->prazo;
    return std::nullopt;
}

std::optional<Caixa> AcompanhamentoDaBarra::leitura(const std::optional<Caixa>& caixa, Instante t) {
    if (ler_em_ && *ler_em_ <= t) ler_em_.reset();
    if (pedido_) {
        const bool atendido = caixa && *caixa == pedido_->alvo;
        if (!atendido && t < pedido_->prazo) return std::nullopt;
        pedido_.reset();
    } else if (caixa && caixa == relatada_) {
        return std::nullopt;  // a restack or a repeated notice: nothing moved
    }
    if (caixa) relatada_ = caixa;
    return caixa;
}

}  // namespace trelvo::plataforma
