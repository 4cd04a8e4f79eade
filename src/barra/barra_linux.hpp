#pragma once
// The bar on the Linux desktop: the bar window of the shell docked through
// X11, its messages, and the watcher and pulse threads, all wired to the
// application (main-thread queue and events).
#include <atomic>
#include <map>
#include <memory>
#include <thread>

#include "barra/appbar.hpp"
#include "barra/procedimento.hpp"
#include "barra/vigia.hpp"
#include "casca/casca.hpp"
#include "plataforma/x11/x11_ouvinte.hpp"

namespace trelvo::barra {

// The bar window as the shell sees it: placement in logical pixels through
// the shell, the dock type and messages through X11 when there is a display.
// The shell applies a new size only at its next layout; the same placement is
// then sent through X11 too, after the shell's queued work, so the window
// manager's answer to it can be told from the steps before (see
// AcompanhamentoDaBarra).
class JanelaDaBarraCasca final : public plataforma::JanelaDaBarra {
public:
    // `anunciar` hears of each placement before the shell has it.
    JanelaDaBarraCasca(std::shared_ptr<casca::Janela> janela, std::unique_ptr<plataforma::JanelaDaBarra> x11,
                       Postador postar = {}, std::function<void()> sincronizar_casca = {},
                       std::function<void(const plataforma::Caixa&)> anunciar = {})
        : janela_(std::move(janela)),
          x11_(std::move(x11)),
          postar_(std::move(postar)),
          sincronizar_casca_(std::move(sincronizar_casca)),
          anunciar_(std::move(anunciar)) {}

    std::int32_t dpi(nucleo::IdJanela) override;
    plataforma::Retangulo tela_primaria() override;
    void ocultar(nucleo::IdJanela) override { (void)janela_->esconder(); }
    void mostrar_sem_ativar(nucleo::IdJanela) override { (void)janela_->mostrar_sem_foco(); }
    bool mover_por_cima(nucleo::IdJanela, const plataforma::Caixa& c) override;
    bool arredondar_cantos(nucleo::IdJanela j, bool redondos) override;
    void marcar_como_barra(nucleo::IdJanela j) override;
    std::uint32_t registrar_mensagem(const std::string& nome) override;
    void registrar_gancho_do_shell(nucleo::IdJanela j) override;

private:
    double escala() const;
    std::shared_ptr<casca::Janela> janela_;
    std::shared_ptr<plataforma::JanelaDaBarra> x11_;  // posted placements hold it weakly
    Postador postar_;
    std::function<void()> sincronizar_casca_;
    std::function<void(const plataforma::Caixa&)> anunciar_;
    std::map<std::string, std::uint32_t> mensagens_;  // without a display
};

struct OpcoesBarraLinux {
    GanchosDaBarra ganchos;              // `emitir` is filled in from the application when empty
    PassoDeAtalhos* passo = nullptr;     // the stand-in that only waits when none
    nucleo::Relogio* relogio = nullptr;  // the process's clock when none
    // Sources of the platform pieces; X11 when left empty.
    std::function<std::unique_ptr<plataforma::ShellAppbar>()> criar_shell;
    std::function<std::unique_ptr<plataforma::AreaDeTrabalho>()> abrir_area;
    std::function<std::unique_ptr<plataforma::JanelaDaBarra>()> criar_janela_x11;
    bool ouvir_area_de_trabalho = true;  // X11 listener thread
    bool instalar_gdk = true;            // GTK's own connection and the session's end
};

class BarraLinux {
public:
    ~BarraLinux();
    ContextoProcedimento& contexto() { return ctx_; }
    // The step for the fatal-error hook and the exit: gives the screen edge
    // back (once); the taskbar is the hook's own business.
    void remover_da_borda();
    AmbienteBarra& ambiente() { return ambiente_; }

private:
    friend nucleo::Resultado<std::unique_ptr<BarraLinux>> iniciar_barra_linux(casca::Aplicacao&,
                                                                              std::shared_ptr<casca::Janela>,
                                                                              EstadoDaJanelaDaBarra&, bool,
                                                                              OpcoesBarraLinux);
    using AbrirArea = std::function<std::unique_ptr<plataforma::AreaDeTrabalho>()>;
    BarraLinux() = default;
    // The watcher and the pulse threads, on the shortcut step given or a stand-in of its own.
    void iniciar_trabalhos(casca::Aplicacao& app, EstadoDaJanelaDaBarra& estado, nucleo::IdJanela id,
                           const OpcoesBarraLinux& op, const AbrirArea& abrir);
    std::unique_ptr<plataforma::ShellAppbar> shell_;
    std::unique_ptr<plataforma::JanelaDaBarra> janela_;
    std::unique_ptr<plataforma::AreaDeTrabalho> area_;  // main thread only
    std::unique_ptr<PassoDeAtalhos> passo_proprio_;
    AmbienteBarra ambiente_;
    ContextoProcedimento ctx_;
    std::shared_ptr<plataforma::OuvinteDaAreaDeTrabalho> ouvinte_;
    std::unique_ptr<TrabalhoDoVigia> vigia_;
    std::unique_ptr<TrabalhoDoPulso> pulso_;
};

// On the main thread, once: registers the window as the bar (which shows it)
// and starts its listeners and threads. `altura_px` must hold the configured
// height. An error when there is no desktop to dock on.
nucleo::Resultado<std::unique_ptr<BarraLinux>> iniciar_barra_linux(casca::Aplicacao& app,
                                                                   std::shared_ptr<casca::Janela> janela,
                                                                   EstadoDaJanelaDaBarra& estado, bool na_base,
                                                                   OpcoesBarraLinux op);

}  // namespace trelvo::barra
