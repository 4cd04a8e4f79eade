#pragma once
// The connection, notification and wallpaper services over this machine:
// rfkill, NetworkManager, the GNOME settings and wallpaper; no notification
// listener (it needs a package identity).
#include <functional>
#include <string_view>

#include "sistema/conexoes/comandos.hpp"

namespace trelvo::sistema {

ServicosDeConexoes conexoes_da_maquina(std::function<bool(std::string_view)> widget_em_uso);

}  // namespace trelvo::sistema
