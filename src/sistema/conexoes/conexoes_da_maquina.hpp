#pragma once
// The connection, notification and wallpaper services over this machine:
// rfkill, NetworkManager, the desktop's settings, the session's notifications
// and the wallpaper the running desktop's way.
#include <functional>
#include <string_view>

#include "nucleo/http/agente_http.hpp"
#include "sistema/conexoes/comandos.hpp"

namespace trelvo::sistema {

// agente_das_fotos: the agent the photos are downloaded with (the online
// services' own).
ServicosDeConexoes conexoes_da_maquina(std::function<bool(std::string_view)> widget_em_uso,
                                       nucleo::AgenteHttp& agente_das_fotos);

}  // namespace trelvo::sistema
