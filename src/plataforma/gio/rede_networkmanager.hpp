#pragma once
// The primary connection from NetworkManager over D-Bus; the desktop's
// network and Bluetooth settings (gnome-control-center); the wallpaper
// through GSettings org.gnome.desktop.background.
#include <memory>
#include <string>

#include "plataforma/radios.hpp"

namespace trelvo::plataforma {

// endereco: a bus address; empty for the system bus. Every call waits at
// most limite_ms for an answer.
std::unique_ptr<Rede> criar_rede_networkmanager(std::string endereco = {}, int limite_ms = 1000);

std::unique_ptr<AjustesDoSistema> criar_ajustes_gnome();

// Unavailable (an error) when the schema isn't installed.
std::unique_ptr<FundoDeTela> criar_fundo_gsettings();

}  // namespace trelvo::plataforma
