#pragma once
// The sound server through libpulse: PulseAudio itself or PipeWire's pulse
// server. A command call opens its own connection on a private main loop
// that runs on the calling thread, so a call holds no lock and no thread of
// its own; each step waits at most `limite`, and after a time-out the
// connection refuses every further step at once.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/som.hpp"
#include "plataforma/vigia.hpp"

namespace trelvo::plataforma {

inline constexpr std::string_view kSomSemResposta = "o servidor de som não respondeu";
inline constexpr std::string_view kSomIndisponivel = "servidor de som indisponível";

struct OpcoesPulse {
    std::chrono::milliseconds limite{2000};
};

// What a sound settings panel offers besides the sinks themselves: another
// port of a sink (the headphones beside the speakers), and an output port of
// a card whose profile is not the active one (HDMI while the analog profile
// plays). Their ids are "SINK#PORT" and "CARD@PROFILE#PORT"; the server's
// names for sinks and cards never hold "#" or "@".
struct PortaLida {
    std::string nome, descricao;
    FormaDoDispositivo forma = FormaDoDispositivo::Desconhecida;
    bool ausente = false;  // the server knows nothing is plugged in there
};
struct SinkLido {
    DispositivoDeSom base;  // the sink as it plays now
    std::uint32_t placa = 0xFFFFFFFFu;
    std::string porta_ativa;
    std::vector<PortaLida> portas;
};
struct PerfilLido {
    std::string nome;
    std::uint32_t saidas = 0;
    std::uint32_t prioridade = 0;
    bool disponivel = true;
};
struct PortaDePlaca {
    PortaLida porta;
    std::vector<std::string> perfis;  // the profiles that carry it
};
struct PlacaLida {
    std::uint32_t indice = 0;
    std::string nome, descricao, perfil_ativo;
    std::vector<PerfilLido> perfis;
    std::vector<PortaDePlaca> saidas;  // output ports only
};

// The outputs in the server's order: each sink, then its other ports, then
// the cards' output ports no sink offers now, each through the most preferred
// available profile that carries it.
std::vector<DispositivoDeSom> saidas_do_servidor(const std::vector<SinkLido>& sinks,
                                                 const std::vector<PlacaLida>& placas);

// What an output id names.
struct AlvoDeSaida {
    enum class Tipo : std::uint8_t { Sink, Porta, Perfil } tipo = Tipo::Sink;
    std::string dono;    // the sink or the card
    std::string perfil;  // Perfil only
    std::string porta;   // Porta and Perfil
};
AlvoDeSaida alvo_da_saida(const std::string& id);

// Never starts a server of its own: with none running, conectar fails.
std::shared_ptr<ServidorDeSom> criar_servidor_pulse(OpcoesPulse opcoes = {});

// Calls ao_mudar once connected and listening (so also when the server
// comes: its socket appears in the runtime folder), when a device, a
// default, a level or a stream changes, and when the server goes. A server
// named by PULSE_SERVER, whose coming nothing local announces, is tried again
// after 1 s, doubling up to 32 s.
std::unique_ptr<Vigia> vigiar_servidor_pulse(AoMudar ao_mudar);

}  // namespace trelvo::plataforma
