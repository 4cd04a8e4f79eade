#pragma once
// A loopback update server: the manifest at /velunor/download/latest.json and
// whatever files the test puts beside it, over HTTPS with a CA made at run time.
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "ferramentas/servidor_https.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/json.hpp"

namespace trelvo::manutencao::teste {

inline constexpr const char* kHostAtualizacao = "atualizacoes.exemplo.test";
inline constexpr const char* kEndpoint = "https://atualizacoes.exemplo.test/velunor/download/latest.json";
inline constexpr const char* kPastaDownload = "https://atualizacoes.exemplo.test/velunor/download/";

class ServidorDeAtualizacao {
public:
    ServidorDeAtualizacao()
        : servidor_({kHostAtualizacao}, [this](const trelvo::teste::PedidoRecebido& p) { return responder(p); }) {}

    void definir(const std::string& caminho, trelvo::teste::RespostaTeste r) {
        std::lock_guard lk(m_);
        rotas_[caminho] = std::move(r);
    }
    void manifesto(const nucleo::Json& m) { definir("/velunor/download/latest.json", {200, {}, m.dump()}); }
    std::vector<trelvo::teste::PedidoRecebido> pedidos() const { return servidor_.pedidos(); }
    std::size_t pedidos_de(const std::string& caminho) const {
        std::size_t n = 0;
        for (const auto& p : servidor_.pedidos()) n += p.alvo == caminho;
        return n;
    }
    const trelvo::teste::ServidorHttps& https() const { return servidor_; }

    std::unique_ptr<nucleo::AgenteHttp> agente() const {
        nucleo::ConfigAgenteHttp c = nucleo::config_agente_padrao();
        c.proxy = "";
        c.teste = nucleo::OpcoesTesteHttp{servidor_.conectar_a(), servidor_.ca_pem()};
        return nucleo::criar_agente_curl(c);
    }

private:
    trelvo::teste::RespostaTeste responder(const trelvo::teste::PedidoRecebido& p) {
        std::lock_guard lk(m_);
        auto it = rotas_.find(p.alvo);
        if (it == rotas_.end()) return {404, {}, "não há"};
        return it->second;
    }

    std::mutex m_;
    std::map<std::string, trelvo::teste::RespostaTeste> rotas_;
    trelvo::teste::ServidorHttps servidor_;
};

}  // namespace trelvo::manutencao::teste
