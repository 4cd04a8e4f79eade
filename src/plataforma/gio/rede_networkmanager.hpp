#pragma once
// The primary connection from NetworkManager over D-Bus; the desktop's
// network and Bluetooth settings (gnome-control-center).
#include <memory>
#include <string>

#include "plataforma/radios.hpp"

namespace trelvo::plataforma {

// endereco: a bus address; empty for the system bus. Every call waits at
// most limite_ms for an answer.
std::unique_ptr<Rede> criar_rede_networkmanager(std::string endereco = {}, int limite_ms = 1000);

std::unique_ptr<AjustesDoSistema> criar_ajustes_gnome();

}  // namespace trelvo::plataforma
