#pragma once
// The taskbar modes under sway: sway's own bars (swaybar, the `bar { }`
// blocks of its configuration) stand in the taskbar's place, hidden with
// sway's command `bar <id> mode invisible` and given back their former mode.
// Before it hides any, the bar writes each id and its former mode to a small
// file of the data folder, which any process (the guardian, after a kill of
// the bar) reads to give them back. Other panels of a sway session (waybar,
// any layer surface of another program) are out of reach: sway lets no
// program hide another's surface. Bars have no auto-hide for us to set (their
// "hide" mode shows on a key, not at the pointer): the state reads 0.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "plataforma/barra_tarefas.hpp"

namespace trelvo::plataforma {

// The file the hidden bars are written to, in the data folder.
inline constexpr std::string_view kArquivoBarrasSway = "barras-sway.json";
// The most bars acted on (a configuration has a handful).
inline constexpr std::size_t kMaxBarrasSway = 32;

struct BarraSwayOculta {
    std::string id;
    std::string modo;  // the mode it had: dock, hide or overlay
    bool operator==(const BarraSwayOculta&) const = default;
};

// Whether a bar id or mode can go into a sway command as it is (sway splits a
// command into words): letters, digits, "_", "-", ".", at most 64 bytes. Any
// other is never quoted: that bar is left alone.
bool palavra_simples_para_o_sway(std::string_view palavra);
bool modo_de_barra_sway(std::string_view modo);

// The file's text, and back; none for anything but a list this wrote.
std::string texto_das_barras_ocultas(const std::vector<BarraSwayOculta>& barras);
std::optional<std::vector<BarraSwayOculta>> ler_barras_ocultas(std::string_view texto);

// The ids of get_bar_config's reply without a payload, those that can go
// into a command (at most kMaxBarrasSway).
std::vector<std::string> ids_das_barras_sway(const nucleo::Json& resposta);

// sway's bars where this process's compositor is sway, hidden bars recorded
// in `arquivo` (the data folder's when not given); null where sway's IPC
// doesn't answer (no sway, or SWAYSOCK is not this session's compositor's).
std::unique_ptr<BarraTarefas> criar_barras_sway(std::optional<std::filesystem::path> arquivo = std::nullopt);

// Whether this process's compositor is sway (its IPC answers); asked once.
bool sessao_do_sway();

}  // namespace trelvo::plataforma
