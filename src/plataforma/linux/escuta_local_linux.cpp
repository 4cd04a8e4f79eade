#include "nucleo/descritor.hpp"
#include "plataforma/escuta_local.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace trelvo::plataforma {

namespace {

using nucleo::Descritor;

class ConexaoLinux final : public ConexaoLocal {
public:
    explicit ConexaoLinux(int fd) : fd_(fd) {}

    std::string ler(std::size_t max, std::chrono::milliseconds limite) override {
        const int flags = ::fcntl(fd_.get(), F_GETFL);
        if (flags >= 0) ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK);
        timeval tv{};
        tv.tv_sec = static_cast<time_t>(limite.count() / 1000);
        tv.tv_usec = static_cast<suseconds_t>((limite.count() % 1000) * 1000);
        ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::string buf(max, '\0');
        ssize_t n;
        do n = ::recv(fd_.get(), buf.data(), buf.size(), 0);
        while (n < 0 && errno == EINTR);
        buf.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buf;
    }

    void escrever(std::string_view dados) override {
        while (!dados.empty()) {
            ssize_t n = ::send(fd_.get(), dados.data(), dados.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            dados.remove_prefix(static_cast<std::size_t>(n));
        }
    }

private:
    Descritor fd_;
};

class EscutaLinux final : public EscutaLocal {
public:
    EscutaLinux(int fd, std::uint16_t porta) : fd_(fd), porta_(porta) {}

    int descritor() const { return fd_.get(); }
    std::uint16_t porta() const override { return porta_; }

private:
    Descritor fd_;
    std::uint16_t porta_;
};

// An accept error that only says the connection in the queue is gone (or,
// as accept(2) asks, a network error of that connection to be retried).
bool conexao_sumiu(int e) {
    switch (e) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case ECONNABORTED:
        case EPROTO:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case EOPNOTSUPP:
        case ENETUNREACH:
            return true;
        default:
            return false;
    }
}

FalhaEscuta falha(FalhaEscuta::Tipo tipo, int e) { return {tipo, std::strerror(e)}; }

AberturaEscuta abrir_linux(EnderecoLocal endereco, std::uint16_t porta) {
    const bool v6 = endereco == EnderecoLocal::ipv6;
    Descritor fd(::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) {
        const int e = errno;
        return {nullptr, falha(e == EAFNOSUPPORT ? FalhaEscuta::Tipo::sem_endereco : FalhaEscuta::Tipo::outra, e)};
    }
    // A previous sign-in's connections in TIME_WAIT must not make the port
    // look taken; a live listener still does.
    int um = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_storage ss{};
    socklen_t tam;
    if (v6) {
        ::setsockopt(fd.get(), IPPROTO_IPV6, IPV6_V6ONLY, &um, sizeof um);
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(porta);
        a->sin6_addr = in6addr_loopback;
        tam = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        a->sin_port = htons(porta);
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        tam = sizeof *a;
    }
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&ss), tam) != 0) {
        const int e = errno;
        const auto tipo = e == EADDRINUSE || e == EACCES            ? FalhaEscuta::Tipo::em_uso
                          : e == EADDRNOTAVAIL || e == EAFNOSUPPORT ? FalhaEscuta::Tipo::sem_endereco
                                                                    : FalhaEscuta::Tipo::outra;
        return {nullptr, falha(tipo, e)};
    }
    if (::listen(fd.get(), 8) != 0) return {nullptr, falha(FalhaEscuta::Tipo::outra, errno)};
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return {nullptr, falha(FalhaEscuta::Tipo::outra, errno)};
    sockaddr_storage real{};
    socklen_t n = sizeof real;
    std::uint16_t p = porta;
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&real), &n) == 0)
        p = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&real)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&real)->sin_port);
    return {std::make_unique<EscutaLinux>(fd.soltar(), p), std::nullopt};
}

class EscutasLinux final : public EscutasLocais {
public:
    AberturaEscuta abrir(EnderecoLocal endereco, std::uint16_t porta) override { return abrir_linux(endereco, porta); }

    Chegada aguardar(std::span<EscutaLocal* const> escutas, std::chrono::milliseconds limite,
                     EsperaCortavel& parada) override {
        std::vector<int> fds;
        fds.reserve(escutas.size());
        for (EscutaLocal* e : escutas) {
            auto* nossa = dynamic_cast<EscutaLinux*>(e);
            if (!nossa) return {Chegada::Tipo::falha, nullptr, 0, "escuta desconhecida"};
            fds.push_back(nossa->descritor());
        }
        const auto fim = std::chrono::steady_clock::now() + limite;
        for (;;) {
            const auto resta = std::chrono::ceil<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
            FimDaEspera f = parada.esperar_algum(fds, std::max(resta, std::chrono::milliseconds(0)));
            switch (f.tipo) {
                case FimDaEspera::Tipo::tempo:
                    return {Chegada::Tipo::prazo, nullptr, 0, {}};
                case FimDaEspera::Tipo::cortada:
                    return {Chegada::Tipo::parada, nullptr, 0, {}};
                case FimDaEspera::Tipo::falha:
                    return {Chegada::Tipo::falha, nullptr, 0, std::move(f.texto)};
                case FimDaEspera::Tipo::pronto:
                    break;
            }
            int c;
            do c = ::accept4(fds[f.indice], nullptr, nullptr, SOCK_CLOEXEC);
            while (c < 0 && errno == EINTR);
            if (c >= 0) return {Chegada::Tipo::conexao, std::make_unique<ConexaoLinux>(c), f.indice, {}};
            const int e = errno;
            if (!conexao_sumiu(e)) return {Chegada::Tipo::falha, nullptr, 0, std::strerror(e)};
        }
    }
};

}  // namespace

EscutasLocais& escutas_do_sistema() {
    static EscutasLinux escutas;
    return escutas;
}

}  // namespace trelvo::plataforma
