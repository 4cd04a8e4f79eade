#pragma once
// Media players as the media commands see them: the sessions the system
// knows, what each plays, its position and controls, its cover, and the
// play/pause, next and previous commands; the keyboard's media keys for when
// no player is there. Every wait on a player is bounded: a player that does
// not answer reads as unavailable. Linux: MPRIS over the session bus (GDBus)
// and XTest; scriptable fakes for tests.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

enum class Reproducao : std::uint8_t { Fechada, Aberta, Mudando, Parada, Tocando, Pausada };
// Pausar only pauses: a session that is not playing stays as it is.
enum class AcaoDeMidia : std::uint8_t { Alternar, Proxima, Anterior, Pausar };

struct PropriedadesDeMidia {
    std::optional<std::string> titulo, artista, album;  // none when unreadable
};

struct ControlesDeMidia {
    bool anterior = false;
    bool proxima = false;
};

// Seconds; none when unreadable.
struct LinhaDoTempo {
    std::optional<double> fim;
    std::optional<double> posicao;
};

struct CapaLida {
    std::string tipo;  // the content type the source gives; may be empty
    std::string bytes;
};

class SessaoDeMidia {
public:
    virtual ~SessaoDeMidia() = default;
    // The identity of the application that plays; none when unreadable.
    virtual std::optional<std::string> id_do_app() = 0;
    virtual std::optional<Reproducao> reproducao() = 0;
    virtual std::optional<PropriedadesDeMidia> propriedades() = 0;
    virtual std::optional<ControlesDeMidia> controles() = 0;
    virtual std::optional<LinhaDoTempo> linha_do_tempo() = 0;
    // The cover's bytes when it has between 1 and limite bytes; none when
    // there is no cover, it is larger, or it cannot be read. May be slow.
    virtual std::optional<CapaLida> ler_capa(std::size_t limite) = 0;
    virtual nucleo::Status enviar(AcaoDeMidia acao) = 0;
};

class SessoesDeMidia {
public:
    virtual ~SessoesDeMidia() = default;
    // Every session, in the system's order; empty when unreadable.
    virtual std::vector<std::unique_ptr<SessaoDeMidia>> lista() = 0;
    // The session the system calls current; none when there is none.
    virtual std::unique_ptr<SessaoDeMidia> atual() = 0;
};

class GerenteDeMidia {
public:
    virtual ~GerenteDeMidia() = default;
    // The sessions as they are now; an error text when the system's media
    // sessions cannot be reached at all.
    virtual nucleo::Resultado<std::unique_ptr<SessoesDeMidia>> pedir() = 0;
};

class TeclasDeMidia {
public:
    virtual ~TeclasDeMidia() = default;
    // One press and release of the media key for acao.
    virtual nucleo::Status pressionar(AcaoDeMidia acao) = 0;
};

}  // namespace trelvo::plataforma
