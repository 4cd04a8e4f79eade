#pragma once
// The sound server through libpulse: PulseAudio itself or PipeWire's pulse
// server. A command call opens its own connection on a private main loop
// that runs on the calling thread, so a call holds no lock and no thread of
// its own; each step waits at most `limite`, and after a time-out the
// connection refuses every further step at once.
#include <chrono>
#include <memory>
#include <string_view>

#include "plataforma/som.hpp"
#include "plataforma/vigia.hpp"

namespace trelvo::plataforma {

inline constexpr std::string_view kSomSemResposta = "o servidor de som não respondeu";
inline constexpr std::string_view kSomIndisponivel = "servidor de som indisponível";

struct OpcoesPulse {
    std::chrono::milliseconds limite{2000};
};

// Never starts a server of its own: with none running, conectar fails.
std::shared_ptr<ServidorDeSom> criar_servidor_pulse(OpcoesPulse opcoes = {});

// Calls ao_mudar once connected and listening (so also when the server
// comes: its socket appears in the runtime folder), when a device, a
// default, a level or a stream changes, and when the server goes. A server
// named by PULSE_SERVER, whose coming nothing local announces, is tried again
// after 1 s, doubling up to 32 s.
std::unique_ptr<Vigia> vigiar_servidor_pulse(AoMudar ao_mudar);

}  // namespace trelvo::plataforma
