#pragma once
// The wallpaper of sway, through its IPC socket: the command "output * bg
// FILE fill", which has sway run swaybg on every output. sway splits the
// command into words and expands the file name as a shell word, so only a
// plain absolute path (letters, digits, "/", ".", "_", "+", "-" and
// non-ASCII UTF-8) goes into it; any other is refused, never quoted.
#include <chrono>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

// Whether the path can go into a sway command as it is.
bool caminho_simples_para_o_sway(std::string_view caminho);

// socket: sway's IPC socket (SWAYSOCK). Each step waits at most `limite`;
// sway's answer is read up to 64 KiB.
nucleo::Status definir_fundo_sway(const std::string& socket, const std::string& caminho,
                                  std::chrono::milliseconds limite = std::chrono::milliseconds(3000));

}  // namespace trelvo::plataforma
