#pragma once
#include <chrono>
#include <functional>

#include "plataforma/mensagens.hpp"

namespace trelvo::plataforma {

// Messages over the X display named by DISPLAY; with no display they cannot
// be registered. Windows are found through _NET_CLIENT_LIST and _NET_WM_PID.
MensagensJanelas& mensagens_do_sistema();

// Opens a top-level window of this process (with _NET_WM_PID), calls pronta
// once the window manager lists it, and waits until the registered message
// of that name reaches it. False on time-out or without a display.
bool esperar_mensagem_em_janela(std::string_view nome, std::chrono::milliseconds limite,
                                const std::function<void()>& pronta);

}  // namespace trelvo::plataforma
