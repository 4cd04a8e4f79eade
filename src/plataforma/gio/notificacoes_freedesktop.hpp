#pragma once
// Notifications through org.freedesktop.Notifications on the session bus.
// A thread of its own keeps a private connection and listens for the
// server's ActionInvoked signals; a click on a notification we raised hands
// that part's address to ao_ativar (on that thread).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/produto.hpp"
#include "plataforma/notificacoes.hpp"

namespace trelvo::plataforma {

struct OpcoesNotificador {
    std::optional<std::string> endereco_do_barramento;  // none: the user's session bus
    std::string nome_do_app{nucleo::kNomeProduto};      // the server shows it as the toast's sender
    std::function<void(const std::string& endereco)> ao_ativar;
};

std::shared_ptr<Notificador> criar_notificador_freedesktop(OpcoesNotificador op);

struct OpcoesDaEspera {
    std::optional<std::string> endereco_do_barramento;  // none: the user's session bus
    std::chrono::milliseconds limite{86'400'000};
};

// Answers the clicks on notifications another process of ours raised and
// left on screen: each action of `pendentes` clicked goes to ao_ativar (on
// the calling thread). Only the notification server's own signals count.
// Returns when every one of them is closed, when the server leaves the bus
// (its ids mean nothing any more) or when limite has passed; an error text
// when the bus can't be reached.
nucleo::Status esperar_cliques_pendentes(std::vector<NotificacaoPendente> pendentes,
                                         const std::function<void(const std::string& endereco)>& ao_ativar,
                                         const OpcoesDaEspera& op);

}  // namespace trelvo::plataforma
