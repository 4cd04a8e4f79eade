#pragma once
// What the glass's overlap tracking asks of the window system: the
// top-level windows, their rectangles and whether they are out of sight,
// the events that may change which of them lie over the bar, and whether a
// compositing manager runs.
#include <functional>
#include <optional>
#include <vector>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

enum class EventoJanela { em_frente, destruida, escondida, encoberta, mostrada, movida, descoberta };

class ConsultaDeJanelas {
public:
    virtual ~ConsultaDeJanelas() = default;
    // The rectangle of a visible, not minimised window; none otherwise or
    // when it cannot be read.
    virtual std::optional<Retangulo> retangulo(nucleo::IdJanela j) = 0;
    // On another desktop or otherwise kept out of sight.
    virtual bool encoberta(nucleo::IdJanela j) = 0;
    // A top-level window (its own root).
    virtual bool de_nivel_superior(nucleo::IdJanela j) = 0;
    virtual std::vector<nucleo::IdJanela> janelas_de_nivel_superior() = 0;
};

// Where the window events go, on the thread that receives them.
struct AvisosDasJanelas {
    std::function<void(EventoJanela, nucleo::IdJanela)> evento;
    // The bar's own window was mapped, moved or restacked.
    std::function<void()> barra_mudou;
    // The desktop's background or the current desktop changed.
    std::function<void()> fundo_mudou;
    // Whether a compositing manager runs, which keeps the pictures of the
    // windows the glass is made of: once as the listening starts, then on
    // each arrival or departure.
    std::function<void(bool)> composicao_mudou;
};

}  // namespace trelvo::plataforma
