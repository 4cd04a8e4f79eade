#pragma once
// Why a start the page asked for ran nothing, as one word per reason: the
// page says each in the user's language and switches on the word, never on a
// text. The replies of abrir_fixado and abrir_aplicativo (respostas.hpp)
// declare which words each may answer, and the page's contract is written
// from those lists.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trelvo::nucleo {

enum class MotivoDeNaoAbrir : std::uint8_t {
    desafixado,        // no pin has this shortcut any more
    app_desconhecido,  // no installed application has that identity, or its program is not installed
    nao_e_atalho,      // the file is gone or is not a launcher
    nao_e_programa,    // the path is not a program one may run
    falhou,            // it is there but could not be started
    encerrou,          // it started and ended with a failure before any window showed
};

// The words, in the enumeration's order.
inline constexpr std::array<std::string_view, 6> kPalavrasDeNaoAbrir = {
    "desafixado", "app-desconhecido", "nao-e-atalho", "nao-e-programa", "falhou", "encerrou",
};

static_assert(kPalavrasDeNaoAbrir.size() == static_cast<std::size_t>(MotivoDeNaoAbrir::encerrou) + 1,
              "every reason has its word");

constexpr std::string_view palavra_de(MotivoDeNaoAbrir m) { return kPalavrasDeNaoAbrir[static_cast<std::size_t>(m)]; }

// What a press on a pin may answer (a pin that ends later is told by the
// "fixado-encerrado" event instead).
inline constexpr std::array<std::string_view, 5> kMotivosDoFixado = {
    palavra_de(MotivoDeNaoAbrir::desafixado),   palavra_de(MotivoDeNaoAbrir::app_desconhecido),
    palavra_de(MotivoDeNaoAbrir::nao_e_atalho), palavra_de(MotivoDeNaoAbrir::nao_e_programa),
    palavra_de(MotivoDeNaoAbrir::falhou),
};

// What starting an application of the bar's own menu may answer.
inline constexpr std::array<std::string_view, 2> kMotivosDoAplicativo = {
    palavra_de(MotivoDeNaoAbrir::app_desconhecido),
    palavra_de(MotivoDeNaoAbrir::falhou),
};

}  // namespace trelvo::nucleo
