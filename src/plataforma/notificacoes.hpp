#pragma once
// Desktop notifications with actions: a title, a body and, at most, one
// button. Clicking the body or the button hands that part's activation
// address back to the program. Linux: org.freedesktop.Notifications over the
// session bus (gio/notificacoes_freedesktop.*); a scriptable fake for tests.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A notification we raised that is still on screen: the server's id and the
// address each of its actions activates.
struct NotificacaoPendente {
    std::uint32_t id = 0;
    std::vector<std::pair<std::string, std::string>> acoes;  // action key, address
    friend bool operator==(const NotificacaoPendente&, const NotificacaoPendente&) = default;
};

class Notificador {
public:
    virtual ~Notificador() = default;
    // Success once the server took it; the server's or the bus's text otherwise.
    virtual nucleo::Status mostrar(const Notificacao& n) = 0;
    // The notifications still on screen, oldest first, so that another
    // process can answer their clicks once this one ends.
    virtual std::vector<NotificacaoPendente> pendentes() { return {}; }
};

inline constexpr std::string_view kNotificacoesIndisponiveis = "notificações da área de trabalho indisponíveis";

class NotificadorIndisponivel final : public Notificador {
public:
    nucleo::Status mostrar(const Notificacao&) override {
        return nucleo::erro(std::string(kNotificacoesIndisponiveis));
    }
};

}  // namespace trelvo::plataforma
