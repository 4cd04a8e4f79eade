#pragma once
// The bar's process-wide state: independent atomics, written by the owners
// named beside each one and read without locks by the other threads.
#include <atomic>
#include <cstdint>
#include <string_view>

#include "nucleo/config.hpp"
#include "nucleo/despertador.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::barra {

// ModoEsconder (nunca 0, sempre 1, cobrindo 2) is the configuration's own.
std::string_view texto_do_modo(nucleo::ModoEsconder m);

inline bool modo_que_esconde(nucleo::ModoEsconder m) {
    return m == nucleo::ModoEsconder::Sempre || m == nucleo::ModoEsconder::Cobrindo;
}

// Four fields stored one by one: a reader may see two placements mixed.
struct CaixaAtomica {
    std::atomic<std::int32_t> x{0}, y{0}, largura{0}, altura{0};
    plataforma::Caixa ler() const { return {x.load(), y.load(), largura.load(), altura.load()}; }
    void gravar(const plataforma::Caixa& c) {
        x.store(c.x);
        y.store(c.y);
        largura.store(c.largura);
        altura.store(c.altura);
    }
};

// The bar window's own state: where it is docked, how it hides, what covers
// it. (The pinned apps and open windows it shows are janelas::EstadoBarra.)
struct EstadoDaJanelaDaBarra {
    // The registered bar window; swapped to 0 by the exit clean-up.
    std::atomic<nucleo::IdJanela> janela_da_barra{0};
    // Bar height at 96 DPI: 44 + 10 x the size index.
    std::atomic<std::int32_t> altura_px{54};
    std::atomic<bool> na_base{false};
    std::atomic<nucleo::ModoEsconder> modo_esconder{nucleo::ModoEsconder::Nunca};
    // Wakes the edge pulse, which outside the hide modes waits long, when
    // the mode changes (set by the pulse's worker while it runs).
    nucleo::Despertador pulso;
    std::atomic<bool> recolhida{false};
    std::atomic<std::int32_t> largura_pilula{0};
    // Full docked rectangle, whatever the form.
    CaixaAtomica retangulo_da_barra;
    // What the window was actually given (full, floating or the strip).
    CaixaAtomica retangulo_da_janela;
    // Where a window manager that keeps the bar off its place put it (largura 0: none), for the
    // placement to fit the bar there; cleared when the user picks another edge. Main thread.
    CaixaAtomica lugar_imposto;
    std::atomic<bool> tela_cheia{false};
    std::atomic<bool> tela_cheia_do_vigia{false};
    std::atomic<bool> barra_coberta{false};
    std::atomic<bool> barra_visivel{true};
    // Wakes the keyboard hook's pump, which sleeps until something changes
    // and holds its grabs only while the bar shows, when the bar is shown or
    // hidden (set while the hook's thread runs).
    nucleo::Despertador visibilidade;
    std::atomic<bool> posicionando{false};
    // The DPI of the last placement, so that other threads never ask the
    // window system for it.
    std::atomic<std::int32_t> dpi_da_barra{96};
    // The installer's registered message, the one message another process sends the bar.
    std::atomic<std::uint32_t> mensagem_instalador{0};
};

// The one of the process.
EstadoDaJanelaDaBarra& estado_da_janela_da_barra();

// Height at 96 DPI for a size index (pequena 0, media 1, grande 2).
inline std::int32_t altura_para_tamanho(int indice) { return 44 + 10 * indice; }
inline std::int32_t altura_para_tamanho(nucleo::TamanhoBarra t) { return altura_para_tamanho(static_cast<int>(t)); }
inline bool eh_base(nucleo::PosicaoBarra p) { return p == nucleo::PosicaoBarra::Base; }

}  // namespace trelvo::barra
