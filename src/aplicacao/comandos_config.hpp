#pragma once
// The configuration commands, the "config" event and the helpers that other
// parts use to read and change the record.
#include <optional>
#include <string>
#include <string_view>

#include "aplicacao/servicos.hpp"
#include "nucleo/despacho/despacho.hpp"

namespace trelvo::aplicacao {

// Logical width of the bar's monitor; none when it cannot be read.
std::optional<double> largura_do_monitor(AppDespacho& app);

// Sends "config" to every window with the record's JSON; the monitor width is
// present exactly while the automatic first-run widget list is in force.
// Failures are dropped.
void emitir_config(AppDespacho& app, nucleo::Configuracao c);

// The record's JSON as ler_config answers it (the default record when the
// mutex is poisoned).
nucleo::Json ler_config(const ContextoComandos& ctx);

// Saves new in place of old, under the lock the caller holds (healthy), then
// applies the differences in a fixed order and sends "config". The lock is
// released inside.
nucleo::RespostaComando substituir_config(const ContextoComandos& ctx, EstadoConfig::Guarda trava,
                                          const nucleo::Configuracao& velho, nucleo::Configuracao novo);

nucleo::RespostaComando salvar_config(const ContextoComandos& ctx, const nucleo::Json& config);
nucleo::RespostaComando salvar_widgets(const ContextoComandos& ctx, std::vector<std::string> widgets);
nucleo::RespostaComando salvar_boas_vindas(const ContextoComandos& ctx, const nucleo::Json& ajustes);

// Merges option changes into one widget's options (keys keep their place, new
// keys go last, nothing is removed), saves and sends "config". Callable from
// any thread.
nucleo::Status mesclar_opcoes_widget(const ContextoComandos& ctx, const std::string& widget,
                                     const nucleo::Json& mudancas);

// Writes what the window's page reported of options it had not saved (rascunho_opcoes_widget)
// and takes the reports out; called once its page has gone.
void gravar_rascunhos_da_janela(const ContextoComandos& ctx, const std::string& rotulo);
// The same for every window's reports still kept: at the program's end, once the pages had their
// time to write.
void gravar_rascunhos_restantes(const ContextoComandos& ctx);

// Whether a widget is on the bar, or its panel (or its options panel) is the
// open one. Never holds the configuration mutex and a panel lock together.
bool widget_em_uso(const ContextoComandos& ctx, std::string_view widget);

void instalar_comandos_config(nucleo::Despachante& d, const ContextoComandos& ctx);

// The commands above that write config.json (all but ler_config), and the report of options not
// saved yet, kept in order with them.
bool grava_config(std::string_view comando);

}  // namespace trelvo::aplicacao
