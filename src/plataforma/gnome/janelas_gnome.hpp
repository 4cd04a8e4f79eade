#pragma once
// The session's windows on GNOME Shell, which gives Wayland clients no
// window list: the bar's own Shell extension (extensao/) lists them and acts
// on them over the session bus, and this is its client, served as the
// compositor's toplevels (XWayland's windows among them, merged as on any
// compositor). The extension ships inside the program, which copies it into
// the user's extensions folder; the Shell loads it once enabled.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/resultado.hpp"
#include "plataforma/wayland/toplevels_wayland.hpp"

namespace trelvo::plataforma::gnome {

inline constexpr std::string_view kUuidExtensao = "janelas-da-barra@trelvo";
inline constexpr const char* kNomeDaExtensao = "org.trelvo.JanelasDoGnome";
inline constexpr const char* kCaminhoDaExtensao = "/org/trelvo/JanelasDoGnome";
// The name the bar owns on the session bus: the extension answers only the
// connection that owns it.
inline constexpr const char* kNomeDaBarra = "org.trelvo.Barra";

struct OpcoesJanelasGnome {
    std::optional<std::string> endereco_do_barramento;  // none: the session's
    // The extension's files were just written: the Shell loads them only
    // after the next login.
    bool extensao_nova = false;
    // How long a call may take: the Shell answers from its compositor
    // thread, which a loaded machine can hold up for seconds.
    std::chrono::milliseconds prazo{2000};
};

// The client of the extension. nullptr without a session bus (logged at
// "aviso"). Its list is empty while the extension is not running; then its
// falta() says so, and the log says once at "aviso" how to enable it.
std::shared_ptr<wayland::Toplevels> abrir_janelas_gnome(OpcoesJanelasGnome op = {});

// One file of the extension.
struct ArquivoDaExtensao {
    std::string nome;
    std::string_view conteudo;
};
const std::vector<ArquivoDaExtensao>& arquivos_da_extensao();

// Writes the extension's files into `pasta_de_extensoes`/<uuid>/ where
// they are missing or differ. True when something was written (the Shell
// reads a new extension only at the next login).
nucleo::Resultado<bool> instalar_extensao(const std::filesystem::path& pasta_de_extensoes);

// The user's extensions folder: $XDG_DATA_HOME/gnome-shell/extensions (or
// ~/.local/share/...); none without a home.
std::optional<std::filesystem::path> pasta_de_extensoes_do_usuario();

}  // namespace trelvo::plataforma::gnome
