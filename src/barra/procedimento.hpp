#pragma once
// What happens to the bar window, in the bar's own terms: other docks'
// reservations, other windows' activations, display and scale changes, the
// end of the session and the installer's request to quit. Each platform's layer translates its events
// into EventoDaBarra. Also the clean-up that must run however the process
// ends.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "barra/appbar.hpp"
#include "barra/vigia.hpp"

namespace trelvo::barra {

struct EventoDaBarra {
    enum class Tipo {
        fechar_para_instalador,  // another copy asks this one to quit so that an installer can run
        reservas_mudaram,        // the edges other docks reserve changed: dock again beside them
        janela_ativada,          // another window became active: janela
        janela_pede_atencao,     // a window asks for attention: janela
        fim_de_sessao,
        janela_moveu,  // the bar window was moved or resized: caixa, where it is now
        tela_mudou,    // monitors or resolution
        escala_mudou,
    };
    EventoDaBarra() = default;
    EventoDaBarra(Tipo t) : tipo(t) {}
    Tipo tipo = Tipo::tela_mudou;
    nucleo::IdJanela janela = 0;
    plataforma::Caixa caixa;
};

// Where the bar window must be when the window system put it at `pedida`: the placed
// rectangle, or where it is before the first placement.
plataforma::Caixa posicao_fixada(const plataforma::Caixa& pedida, const plataforma::Caixa& colocada);

// What the bar's event handling calls outside this subsystem's bar state.
struct GanchosDaBarra {
    enum class Saida { sem_aplicacao, pedida, falhou };
    // Asks the application to exit with code 0 (its clean-up then runs).
    std::function<Saida()> pedir_saida;
    // Ends the process at once with the code.
    std::function<void(int)> sair_ja;
    std::function<void()> restaurar_barra_windows;
    // Stops the taskbar keeper.
    std::function<void()> desligar_oculta;
    std::function<void(nucleo::IdJanela, bool)> anotar_atencao;
    std::function<bool()> vidro_acompanhando;
    std::function<void()> acordar_vidro;
    std::function<void(nucleo::IdJanela)> remapear_janelas_sobre_barra;
    EmissorBool emitir;
};

struct ContextoProcedimento {
    EstadoDaJanelaDaBarra* estado = nullptr;
    AmbienteBarra* ambiente = nullptr;
    plataforma::AreaDeTrabalho* area = nullptr;  // read on the main thread
    GanchosDaBarra ganchos;
    // Moves back in a row that did not stick: a window manager that keeps
    // overriding the bar must not start a ping-pong.
    int fixacoes_sem_efeito = 0;
};

inline constexpr int kMaxFixacoesSemEfeito = 3;

// Handles one event of the bar window (main thread); a move of the bar window off its
// placed rectangle is undone.
void tratar_evento_da_barra(ContextoProcedimento& ctx, nucleo::IdJanela janela, const EventoDaBarra& ev);

// The desktop's event as the bar's, handled: the installer's registered message, the other
// kinds one for one; another registered message is no event of the bar.
void tratar_evento_da_area_de_trabalho(ContextoProcedimento& ctx, nucleo::IdJanela janela,
                                       const plataforma::EventoDaAreaDeTrabalho& ev);

// The clean-up of every exit path, the fatal-error hook's included: removes
// the reservation (at most once, whoever races), stops the taskbar keeper and
// restores the taskbar. True when this call removed the bar.
bool limpar_barra(EstadoDaJanelaDaBarra& estado, plataforma::ShellAppbar& shell, const GanchosDaBarra& ganchos);

}  // namespace trelvo::barra
