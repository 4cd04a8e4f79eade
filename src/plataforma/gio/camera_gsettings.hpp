#pragma once
// The camera consent on a desktop that has one: GNOME's privacy switch
// (org.gnome.desktop.privacy disable-camera), read as "Allow" or "Deny" and
// written back the same way. In a session of another desktop, or where that
// schema is not installed, the consent is absent (RegistroCameraAusente).
#include <memory>

#include "plataforma/ferramentas.hpp"

namespace trelvo::plataforma {

std::shared_ptr<RegistroCamera> criar_registro_camera_gsettings();

}  // namespace trelvo::plataforma
