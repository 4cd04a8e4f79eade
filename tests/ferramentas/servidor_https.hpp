#pragma once
// A loopback HTTPS server for tests: a CA and a server certificate for the
// given host names are made at run time, nothing leaves 127.0.0.1.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/thread.hpp"

namespace trelvo::teste {

struct PedidoRecebido {
    std::string metodo;
    std::string alvo;  // path and query
    std::string host;
    std::map<std::string, std::string> cabecalhos;  // names in lower case
    std::string corpo;
};

struct RespostaTeste {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> cabecalhos;
    std::string corpo;
    std::chrono::milliseconds atraso{0};  // before answering
    // Content-Length sent instead of the body's own: larger cuts the body short.
    std::optional<std::size_t> tamanho_anunciado;
};

class ServidorHttps {
public:
    using Manipulador = std::function<RespostaTeste(const PedidoRecebido&)>;

    // hosts: the DNS names in the server certificate (e.g. "api.exemplo.test").
    ServidorHttps(std::vector<std::string> hosts, Manipulador m);
    ~ServidorHttps();
    ServidorHttps(const ServidorHttps&) = delete;
    ServidorHttps& operator=(const ServidorHttps&) = delete;

    int porta() const { return porta_; }
    const std::string& ca_pem() const { return ca_pem_; }
    // curl connect-to entries sending host:443 to this server.
    std::vector<std::string> conectar_a() const;
    std::vector<PedidoRecebido> pedidos() const;

private:
    void aceitar();
    void atender(int fd);

    std::vector<std::string> hosts_;
    Manipulador manipulador_;
    std::string ca_pem_;
    void* ctx_ = nullptr;  // SSL_CTX
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    nucleo::Trabalhador thread_{"servidor-https", "teste"};
    mutable std::mutex m_;
    std::vector<PedidoRecebido> pedidos_;
    nucleo::GrupoDeThreads atendimentos_;
};

}  // namespace trelvo::teste
