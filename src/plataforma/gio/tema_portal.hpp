#pragma once
// The light/dark scheme as the desktop portal tells it
// (org.freedesktop.portal.Settings, namespace org.freedesktop.appearance, key
// color-scheme): read-only, and the way to know the scheme on desktops
// without GNOME's color-scheme key (KDE Plasma, Xfce with a portal backend,
// sandboxes). The first read waits a bounded time; afterwards the value is the
// one the portal's SettingChanged last announced.
#include <chrono>
#include <functional>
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
// pushed no context of its own). A change announced during that first read
// never waits for it.
std::shared_ptr<TemaDoSistema> criar_tema_portal(OpcoesTemaPortal o = {});

// Who follows GNOME's color-scheme key on this desktop. Installed is not
// read: GNOME's schema often sits under openbox, Xfce or Plasma, where a write
// to it changes nothing anyone sees.
struct LeitoresDoEsquemaGnome {
    bool sessao_gnome = false;  // a GNOME-family shell or settings daemon runs (gnome-shell, gsd-xsettings)
    bool portal_gnome = false;  // the portal's GNOME or GTK back end, which hands the key to the portal's readers
    bool algum() const { return sessao_gnome || portal_gnome; }
};

// Looks at this user's processes (under raiz_proc) and the session bus (the
// default one when endereco is empty). The portal's back ends count when they
// run or the bus starts them on demand, unless KDE's back end runs: the
// portal then answers with KDE's setting.
LeitoresDoEsquemaGnome leitores_do_esquema_gnome(const std::string& endereco = {},
                                                 const std::string& raiz_proc = "/proc");

// GNOME's key where its schema exists and someone reads it; otherwise the
// portal's scheme (read-only; none at all where the portal tells nothing).
// A schema that nobody reads is logged once at "aviso".
std::shared_ptr<TemaDoSistema> escolher_tema_do_desktop(std::shared_ptr<TemaDoSistema> gsettings,
                                                        const LeitoresDoEsquemaGnome& leitores,
                                                        const std::function<std::shared_ptr<TemaDoSistema>()>& portal);

// A theme switch that runs `escolher` on its first call, from the thread that
// makes it, and forwards every call to what it picked.
std::shared_ptr<TemaDoSistema> escolher_no_primeiro_uso(std::function<std::shared_ptr<TemaDoSistema>()> escolher);

// The desktop's theme switch, as escolher_tema_do_desktop picks it on the
// first use: the pick looks at the processes and asks the session bus, so
// creating it costs nothing and the pick runs where the switch is first used
// (off the main loop).
std::shared_ptr<TemaDoSistema> criar_tema_do_desktop();

}  // namespace trelvo::plataforma
