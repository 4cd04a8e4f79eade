#pragma once
// The options every program answers the usual way before doing anything
// else: "--help" prints its usage, "--version" its name and version, both on
// standard output, then the program ends with 0.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trelvo::nucleo {

enum class PedidoInformativo { Nenhum, Ajuda, Versao };

// What argv[1] asks; only the exact option counts, anywhere else it is an operand.
PedidoInformativo pedido_informativo(int argc, const char* const* argv);

// "<programa> <versão>\n".
std::string texto_de_versao(std::string_view programa);

using LerVariavelDeAmbiente = std::function<std::optional<std::string>(const char*)>;

// Whether the locale variables ask for Portuguese, in gettext's order:
// LANGUAGE's first entry, LC_ALL, LC_MESSAGES, LANG; the first one set decides.
bool locale_em_portugues(const LerVariavelDeAmbiente& variavel);
bool locale_em_portugues();

// Writes the help or the version on standard output: 0, or 1 when it could
// not be written. Nenhum writes nothing and returns none.
std::optional<int> responder_pedido(PedidoInformativo pedido, std::string_view programa, std::string_view ajuda);

}  // namespace trelvo::nucleo
