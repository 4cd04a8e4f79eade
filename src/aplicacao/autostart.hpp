#pragma once
// Start with the user's session: the package's startup task when the program
// runs from a package, otherwise an autostart entry for the running executable.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"
#include "plataforma/pacote.hpp"

namespace trelvo::aplicacao {

inline constexpr std::string_view kTarefaDeInicio = "TrelvoInicio";
inline constexpr std::string_view kMarcadorDoInstalador = "uninstall.exe";

// A desktop entry's string value: backslash, newline, tab and return escaped.
std::string escapar_valor_de_texto(std::string_view texto);

// One argument of an Exec line, quoted and escaped as a desktop entry's
// string value: inside double quotes '"', '`', '$' and '\' get a backslash,
// '%' is doubled, then the value's own escapes (\\, \n, \t, \r) apply.
std::string citar_argumento_exec(std::string_view argumento);

// The whole autostart entry that starts this executable.
std::string entrada_de_autostart(const std::filesystem::path& executavel);

// The line of sway's configuration that starts this executable, for a user of
// sway, which runs no autostart entries: sway hands what follows "exec" to the
// shell, so a path other than letters, digits and "/._+-" goes in single quotes.
std::string linha_de_inicio_no_sway(const std::filesystem::path& executavel);

// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
std::optional<std::filesystem::path> pasta_de_autostart();

struct DependenciasAutostart {
    plataforma::Pacote& pacote;
    std::function<std::optional<std::filesystem::path>()> executavel;
    std::function<std::optional<std::filesystem::path>()> pasta;  // the autostart folder
};
DependenciasAutostart dependencias_autostart_do_sistema();

// Switches start with the session on or off. Off when nothing is there is a success.
nucleo::Status definir_inicio_com_windows(bool ligar, const DependenciasAutostart& dep);
nucleo::Status definir_inicio_com_windows(bool ligar);

// The program an autostart entry starts: its Exec line's first argument,
// unquoted and unescaped; none without an Exec line or with an empty one.
std::optional<std::filesystem::path> programa_da_entrada(std::string_view texto);

// At start, with the option on: an entry whose program is gone (the copy
// moved, or a package was removed and installed elsewhere) is written again
// for the running program. An entry naming a program that exists, or a
// relative one, is left alone, and none is created where there is none.
nucleo::Status renovar_entrada_sem_programa(const DependenciasAutostart& dep);
nucleo::Status renovar_entrada_sem_programa();

// True when the installer's marker is a regular file beside the executable.
bool instalado_pelo_instalador(const std::optional<std::filesystem::path>& executavel);
bool instalado_pelo_instalador();

}  // namespace trelvo::aplicacao
