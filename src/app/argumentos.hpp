#pragma once
// The command line of the programs: decoding, the one-shot modes and their operands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::app {

using Argumentos = std::vector<std::string>;

// argv as texts; an argument that is not valid UTF-8 becomes the empty text.
Argumentos decodificar_argumentos(int argc, const char* const* argv);

enum class ModoUnico {
    Nenhum,
    FecharParaInstalador,
    AvisoAgenda,
    AvisosPendentes,
    Guardiao,
    LancarGuardiao,
    Restaurar
};

// The mode named by element 1 (exact, case-sensitive); Nenhum means a normal start.
ModoUnico escolher_modo(const Argumentos& args);

// A process id: unsigned 32-bit decimal with an optional "+"; anything else is 0.
std::uint32_t ler_pid(std::string_view texto);
// A taskbar state: signed 64-bit decimal with an optional "+" or "-"; anything else is 0.
std::int64_t ler_estado_argumento(std::string_view texto);
// Element i, or the empty text when absent.
std::string_view elemento(const Argumentos& args, size_t i);

// The reminder id of a toast activation address: "velunor-aviso://aviso/" or
// "velunor-aviso-desktop://aviso/" followed by exactly 32 lower-case
// hexadecimal characters and nothing else.
std::optional<std::string> id_do_endereco_aviso(std::string_view endereco);

}  // namespace trelvo::app
