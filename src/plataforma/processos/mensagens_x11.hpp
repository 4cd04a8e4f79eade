#pragma once
#include "plataforma/processos/mensagens.hpp"

namespace trelvo {

// Messages over the X display named by DISPLAY; with no display they cannot
// be registered. Windows are found through _NET_CLIENT_LIST and _NET_WM_PID.
MensagensJanelas& mensagens_do_sistema();

}  // namespace trelvo
