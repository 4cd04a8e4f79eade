#pragma once
// Notifications through org.freedesktop.Notifications on the session bus.
// A thread of its own keeps a private connection and listens for the
// server's ActionInvoked signals; a click on a notification we raised hands
// that part's address to ao_ativar (on that thread).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/notificacoes.hpp"

namespace trelvo::plataforma {

struct OpcoesNotificador {
    std::optional<std::string> endereco_do_barramento;  // none: the user's session bus
    std::string nome_do_app = "Trelvo";
    std::function<void(const std::string& endereco)> ao_ativar;
};

std::shared_ptr<Notificador> criar_notificador_freedesktop(OpcoesNotificador op);

}  // namespace trelvo::plataforma
