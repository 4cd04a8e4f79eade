#pragma once
// The bar on a Wayland compositor that docks layer surfaces: the bar window
// of the shell is a layer surface along the edge, its reserve the surface's
// exclusive zone; the desktop the watcher reads is the compositor's list of
// toplevels (the window in front, full screen). Nothing here needs X11.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "barra/barra_linux.hpp"
#include "casca/casca.hpp"
#include "plataforma/janela_em_frente.hpp"
#include "plataforma/wayland/toplevels_wayland.hpp"

namespace trelvo::barra {

// Runs f on the main thread after a while (casca::Aplicacao::depois).
using Adiar = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

// The application-bar shell of a layer surface: the compositor keeps other
// docks' zones itself, so a proposal is left as it is; setting a position
// reserves its height (the reserve) from the edge, removal reserves none.
// sway moves the floating windows with the reserved edge: when the bar
// reserves another edge or height, the program's own floating windows (its
// settings) are put back where they were once sway has moved them.
class ShellAppbarCamada final : public plataforma::ShellAppbar {
public:
    explicit ShellAppbarCamada(std::shared_ptr<casca::Janela> janela, Adiar adiar = {})
        : janela_(std::move(janela)), adiar_(std::move(adiar)) {}
    void nova(const plataforma::RegistroAppbar&) override {}
    void consultar_posicao(plataforma::RegistroAppbar&) override {}
    void definir_posicao(plataforma::RegistroAppbar& r) override;
    void posicao_da_janela_mudou(nucleo::IdJanela) override {}
    void remover(nucleo::IdJanela) override;

private:
    std::shared_ptr<casca::Janela> janela_;
    Adiar adiar_;
    std::optional<std::pair<std::uint32_t, std::int32_t>> reserva_;  // edge and height last reserved
};

// The desktop as a Wayland client sees it: other clients' toplevels with
// their state, but no geometry, no stacking, no process and no pointer
// outside its own surfaces. A full-screen toplevel covers the whole monitor.
class AreaDeTrabalhoWayland final : public plataforma::AreaDeTrabalho {
public:
    AreaDeTrabalhoWayland(std::shared_ptr<plataforma::wayland::Toplevels> toplevels,
                          std::shared_ptr<casca::Janela> barra)
        : toplevels_(std::move(toplevels)), barra_(std::move(barra)) {}
    std::optional<nucleo::IdJanela> janela_em_frente() override;
    std::optional<plataforma::InfoJanela> info(nucleo::IdJanela janela) override;
    std::vector<plataforma::InfoJanela> janelas_de_cima_para_baixo() override;
    std::optional<plataforma::Retangulo> monitor_da_janela(nucleo::IdJanela janela) override;
    plataforma::Retangulo monitor_primario() override;
    std::string caminho_do_processo(std::uint32_t) override { return {}; }
    std::optional<plataforma::Ponto> ponteiro() override;
    std::uint32_t pid_proprio() override;

private:
    plataforma::InfoJanela info_de(const plataforma::wayland::Toplevel& t);
    std::shared_ptr<plataforma::wayland::Toplevels> toplevels_;
    std::shared_ptr<casca::Janela> barra_;
};

// A process the protocol doesn't name: another client's, never ours.
inline constexpr std::uint32_t kPidDeOutroCliente = 0xFFFFFFFFu;

// The options that dock `janela` as a layer surface and watch `toplevels`
// (none: a desktop with no windows to read) instead of X11.
OpcoesBarraLinux opcoes_da_barra_wayland(std::shared_ptr<casca::Janela> janela,
                                         std::shared_ptr<plataforma::wayland::Toplevels> toplevels, Adiar adiar = {});

// The window in front: the activated toplevel (0 while none is, as when
// one of our layer surfaces holds the keyboard).
std::shared_ptr<plataforma::JanelaEmFrente> criar_janela_em_frente_wayland(
    std::shared_ptr<plataforma::wayland::Toplevels> t);

}  // namespace trelvo::barra
