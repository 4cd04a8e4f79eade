#pragma once
// The bar window's messages: application-bar notices, the shell's restart,
// other windows' activations, display and setting changes, the end of the
// session and the installer's request to quit. Also the clean-up that must
// run however the process ends.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "barra/appbar.hpp"
#include "barra/vigia.hpp"

namespace trelvo::barra {

// Standard message identifiers, as the Linux layer translates its events.
inline constexpr std::uint32_t kWmActivate = 0x0006;
inline constexpr std::uint32_t kWmSysColorChange = 0x0015;
inline constexpr std::uint32_t kWmEndSession = 0x0016;
inline constexpr std::uint32_t kWmSettingChange = 0x001A;
inline constexpr std::uint32_t kWmWindowPosChanging = 0x0046;
inline constexpr std::uint32_t kWmWindowPosChanged = 0x0047;
inline constexpr std::uint32_t kWmDisplayChange = 0x007E;
inline constexpr std::uint32_t kWmDpiChanged = 0x02E0;
inline constexpr std::uint32_t kWmThemeChanged = 0x031A;

// Application-bar notices (wParam of the callback message).
inline constexpr std::uint64_t kAbnStateChange = 0;
inline constexpr std::uint64_t kAbnPosChanged = 1;
inline constexpr std::uint64_t kAbnFullScreenApp = 2;
inline constexpr std::uint64_t kAbnWindowArrange = 3;

// Shell-hook codes.
inline constexpr std::uint64_t kHshellWindowActivated = 4;
inline constexpr std::uint64_t kHshellRudeAppActivated = 0x8004;
inline constexpr std::uint64_t kHshellFlash = 0x8006;

inline constexpr std::uint64_t kSpiSetDeskWallpaper = 20;

inline constexpr std::uint32_t kSwpNoSize = 0x0001;
inline constexpr std::uint32_t kSwpNoMove = 0x0002;

// A pending move or resize of the bar window.
struct PosicaoJanela {
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t flags = 0;
    friend bool operator==(const PosicaoJanela&, const PosicaoJanela&) = default;
};

struct MensagemBarra {
    std::uint32_t id = 0;
    std::uint64_t wparam = 0;
    std::int64_t lparam = 0;
    std::optional<std::string> texto;  // the setting name of a setting change
    PosicaoJanela* posicao = nullptr;  // the move of a position change, edited in place
};

// Keeps the window on the placed rectangle against any other move or resize.
void fixar_posicao(PosicaoJanela& pos, const plataforma::Caixa& retangulo_da_janela);

// Whether a setting change concerns the wallpaper or the colours.
bool mudanca_de_ajuste_relevante(std::uint64_t wparam, const std::optional<std::string>& texto);

// What the window procedure calls outside this subsystem's bar state.
struct GanchosDaBarra {
    enum class Saida { sem_aplicacao, pedida, falhou };
    // Asks the application to exit with code 0 (its clean-up then runs).
    std::function<Saida()> pedir_saida;
    // Ends the process at once with the code.
    std::function<void(int)> sair_ja;
    // Applies the Windows-taskbar mode again (through the application).
    std::function<void()> reaplicar_barra_windows;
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

// `padrao` is the default handling; called where the message goes on to it.
std::int64_t procedimento_da_barra(ContextoProcedimento& ctx, nucleo::IdJanela janela, const MensagemBarra& m,
                                   const std::function<std::int64_t()>& padrao);

// Turns a desktop event into the bar window's message and handles it; a
// move of the bar window off its placed rectangle is undone.
void tratar_evento_da_area_de_trabalho(ContextoProcedimento& ctx, nucleo::IdJanela janela,
                                       const plataforma::EventoDaAreaDeTrabalho& ev);

// The clean-up of every exit path, the fatal-error hook's included: removes
// the reservation (at most once, whoever races), stops the taskbar keeper and
// restores the taskbar. True when this call removed the bar.
bool limpar_barra(EstadoDaJanelaDaBarra& estado, plataforma::ShellAppbar& shell, const GanchosDaBarra& ganchos);

}  // namespace trelvo::barra
