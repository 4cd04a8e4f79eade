#pragma once
// Docking the bar as an application bar: the one placement routine, the
// registration, the main-thread hooks and the commands that reach them.
#include <functional>
#include <optional>
#include <string>

#include "barra/estado.hpp"
#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::barra {

// What the placement talks to; both live on the main thread.
struct AmbienteBarra {
    plataforma::ShellAppbar* shell = nullptr;
    plataforma::JanelaDaBarra* janela = nullptr;
};

// Runs a closure on the main thread; false when it cannot be posted.
using Postador = std::function<bool(std::function<void()>)>;

struct EntradaPosicionamento {
    std::int32_t altura_px = 54;
    bool na_base = false;
    nucleo::ModoEsconder modo = nucleo::ModoEsconder::Nunca;
    bool recolhida = false;
    std::int32_t largura_pilula = 0;
    bool tela_cheia = false;
    std::int32_t dpi = 96;       // as the window system answered; below 97 counts as 96
    plataforma::Retangulo tela;  // the primary monitor
    // Where the window manager keeps the bar, when it doesn't let it dock at the edge.
    std::optional<plataforma::Ponto> lugar_imposto;
};

struct Posicionamento {
    std::int32_t dpi = 96;
    std::int32_t faixa = 2;
    std::int32_t reserva = 0;
    plataforma::RegistroAppbar registro;  // as the shell left it after the position was set
    plataforma::Caixa barra;
    plataforma::Caixa janela;
    bool visivel = true;
    std::string motivo;
};

// The placement decision: asks the shell (query, then set) and computes the
// rectangles and the visibility. No window is touched.
Posicionamento calcular_posicionamento(const EntradaPosicionamento& e, nucleo::IdJanela janela,
                                       plataforma::ShellAppbar& shell);

struct ResultadoPosicionar {
    Posicionamento posicao;
    // The visibility line, when the visibility changed.
    std::optional<std::string> mensagem;
};

// Places the window from the current state (main thread only). Nothing when
// re-entered during a running placement.
std::optional<ResultadoPosicionar> posicionar_barra(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente,
                                                    nucleo::IdJanela janela);

// The installer's close message, registered on first use.
std::uint32_t mensagem_fechar_para_instalador(EstadoDaJanelaDaBarra& estado, plataforma::JanelaDaBarra& janela);

// Registers the window as the bar and places it for the first time, which
// shows it. `altura_px` must already hold the configured height.
void registrar_appbar(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, nucleo::IdJanela janela, bool na_base);

// Main-thread hooks: store, then re-place when a bar is registered (an
// environment without a window only stores).
void aplicar_altura_da_barra(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, std::int32_t px);
void aplicar_posicao_da_barra(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, bool base);
void aplicar_ocultacao(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, bool oculta,
                       bool oculta_sem_tecla_windows, nucleo::ModoEsconder modo);
void aplicar_largura_flutuante(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, std::int32_t largura);

// Commands, with the arguments the dispatcher read; they post the work to
// the main thread and answer null.
nucleo::Json comando_aplicar_ocultar_barra(bool oculta, nucleo::ModoEsconder modo, bool oculta_sem_tecla_windows,
                                           const Postador& postar, EstadoDaJanelaDaBarra& estado,
                                           AmbienteBarra& ambiente);
// ambiente_docado is asked when the post runs; none (or no docked bar) only stores.
nucleo::Json comando_largura_flutuante(std::int32_t largura, const Postador& postar,
                                       std::function<AmbienteBarra*()> ambiente_docado, EstadoDaJanelaDaBarra& estado);
nucleo::Resultado<nucleo::Json> comando_faixa_coberta(const EstadoDaJanelaDaBarra& estado);

}  // namespace trelvo::barra
