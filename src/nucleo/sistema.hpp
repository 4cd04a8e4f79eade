#pragma once
// Texts that name a facility of the operating system: the Windows build's
// words beside the Linux build's counterpart, kept together so that either
// can be read against the other. Each build shows its own.
#include <string_view>

namespace trelvo::nucleo {

struct TextoDoSistema {
    std::string_view no_windows;
    std::string_view no_linux;
};

constexpr std::string_view deste_sistema(TextoDoSistema t) {
#if defined(_WIN32)
    return t.no_windows;
#else
    return t.no_linux;
#endif
}

// What the logs call the system's own panels the bar can hide: the Windows
// taskbar, or on Linux the docks and panels of other programs.
inline constexpr std::string_view kBarraDoSistema = deste_sistema({"barra do Windows", "outros painéis da tela"});

// Said when the AI tool's settings folder is missing: "PC" is the Windows
// word for the machine.
inline constexpr std::string_view kClaudeAusente =
    deste_sistema({"O Claude Code não foi encontrado neste PC.", "O Claude Code não foi encontrado neste computador."});

}  // namespace trelvo::nucleo
