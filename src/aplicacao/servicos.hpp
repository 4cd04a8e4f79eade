#pragma once
// What the commands answered inside the dispatcher use of the rest of the
// program, each behind a small interface so that tests drive them with fakes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "aplicacao/idioma.hpp"
#include "aplicacao/limites_da_sessao.hpp"
#include "aplicacao/rascunhos.hpp"
#include "nucleo/config.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/trava.hpp"
#include "plataforma/janelas_atalho.hpp"

namespace trelvo::aplicacao {

// The configuration record in managed state under its mutex.
using EstadoConfig = nucleo::TravaEnvenenavel<nucleo::Configuracao>;

// The application handle, as far as these commands need it.
class AppDespacho {
public:
    virtual ~AppDespacho() = default;
    virtual void sair(int codigo) = 0;
    // To every window; never blocks.
    virtual void emitir(std::string evento, nucleo::Json payload) = 0;
    // Runs f on the event loop's thread later; false when the loop refuses.
    virtual bool postar(std::function<void()> f) = 0;
    // Width in logical pixels of the monitor of the bar window ("main"); none
    // when that window or its monitor is unknown.
    virtual std::optional<double> largura_do_monitor() = 0;
};

// The bar's hooks and panel state.
class ServicosBarra {
public:
    virtual ~ServicosBarra() = default;
    // Event-loop hooks: the commands post them.
    virtual void aplicar_ocultacao(bool oculta, nucleo::ModoEsconder modo) = 0;
    virtual void aplicar_vidro(bool ligar) = 0;
    virtual void aplicar_posicao_da_barra(nucleo::PosicaoBarra posicao) = 0;
    virtual void aplicar_altura_da_barra(int altura) = 0;
    // On the caller's thread; failures never reach the caller.
    virtual void aplicar_barra_windows(nucleo::ModoBarraWindows modo) = 0;
    // Whether the taskbar modes have something to act on (on Linux: another
    // dock or panel on screen, a hidden one included).
    virtual bool barra_windows_presente() = 0;
    // What the session keeps out of the settings' reach; nothing by default.
    virtual LimitesDaSessao limites_da_sessao() { return {}; }
    // The texts the shell shows outside the pages (window titles) follow the saved language.
    virtual void aplicar_idioma() = 0;
    virtual void fechar_painel_atual(bool condicional) = 0;
    // The subject of the current panel while it is open (not still opening,
    // no close asked); none otherwise, also when its locks are poisoned.
    virtual std::optional<std::string> assunto_do_painel_aberto() = 0;
    // The system's transparency-effects setting; none when it cannot be read.
    virtual std::optional<bool> transparencia_do_sistema() = 0;
};

// The effects of a saved configuration outside the bar.
class EfeitosConfig {
public:
    virtual ~EfeitosConfig() = default;
    virtual nucleo::Status gravar_config(const nucleo::Configuracao& c) = 0;
    virtual void ligar_tempo_de_tela(bool ligar) = 0;  // safe with the configuration mutex held
    virtual nucleo::Status atualizar_menu_bandeja() = 0;
    virtual nucleo::Status definir_inicio_com_windows(bool ligar) = 0;
};

// The channel to the reminder worker.
class CanalAgenda {
public:
    virtual ~CanalAgenda() = default;
    // Hands over the whole list (objects {chave, aviso}); an error text on failure.
    virtual nucleo::Status programar_avisos(nucleo::Json pedidos) = 0;
};

struct ContextoComandos {
    std::shared_ptr<AppDespacho> app;
    std::shared_ptr<EstadoConfig> config;
    std::shared_ptr<EfeitosConfig> efeitos;
    std::shared_ptr<ServicosBarra> barra;
    std::shared_ptr<plataforma::JanelasAtalho> janelas;
    std::shared_ptr<CanalAgenda> agenda;  // none until the reminder worker exists
    std::function<IdiomaWindows()> ler_idioma;
    // The pages' reports of options not saved yet (rascunho_opcoes_widget).
    std::shared_ptr<RascunhosDeOpcoes> rascunhos = std::make_shared<RascunhosDeOpcoes>();
};

}  // namespace trelvo::aplicacao
