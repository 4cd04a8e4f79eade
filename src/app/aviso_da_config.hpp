#pragma once
// The toast that tells the user, at start, that their settings were not
// taken whole and where their own file was kept.
#include <optional>

#include "nucleo/config.hpp"
#include "plataforma/notificacoes.hpp"

namespace trelvo::app {

// None when the start read config.json clean (or found none).
std::optional<plataforma::Notificacao> aviso_da_config(const nucleo::DesfechoCarga& desfecho, bool portugues);

}  // namespace trelvo::app
