#pragma once
// The well-known D-Bus names that more than one reader here speaks to.

namespace trelvo::plataforma::dbus {

// The desktop portal: its settings (the colour scheme) and its global shortcuts.
inline constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
inline constexpr const char* kCaminhoDoPortal = "/org/freedesktop/portal/desktop";

// The notification server: its bus name is its interface's name too.
inline constexpr const char* kNotificacoes = "org.freedesktop.Notifications";
inline constexpr const char* kCaminhoDasNotificacoes = "/org/freedesktop/Notifications";

}  // namespace trelvo::plataforma::dbus
