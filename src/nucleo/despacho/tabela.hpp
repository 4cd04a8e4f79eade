#pragma once
// The complete list of IPC commands: name, arguments in order, the context
// values each also receives, sync or async, and the subsystem that owns it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "nucleo/despacho/argumentos.hpp"

namespace trelvo {

enum class Modo : std::uint8_t { Sincrono, Assincrono };

// Who answers a command.
enum class Dono : std::uint8_t {
    Despacho,    // inside the dispatcher
    Config,      // configuration commands
    Idioma,      // system language
    Log,         // program log
    Barra,       // bar docking, panels and look
    Janelas,     // windows, pinned apps and shortcuts
    Sistema,     // system widgets
    Servicos,    // online services, accounts and reminders
    Ia,          // AI usage meters
    Manutencao,  // updates and diagnostics
};

// Context values besides the application handle.
inline constexpr std::uint8_t kRecebeConfig = 1;  // the configuration state ("estado")
inline constexpr std::uint8_t kRecebeAgenda = 2;  // the reminder worker's channel
inline constexpr std::uint8_t kRecebeJanela = 4;  // the window whose page made the call

inline constexpr std::size_t kMaxArgumentos = 8;
inline constexpr std::size_t kTotalComandos = 94;
inline constexpr std::size_t kNomeMinimo = 4;
inline constexpr std::size_t kNomeMaximo = 26;

struct DeclaracaoComando {
    std::string_view nome;
    std::uint8_t n_argumentos;
    DeclaracaoArgumento argumentos[kMaxArgumentos];
    std::uint8_t contexto;
    Modo modo;
    Dono dono;

    std::span<const DeclaracaoArgumento> args() const { return {argumentos, n_argumentos}; }
};

// All commands, in alphabetical order.
std::span<const DeclaracaoComando> tabela_de_comandos();

// Exact, case-sensitive match without trimming; null for an unknown name.
// Allocates nothing.
const DeclaracaoComando* procurar_comando(std::string_view nome);

// Position of a command in tabela_de_comandos().
std::size_t indice_do_comando(const DeclaracaoComando& c);

std::string_view nome_do_dono(Dono d);

}  // namespace trelvo
