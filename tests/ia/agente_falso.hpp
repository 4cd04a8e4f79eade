#pragma once
// A scriptable HTTP agent: one answer per path, every request recorded.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "nucleo/http/agente_http.hpp"

namespace trelvo::ia::teste {

class AgenteFalso final : public nucleo::AgenteHttp {
public:
    struct Resposta {
        long status = 200;
        std::string corpo;
    };
    void responder(const std::string& caminho, Resposta r) {
        std::lock_guard lk(m_);
        respostas_[caminho] = std::move(r);
    }
    nucleo::ResultadoHttp executar(const nucleo::PedidoHttp& p) override {
        std::lock_guard lk(m_);
        pedidos_.push_back(p);
        const auto barra = p.url.find('/', p.url.find("://") + 3);
        auto it = respostas_.find(barra == std::string::npos ? "/" : p.url.substr(barra));
        if (it == respostas_.end()) return nucleo::ErroHttp{nucleo::ErroHttp::Tipo::rede, 0, "sem conexão"};
        if (it->second.status >= 400)
            return nucleo::ErroHttp{nucleo::ErroHttp::Tipo::status, it->second.status, "o servidor respondeu"};
        nucleo::RespostaHttp r;
        r.status = it->second.status;
        r.corpo = it->second.corpo;
        return r;
    }
    std::vector<nucleo::PedidoHttp> pedidos() {
        std::lock_guard lk(m_);
        return pedidos_;
    }
    std::size_t contar(const std::string& fim) {
        std::lock_guard lk(m_);
        std::size_t n = 0;
        for (const auto& p : pedidos_)
            if (p.url.size() >= fim.size() && p.url.compare(p.url.size() - fim.size(), fim.size(), fim) == 0) ++n;
        return n;
    }

private:
    std::mutex m_;
    std::map<std::string, Resposta> respostas_;
    std::vector<nucleo::PedidoHttp> pedidos_;
};

}  // namespace trelvo::ia::teste
