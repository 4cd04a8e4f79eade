#pragma once
// The bar's Super+digit shortcuts through the desktop's global-shortcuts
// portal (org.freedesktop.portal.GlobalShortcuts on
// org.freedesktop.portal.Desktop): a session is created, the twenty
// shortcuts are bound (the desktop may ask the user first), and each
// Activated signal of that session is reported. Everything runs on a
// private connection whose filter takes the portal's replies and signals on
// GDBus's own thread; nothing waits for the user. Only the portal's own
// connection is listened to. Where there is no portal, or it refuses, the
// reason is logged once at "aviso" and no shortcut is ever reported; a
// success that binds none of them, or only some, is logged once at "aviso"
// with what is missing.
#include <memory>
#include <optional>
#include <string>

#include "plataforma/atalhos_globais.hpp"

namespace trelvo::plataforma {

struct OpcoesAtalhosPortal {
    std::optional<std::string> endereco_do_barramento;  // none: the user's session bus
};

std::unique_ptr<AtalhosGlobais> criar_atalhos_do_portal(AoAtalhoDaBarra ao_atalho, OpcoesAtalhosPortal op = {});

}  // namespace trelvo::plataforma
