#pragma once
// The sound server as the volume, output and mixer commands see it: playback
// and capture devices with their level and mute state, the defaults, and the
// streams that applications play. One connection serves one command call;
// every operation is bounded in time, and a time-out comes back as an error
// text like any other failure. Linux: PulseAudio (also pipewire-pulse)
// through libpulse; a scriptable fake for tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

enum class Direcao : std::uint8_t { Saida, Entrada };

// What kind of thing a device is, as far as the server tells.
enum class FormaDoDispositivo : std::uint8_t { Desconhecida, AltoFalante, Fone, Headset, Tela };

struct DispositivoDeSom {
    std::string id;             // the server's name for the device
    std::string descricao;      // what the device is ("Headphones"); may be blank
    std::string nome_amigavel;  // a longer name; may be blank
    std::string adaptador;      // the card that carries it; may be blank
    FormaDoDispositivo forma = FormaDoDispositivo::Desconhecida;
    bool monitor = false;           // a capture device that only echoes an output
    std::optional<double> escalar;  // level, 1.0 = full; none when unreadable
    std::optional<bool> mudo;       // none when unreadable
};

// The handle of the system sounds' line where the server keeps it for every
// event stream, played or not (PulseAudio's stream-restore entry).
inline constexpr std::uint32_t kSessaoSonsDoSistema = 0xFFFFFFFEu;

// One stream an application plays on an output.
struct SessaoLida {
    std::uint32_t indice = 0;      // the stream's handle for the setters
    std::uint32_t pid = 0;         // 0 when the stream names no process
    bool sons_do_sistema = false;  // event sounds (notifications, alerts)
    std::optional<double> escalar;
    std::optional<bool> mudo;
};

class ConexaoDeSom {
public:
    virtual ~ConexaoDeSom() = default;

    // The default device's id; none when the server has no default.
    virtual nucleo::Resultado<std::optional<std::string>> padrao(Direcao d) = 0;
    // Every device of that direction, in the server's order.
    virtual nucleo::Resultado<std::vector<DispositivoDeSom>> dispositivos(Direcao d) = 0;
    // One device by id; none when there is no such device (any more).
    virtual nucleo::Resultado<std::optional<DispositivoDeSom>> dispositivo(Direcao d, const std::string& id) = 0;
    // Sets the level keeping the balance between channels (the loudest
    // channel becomes escalar).
    virtual nucleo::Status definir_volume(Direcao d, const std::string& id, double escalar) = 0;
    virtual nucleo::Status definir_mudo(Direcao d, const std::string& id, bool mudo) = 0;
    virtual nucleo::Status definir_padrao(Direcao d, const std::string& id) = 0;

    // The streams playing on one output, in the server's order; none when
    // there is no such output (any more).
    virtual nucleo::Resultado<std::optional<std::vector<SessaoLida>>> sessoes(const std::string& saida) = 0;
    // False when the stream no longer exists (it ended meanwhile).
    virtual nucleo::Resultado<bool> definir_volume_da_sessao(std::uint32_t indice, double escalar) = 0;
    virtual nucleo::Resultado<bool> definir_mudo_da_sessao(std::uint32_t indice, bool mudo) = 0;
};

class ServidorDeSom {
public:
    virtual ~ServidorDeSom() = default;
    // A connection for one call; an error when the server cannot be reached
    // (of the kind indisponivel when no server runs).
    virtual nucleo::Resultado<std::unique_ptr<ConexaoDeSom>> conectar() = 0;
};

}  // namespace trelvo::plataforma
