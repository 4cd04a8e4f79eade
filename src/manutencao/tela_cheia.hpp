#pragma once
// Whether a full-screen or presentation application is in front: the
// installer must not take over the screen from a game or a slide show.
#include <optional>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::manutencao {

// flag_da_barra: the bar's own full-screen state. notificacao: the system's
// "busy" state (a game or a presentation), none when it can't be asked.
// area: the desktop, none when it can't be read.
bool aplicativo_em_tela_cheia(bool flag_da_barra, std::optional<bool> notificacao, plataforma::AreaDeTrabalho* area);

}  // namespace trelvo::manutencao
