#pragma once
// A scripted browser for the sign-in flow: when the program asks to open
// the authorize address, it sends the requests a script builds from that
// address to the loopback listener, one connection each, and keeps the
// answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nucleo/resultado.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/escuta_local.hpp"
#include "servicos/oauth.hpp"

namespace trelvo::servicos::teste {

// A free loopback port right now.
inline std::uint16_t porta_livre() {
    auto a = plataforma::escutas_do_sistema().abrir(plataforma::EnderecoLocal::ipv4, 0);
    return a.escuta ? a.escuta->porta() : 0;
}

// Sends the raw request to 127.0.0.1:porta and reads until the server closes
// (at most 10 s); "recusada" when nothing listens.
inline std::string pedir_local(std::uint16_t porta, const std::string& pedido) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return "recusada";
    }
    ::send(fd, pedido.data(), pedido.size(), MSG_NOSIGNAL);
    std::string r;
    char buf[4096];
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < fim) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        r.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return r;
}

// The value of a query parameter of the authorize address.
inline std::string da_url(const std::string& url, const std::string& nome) {
    auto q = url.find('?');
    auto v = servicos::parametro_da_consulta(q == std::string::npos ? "" : url.substr(q + 1), nome);
    return v.value_or("");
}

inline std::string get(const std::string& alvo) {
    return "GET " + alvo + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
}

class NavegadorFalso {
public:
    using Roteiro = std::function<std::vector<std::string>(const std::string& url)>;

    NavegadorFalso(std::uint16_t porta, Roteiro r) : porta_(porta), roteiro_(std::move(r)) {}
    ~NavegadorFalso() { esperar(); }

    // The opener to put in ContextoServicos::abrir_destino.
    std::function<nucleo::Status(std::string_view)> abridor() {
        return [this](std::string_view url) -> nucleo::Status {
            std::lock_guard lk(m_);
            url_ = std::string(url);
            auto pedidos = roteiro_(url_);
            auto t = std::make_unique<nucleo::Trabalhador>("navegador", "teste");
            const auto iniciado = t->iniciar([this, pedidos] {
                for (const auto& p : pedidos) {
                    std::string r = pedir_local(porta_, p);
                    std::lock_guard lk2(m_);
                    respostas_.push_back(std::move(r));
                }
            });
            if (!iniciado) return iniciado;
            threads_.push_back(std::move(t));
            return nucleo::Status::sucesso();
        };
    }

    void esperar() {
        std::vector<std::unique_ptr<nucleo::Trabalhador>> ts;
        {
            std::lock_guard lk(m_);
            ts.swap(threads_);
        }
        for (auto& t : ts) t->parar();
    }
    std::string url() {
        std::lock_guard lk(m_);
        return url_;
    }
    std::vector<std::string> respostas() {
        esperar();
        std::lock_guard lk(m_);
        return respostas_;
    }

private:
    std::uint16_t porta_;
    Roteiro roteiro_;
    std::mutex m_;
    std::string url_;
    std::vector<std::string> respostas_;
    std::vector<std::unique_ptr<nucleo::Trabalhador>> threads_;
};

}  // namespace trelvo::servicos::teste
