#pragma once
// The notification widgets' back end: whether this program may read the
// user's notifications, and the latest ones. Windows' listener needs a
// package identity (without it the reply says so); the desktop's session
// bus needs none.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "plataforma/notificacoes_recebidas.hpp"

namespace trelvo::sistema {

inline constexpr std::size_t kMaxNotificacoes = 50;

struct NotificacaoLida {
    std::optional<std::string> app;                  // display name
    std::optional<std::string> id_do_app;            // application identity
    std::optional<std::int64_t> quando;              // ms since 1970 UTC
    std::optional<std::vector<std::string>> textos;  // of the generic binding
};

enum class AcessoNotificacoes { permitido, negado, pendente };

class OuvinteDeNotificacoes {
public:
    virtual ~OuvinteDeNotificacoes() = default;
    // pedir asks the user; none when the status can't be read or asked.
    virtual std::optional<AcessoNotificacoes> acesso(bool pedir) = 0;
    // Newest order not guaranteed; none when the list can't be read.
    virtual std::optional<std::vector<NotificacaoLida>> listar() = 0;
    // Whether it reads only for a packaged program.
    virtual bool precisa_de_pacote() const { return true; }
};

// The session's notifications as the widgets read them: access is granted
// once the listener listens (nothing to ask the user); a listener that
// can't listen is unavailable, its reason said once at "aviso".
std::shared_ptr<OuvinteDeNotificacoes> ouvinte_da_caixa(std::shared_ptr<plataforma::CaixaDeNotificacoes> caixa);

struct Notificacao {
    std::string app;
    std::string titulo;
    std::string texto;
    std::int64_t quando = 0;
};

enum class SituacaoNotificacoes : std::uint8_t { inativo, indisponivel, negado, pendente, permitido };
constexpr std::array<std::string_view, 5> textos_do_enum(std::type_identity<SituacaoNotificacoes>) {
    return {"inativo", "indisponivel", "negado", "pendente", "permitido"};
}

struct EstadoNotificacoes {
    SituacaoNotificacoes estado = SituacaoNotificacoes::inativo;
    std::vector<Notificacao> lista;
};

bool eh_whatsapp(std::string_view texto);
// The page's records.
constexpr auto campos_de(std::type_identity<Notificacao>) {
    return nucleo::registro<Notificacao>(
        "Notificacao", nucleo::campo("app", &Notificacao::app), nucleo::campo("titulo", &Notificacao::titulo),
        nucleo::campo("texto", &Notificacao::texto),
        nucleo::campo("quando", &Notificacao::quando, "Milliseconds since 1970 UTC; 0 when unknown."));
}
constexpr auto campos_de(std::type_identity<EstadoNotificacoes>) {
    return nucleo::registro<EstadoNotificacoes>("EstadoNotificacoes",
                                                nucleo::campo("estado", &EstadoNotificacoes::estado),
                                                nucleo::campo("lista", &EstadoNotificacoes::lista));
}
void to_json(nucleo::Json& j, const Notificacao& n);
void to_json(nucleo::Json& j, const EstadoNotificacoes& e);

struct FontesDeNotificacoes {
    std::function<bool(std::string_view)> em_uso;  // the widget is on the bar or open
    std::function<bool()> empacotado;
    // Null where the system has no listener.
    std::shared_ptr<OuvinteDeNotificacoes> ouvinte;
};

EstadoNotificacoes ler_notificacoes(const FontesDeNotificacoes& f, std::optional<std::string> widget, bool pedir);

}  // namespace trelvo::sistema
