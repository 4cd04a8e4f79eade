#pragma once
// The commands whose bodies live in the dispatcher itself (quit, new window,
// app-piece shortcut, the bar's hide state, reminders), the page's log entry
// and the system-language query; and the one call that installs every command
// this library answers.
#include <string>
#include <string_view>

#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/servicos.hpp"

namespace trelvo {

// widget_log: the origin "widget:" plus the area name reduced to ASCII
// letters, digits and "-" (at most 32 of them), the message cut to 500
// characters.
std::string origem_do_widget(std::string_view widget);
std::string cortar_mensagem(std::string_view msg);
void widget_log(std::string_view widget, std::string_view nivel, std::string_view msg);

Json idioma_windows_valor(const IdiomaWindows& i);

inline constexpr std::string_view kAvisoForaDaBarra = "aviso da agenda fora da barra";

void instalar_comandos_internos(Despachante& d, const ContextoComandos& ctx);

// Everything above plus the configuration commands.
void instalar_comandos_do_nucleo(Despachante& d, const ContextoComandos& ctx);

}  // namespace trelvo
