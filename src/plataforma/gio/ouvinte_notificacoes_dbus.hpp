#pragma once
// The notifications of the session, read on a monitor connection of its own
// (org.freedesktop.DBus.Monitoring.BecomeMonitor) that sees every Notify call
// to the notification server, the server's replies (their ids), and its
// NotificationClosed and ActionInvoked signals. The connection only listens:
// every message that reaches it is taken by its filter, on GDBus's own
// thread, which every connection of the process shares: the filter copies
// only the bounded part of each text out, and the register parses it when
// listed (RegistroDeRecebidas). A new server (the name changing hands) or a closed bus makes the
// next ouvir() connect again; what was kept stays.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/notificacoes_recebidas.hpp"

namespace trelvo::plataforma {

struct OpcoesOuvinte {
    std::optional<std::string> endereco_do_barramento;  // none: the user's session bus
    std::chrono::milliseconds limite{3000};             // for each call made before listening
    std::function<std::int64_t()> agora_ms;             // none: the system clock
};

std::shared_ptr<CaixaDeNotificacoes> criar_caixa_de_notificacoes_dbus(OpcoesOuvinte op = {});

}  // namespace trelvo::plataforma
