#pragma once
// Tells the window manager's moves of the bar window from the answers to the
// bar's own requests. Free of Xlib: the listener feeds it what it sees.
//
// On X11 a window manager answers a move after the fact, and between a
// request and its answer the window passes through states nobody asked for
// (mapped where the manager first put it, framed, at the toolkit's old size
// until its next layout). Readings taken while a request of the bar is on its
// way are held back: from the moment the bar decides on a place (the toolkit
// sends it later), and until the request is answered: a reading shows it, or
// the manager has had `kPrazoDeResposta` since the request reached the
// server. Only then, or with no request on its way, is a reading reported as
// where the window is.
#include <chrono>
#include <optional>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

class AcompanhamentoDaBarra {
public:
    using Instante = std::chrono::steady_clock::time_point;
    // A burst of structure events (map, reparent, configure) is read once.
    static constexpr std::chrono::milliseconds kQuieto{40};
    static constexpr std::chrono::milliseconds kPrazoDeResposta{1000};
    // A request announced but never sent stops holding readings back.
    static constexpr std::chrono::milliseconds kPrazoDoAnuncio{5000};

    // At `t` the bar decided to ask for `alvo`; the request is still to be sent.
    void anunciado(const Caixa& alvo, Instante t);
    // The bar's own request for `alvo` reached the server at `t`.
    void pedido(const Caixa& alvo, Instante t);
    // The window's structure changed at `t`.
    void mudou(Instante t);
    // When the window should be read next; none while nothing is pending.
    std::optional<Instante> proxima_leitura() const;
    // The window read at `t`: its rectangle in root coordinates, none when it
    // is not viewable. Gives what to report as the window's place, if any.
    std::optional<Caixa> leitura(const std::optional<Caixa>& caixa, Instante t);
    // Counts the requests announced or sent: a reading reported under an
    // older count was overtaken by a newer request.
    std::uint64_t geracao() const { return geracao_; }

private:
    struct Pedido {
        Caixa alvo;
        Instante prazo;
    };
    std::optional<Instante> ler_em_;
    std::optional<Pedido> pedido_;
    std::optional<Caixa> relatada_;
    std::uint64_t geracao_ = 0;
};

}  // namespace trelvo::plataforma
