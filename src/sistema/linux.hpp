#pragma once
// The system widgets over this machine's own /proc, /sys and /dev, with the
// power-profile watcher's thread, for the running program.
#include <memory>

#include "plataforma/gio/energia_dbus.hpp"
#include "sistema/sistema.hpp"

namespace trelvo::sistema {

struct SistemaDaMaquina {
    std::shared_ptr<plataforma::VigiaPerfilEnergia> perfil;
    std::shared_ptr<WidgetsDoSistema> widgets;
};

SistemaDaMaquina criar_sistema_da_maquina();

}  // namespace trelvo::sistema
