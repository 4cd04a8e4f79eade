#pragma once
// TCP listeners on a loopback address, for the browser's return from an
// account sign-in: a wait for the first connection on any of them, one read
// with a time limit per connection, and a write that may fail silently.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plataforma/espera.hpp"

namespace trelvo::plataforma {

class ConexaoLocal {
public:
    virtual ~ConexaoLocal() = default;
    // One read of at most max bytes, waiting up to limite; a failure or a
    // time-out gives the empty text.
    virtual std::string ler(std::size_t max, std::chrono::milliseconds limite) = 0;
    // Writes everything it can; failures are the browser's business.
    virtual void escrever(std::string_view dados) = 0;
};

// One listener; closed when destroyed. Its connections are taken by
// EscutasLocais::aguardar.
class EscutaLocal {
public:
    virtual ~EscutaLocal() = default;
    virtual std::uint16_t porta() const = 0;
};

struct FalhaEscuta {
    enum class Tipo { em_uso, sem_endereco, outra } tipo = Tipo::outra;
    std::string texto;  // the system's wording
};

struct AberturaEscuta {
    std::unique_ptr<EscutaLocal> escuta;
    std::optional<FalhaEscuta> falha;
};

enum class EnderecoLocal { ipv4, ipv6 };

// How a wait for a connection ended.
struct Chegada {
    enum class Tipo { conexao, prazo, parada, falha } tipo = Tipo::prazo;
    std::unique_ptr<ConexaoLocal> conexao;  // conexao
    std::size_t escuta = 0;                 // conexao: the index of the listener it came on
    std::string texto;                      // falha: the system's wording
};

// Opens the listeners and waits on them together.
class EscutasLocais {
public:
    virtual ~EscutasLocais() = default;
    // 127.0.0.1 or ::1 on the port (0: any free port), already non-blocking.
    virtual AberturaEscuta abrir(EnderecoLocal endereco, std::uint16_t porta) = 0;
    // Takes the first connection that arrives on any of `escutas` (opened
    // here; the earlier in the list when several wait), waiting up to
    // `limite` (prazo); `parada` cut, before or during the wait, ends it at
    // once (parada). A connection that went away before it was taken is
    // passed over. A failure of the wait or of an accept ends it (falha)
    // instead of waking again and again on a listener that stays readable.
    virtual Chegada aguardar(std::span<EscutaLocal* const> escutas, std::chrono::milliseconds limite,
                             EsperaCortavel& parada) = 0;
};

// Sockets waited on with poll, beside the stop's eventfd.
EscutasLocais& escutas_do_sistema();

}  // namespace trelvo::plataforma
