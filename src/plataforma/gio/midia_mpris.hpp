#pragma once
// Media players through MPRIS (org.mpris.MediaPlayer2.*) on the session bus,
// over a private GDBus connection. The players are asked all at once and
// every call has its time-out, so a listing waits at most one time-out
// however many players there are, and a player that never answers only
// drops out of it. MPRIS has no current session of the system.
#include <chrono>
#include <memory>
#include <string_view>

#include "plataforma/midia.hpp"
#include "plataforma/vigia.hpp"

namespace trelvo::plataforma {

inline constexpr std::string_view kReprodutorSemResposta = "o reprodutor de mídia não respondeu";

struct OpcoesMpris {
    std::chrono::milliseconds limite{2000};
};

std::shared_ptr<GerenteDeMidia> criar_gerente_mpris(OpcoesMpris opcoes = {});

// Calls ao_mudar once it listens, then when a player comes or goes, changes its state or track, or
// jumps in its position. None without a session bus: then nothing announces
// the players and their readers ask on a period.
std::unique_ptr<Vigia> vigiar_reprodutores_mpris(AoMudar ao_mudar);

}  // namespace trelvo::plataforma
