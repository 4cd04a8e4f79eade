#pragma once
// Opening an address or a path with the desktop's default handler, or
// starting a program with its parameters. Never through a shell.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/resultado.hpp"
#include "nucleo/sistema.hpp"

namespace trelvo::plataforma {

inline constexpr std::string_view kDestinoNaoAberto =
    nucleo::deste_sistema({"o Windows não abriu o destino", "o sistema não abriu o destino"});

// How a destination is opened.
struct PlanoAbertura {
    enum class Tipo { uri, caminho, programa } tipo = Tipo::uri;
    std::string alvo;                     // the address, the path or the program
    std::vector<std::string> argumentos;  // programa only: the parameters, split
};

// uri: a text with a scheme ("https:", "mailto:", "file:"); caminho: anything
// else; programa: when parameters are given (split as a command line would
// be, quotes honoured, nothing expanded). None for an empty destination or
// parameters that cannot be split.
std::optional<PlanoAbertura> planejar_abertura(std::string_view destino, std::optional<std::string_view> parametros);

// The argument vector of the fallback opener for an address or a path.
std::vector<std::string> argv_xdg_open(const PlanoAbertura& plano);

// How long the opener or program started is watched for a failure. xdg-open
// without a handler tries every browser it knows before it gives up, which
// takes seconds on a busy machine; on a bare window manager it runs the
// handler itself and never ends, so still running by then means it found one.
inline constexpr std::chrono::milliseconds kEsperaDoAbridor{15000};

// Success, or kDestinoNaoAberto for every failure, also that of the opener
// or program started within kEsperaDoAbridor; so it is called off the GTK
// main thread.
nucleo::Status abrir_destino(std::string_view destino, std::optional<std::string_view> parametros = std::nullopt);
// The same with another watch.
nucleo::Status abrir_destino_vigiado(std::string_view destino, std::optional<std::string_view> parametros,
                                     std::chrono::milliseconds espera);

}  // namespace trelvo::plataforma
