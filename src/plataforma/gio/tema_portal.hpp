#pragma once
// The light/dark scheme as the desktop portal tells it
// (org.freedesktop.portal.Settings, namespace org.freedesktop.appearance, key
// color-scheme): read-only, and the way to know the scheme on desktops
// without GNOME's color-scheme key (KDE Plasma, Xfce with a portal backend,
// sandboxes). The first read waits a bounded time; afterwards the value is the
// one the portal's SettingChanged last announced.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/aparencia.hpp"

namespace trelvo::plataforma {

struct OpcoesTemaPortal {
    std::optional<std::string> endereco;  // the session bus when none
    std::chrono::milliseconds espera{1000};
};

// SettingChanged is delivered on the default main context of the thread that
// first reads (the process's default one, the GTK main loop, for a thread that
// pushed no context of its own).
std::shared_ptr<TemaDoSistema> criar_tema_portal(OpcoesTemaPortal o = {});

// The desktop's theme switch: GNOME's color-scheme key where it exists, else
// the portal's scheme (read-only).
std::shared_ptr<TemaDoSistema> criar_tema_do_desktop();

}  // namespace trelvo::plataforma
