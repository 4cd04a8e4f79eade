#pragma once
// A TCP listener on a loopback address, for the browser's return from an
// account sign-in: non-blocking accepts, one read with a time limit per
// connection, and a write that may fail silently.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

class EscutaLocal {
public:
    virtual ~EscutaLocal() = default;
    // A waiting connection, or none at once when nobody is waiting.
    virtual std::unique_ptr<ConexaoLocal> aceitar() = 0;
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

// 127.0.0.1 or ::1 on the port (0: any free port), already non-blocking.
AberturaEscuta abrir_escuta_local(EnderecoLocal endereco, std::uint16_t porta);

}  // namespace trelvo::plataforma
