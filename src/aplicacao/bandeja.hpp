#pragma once
// The notification-area icon and its menu: the way back to the program when
// the bar is hidden. A left click shows the hidden bar or opens the settings
// window; the right-click menu offers the same and quitting.
#include <functional>
#include <memory>
#include <string>

#include "casca/casca.hpp"
#include "nucleo/config.hpp"
#include "nucleo/despacho/eventos.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::aplicacao {

class AcoesDeConfig;

inline constexpr std::string_view kItemMostrar = "bandeja-mostrar";
inline constexpr std::string_view kItemConfig = "bandeja-config";
inline constexpr std::string_view kItemSair = "bandeja-sair";
inline constexpr std::string_view kEventoMostrarBarra = nucleo::evento<"mostrar-barra">();

// What the tray uses besides the application; replaceable for tests.
struct DependenciasBandeja {
    // Language of the texts (usar_portugues when empty).
    std::function<bool(nucleo::IdiomaConfig)> portugues;
    // The settings window's opener (acoes_de_config() when empty).
    std::shared_ptr<AcoesDeConfig> acoes;
};
void definir_dependencias_bandeja(DependenciasBandeja d);

// The icon's identifier: the product name in lower case.
std::string id_da_bandeja(const casca::Aplicacao& app);

std::string texto_mostrar_barra(nucleo::IdiomaConfig idioma);
nucleo::Resultado<casca::Menu> montar_menu_bandeja(casca::Aplicacao& app);
// Builds the icon with its menu; the shell's error when it cannot.
nucleo::Status criar_bandeja(casca::Aplicacao& app);
// Success without an icon; the shell's error when the new menu can't be set.
nucleo::Status atualizar_menu_bandeja(casca::Aplicacao& app);
void ao_clicar_bandeja(casca::Aplicacao& app, const casca::EventoBandeja& evento);
void ao_escolher_menu_bandeja(casca::Aplicacao& app, const std::string& item);
void emitir_mostrar_barra(casca::Aplicacao& app);
// Main thread, as the tray's handlers: opens the settings window and brings it
// forward (AcoesDeConfig::abrir_config_com_foco); a click while an opening is
// still trying is dropped.
void abrir_config_pela_bandeja(casca::Aplicacao& app);

}  // namespace trelvo::aplicacao
