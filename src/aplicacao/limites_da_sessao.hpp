#pragma once
// What this desktop session keeps out of the settings' reach, for the
// settings page to say in each setting's own place.
#include <optional>
#include <string>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"

namespace trelvo::aplicacao {

struct LimitesDaSessao {
    // Why some panels of the session can't be hidden: "sway", "wayland"; none where nothing is known.
    std::optional<std::string> outros_paineis;
    // Where the session runs no autostart entries: the line to add to its own configuration.
    std::optional<std::string> inicio_com_a_sessao;
    // Why the bar can't reserve its screen edge: "compositor"; none where it docks.
    std::optional<std::string> reserva_da_borda;
};

constexpr auto campos_de(std::type_identity<LimitesDaSessao>) {
    return nucleo::registro<LimitesDaSessao>(
        "LimitesDaSessao",
        nucleo::campo("outrosPaineis", &LimitesDaSessao::outros_paineis,
                      "Why other panels may be out of reach: \"sway\" (only sway's own bars can be hidden; sway lets "
                      "no program hide another program's panel, such as waybar), \"wayland\" (a Wayland compositor "
                      "lets no program hide another program's panel); null when nothing is known."),
        nucleo::campo("inicioComASessao", &LimitesDaSessao::inicio_com_a_sessao,
                      "Where the session never runs autostart entries (sway's own configuration starts programs): "
                      "the line to add to that configuration; null where the entry is run."),
        nucleo::campo("reservaDaBorda", &LimitesDaSessao::reserva_da_borda,
                      "Why the bar can't reserve its screen edge: \"compositor\" (a Wayland compositor without "
                      "layer surfaces whose X11 window manager reserves no edge, as weston: the bar floats as a "
                      "normal window where the compositor puts it); null where the bar docks."));
}
inline void to_json(nucleo::Json& j, const LimitesDaSessao& l) { nucleo::escrever_registro(j, l); }

}  // namespace trelvo::aplicacao
