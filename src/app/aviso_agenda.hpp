#pragma once
// The activation of a reminder toast: "--aviso-agenda ADDRESS" opens the
// meeting the toast stands for, or starts the bar when it has no link.
// "--avisos-pendentes" outlives the bar for the toasts it left on screen:
// their clicks start "--aviso-agenda" as the bar would have.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/argumentos.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/notificacoes.hpp"

namespace trelvo::app {

struct DestinoAviso {
    std::optional<std::string> acao;  // meeting link; none: the toast only opens the program
    std::int64_t expira = 0;          // milliseconds since 1970 (UTC)
};

// What the reminders keep of the toasts they raised.
class DestinosDeAviso {
public:
    virtual ~DestinosDeAviso() = default;
    // The entry of that id; none when there is none or it can't be read.
    virtual std::optional<DestinoAviso> tomar(const std::string& id) = 0;
    // Opens a meeting link; an error text when refused or not opened.
    virtual nucleo::Status entrar_na_reuniao(const std::string& link) = 0;
};

enum class DesfechoAviso { Terminar, IniciarNormal };

DesfechoAviso modo_aviso_agenda(const Argumentos& args, DestinosDeAviso& destinos, std::int64_t agora_ms);

// The newest toasts handed over, at most.
inline constexpr std::size_t kMaxAvisosPendentes = 32;

// The operands of "--avisos-pendentes": ID ACTION ADDRESS for each action of
// each toast whose address is a toast activation address ("default" or
// "entrar"); the newest kMaxAvisosPendentes toasts.
std::vector<std::string> argumentos_dos_pendentes(const std::vector<plataforma::NotificacaoPendente>& pendentes);

// Those operands read back. Only whole, well-formed triples count (a
// decimal id, a known action, an activation address); none past
// kMaxAvisosPendentes toasts.
std::vector<plataforma::NotificacaoPendente> ler_pendentes(const Argumentos& args);

}  // namespace trelvo::app
