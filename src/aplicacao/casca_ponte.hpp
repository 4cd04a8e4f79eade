#pragma once
// The dispatcher on the desktop shell: the shell's page calls become
// dispatcher calls, the shell's application becomes the handle the commands
// use, and the services of subsystems not built yet take their absent form.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "aplicacao/comandos_internos.hpp"
#include "casca/casca.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::aplicacao {

// The application handle over the shell's application, bound once the
// application exists (the command handler is installed before that).
class AppDaCasca final : public AppDespacho {
public:
    void ligar(casca::Aplicacao* app) { app_.store(app); }
    void sair(int codigo) override;
    void emitir(std::string evento, nucleo::Json payload) override;
    bool postar(std::function<void()> f) override;
    std::optional<double> largura_do_monitor() override;
    // Runs f on the event loop's thread each time the window's page goes (the window closes or
    // loads its page again), from the first call on; once per window. False without the window.
    bool ao_fim_da_pagina(const std::string& rotulo, std::function<void()> f);

private:
    std::atomic<casca::Aplicacao*> app_{nullptr};
    std::mutex m_;
    std::vector<std::weak_ptr<casca::Janela>> seguidas_;
};

// config.json through the core's writer; the other effects through slots
// that their subsystems fill at setup. An empty slot: screen time is not
// tracked yet (logged once), there is no tray menu to rebuild, and start with
// Windows answers that it is not available.
class EfeitosConfigDoNucleo final : public EfeitosConfig {
public:
    std::function<void(bool)> tempo_de_tela;
    std::function<nucleo::Status()> menu_bandeja;
    std::function<nucleo::Status(bool)> inicio_com_windows;

    nucleo::Status gravar_config(const nucleo::Configuracao& c) override;
    void ligar_tempo_de_tela(bool ligar) override;
    nucleo::Status atualizar_menu_bandeja() override;
    nucleo::Status definir_inicio_com_windows(bool ligar) override;
};

// The bar's services until the bar subsystem provides them: hooks do nothing
// (logged once), no panel is open, the transparency setting is unknown.
class ServicosBarraAusentes final : public ServicosBarra {
public:
    void aplicar_ocultacao(bool, nucleo::ModoEsconder) override { ausente(); }
    void aplicar_vidro(bool) override { ausente(); }
    void aplicar_posicao_da_barra(nucleo::PosicaoBarra) override { ausente(); }
    void aplicar_altura_da_barra(int) override { ausente(); }
    void aplicar_barra_windows(nucleo::ModoBarraWindows) override { ausente(); }
    bool barra_windows_presente() override { return false; }
    void aplicar_idioma() override {}
    void fechar_painel_atual(bool) override {}
    std::optional<std::string> assunto_do_painel_aberto() override { return std::nullopt; }
    std::optional<bool> transparencia_do_sistema() override { return std::nullopt; }

private:
    static void ausente();
};

// A page call of the shell as a dispatcher call; an empty label means the
// call came from a webview without a window of its own.
nucleo::ChamadaDespacho chamada_da_casca(casca::ChamadaIpc c);

// Everything the command handler needs, kept alive together.
struct DespachoDoApp {
    std::shared_ptr<nucleo::PoolBloqueante> pool = std::make_shared<nucleo::PoolBloqueante>();
    std::shared_ptr<nucleo::Despachante> despachante = std::make_shared<nucleo::Despachante>(*pool);
    std::shared_ptr<AppDaCasca> app = std::make_shared<AppDaCasca>();
    // The commands that write the configuration run here, in the order they
    // arrived, so that the file work never holds the shell's main thread;
    // each replies (and sends "config") when its work is done.
    std::shared_ptr<nucleo::FilaSerial> gravacao = std::make_shared<nucleo::FilaSerial>("config-gravar", "config");
    ContextoComandos contexto;

    // The shell's single command handler.
    casca::ManipuladorIpc manipulador() const;
    // The exit steps: finishes the saves already asked for and writes what pages reported and
    // did not save (their time to write is over by then), then joins.
    void parar() const;
};

// The effects of the running program: config.json and start with the
// session; screen time and the tray menu are filled in by their subsystems.
std::shared_ptr<EfeitosConfigDoNucleo> efeitos_do_sistema();

// Builds the dispatcher with the core's commands over the given configuration
// state; services not given take the forms above (efeitos_do_sistema for
// the effects). Other subsystems install
// their commands on `despachante` before the first window loads.
std::shared_ptr<DespachoDoApp> criar_despacho(std::shared_ptr<EstadoConfig> config,
                                              std::shared_ptr<EfeitosConfig> efeitos = nullptr,
                                              std::shared_ptr<ServicosBarra> barra = nullptr,
                                              std::shared_ptr<plataforma::JanelasAtalho> janelas = nullptr,
                                              std::shared_ptr<CanalAgenda> agenda = nullptr);

}  // namespace trelvo::aplicacao
