#pragma once
// Desktop notifications with actions: a title, a body and, at most, one
// button. Clicking the body or the button hands that part's activation
// address back to the program. Linux: org.freedesktop.Notifications over the
// session bus (gio/notificacoes_freedesktop.*); a scriptable fake for tests.
#include <optional>
#include <string>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

struct BotaoDeNotificacao {
    std::string rotulo;
    std::string endereco;
};

struct Notificacao {
    std::string tag;       // a later notification with the same tag replaces it
    std::string titulo;    // plain text
    std::string texto;     // plain text
    std::string endereco;  // what a click on the body activates
    std::optional<BotaoDeNotificacao> botao;
};

class Notificador {
public:
    virtual ~Notificador() = default;
    // Success once the server took it; the server's or the bus's text otherwise.
    virtual nucleo::Status mostrar(const Notificacao& n) = 0;
};

inline constexpr std::string_view kNotificacoesIndisponiveis = "notificações da área de trabalho indisponíveis";

class NotificadorIndisponivel final : public Notificador {
public:
    nucleo::Status mostrar(const Notificacao&) override {
        return nucleo::erro(std::string(kNotificacoesIndisponiveis));
    }
};

}  // namespace trelvo::plataforma
