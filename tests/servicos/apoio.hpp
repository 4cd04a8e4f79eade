#pragma once
// A context of the online side over fakes: an in-memory credential store, a
// fake clock, a fresh data folder, and loopback HTTPS servers under ".test"
// names that the endpoints table points at.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ferramentas/servidor_https.hpp"
#include "nucleo/cache.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/pasta_de_teste.hpp"
#include "plataforma/falsos/cofre_falso.hpp"
#include "servicos/contexto.hpp"

namespace trelvo::servicos::teste {

// 2025-01-01T00:00:00Z.
inline constexpr std::uint64_t kInicio = 1735689600;

inline servicos::EnderecosServicos enderecos_de_teste() {
    servicos::EnderecosServicos e;
    e.hosts_por_widget = {
        {"clima", {"api.clima.test"}},
        {"github", {"api.github.test"}},
        {"acoes-eua", {"finnhub.test"}},
        {"unsplash", {"api.unsplash.test"}},
        {"linear", {"api.linear.test"}},
        {"stripe", {"api.stripe.test"}},
        {"gmail", {"gmail.google.test"}},
        {"youtube", {"www.google.test"}},
        {"outlook", {"graph.ms.test", "login.ms.test"}},
        {"x", {"api.x.test"}},
        {"agenda", {"dados.ibge.test"}},
    };
    e.paginas_permitidas = {"github.com", "dashboard.stripe.com"};
    e.host_github = "api.github.test";
    e.provedores = {
        {"gmail", "cliente-google", "https://contas.google.test/o/oauth2/v2/auth?response_type=code", std::nullopt},
        {"outlook", "", "https://login.ms.test/common/oauth2/v2.0/authorize",
         "https://login.ms.test/common/oauth2/v2.0/token"},
        {"x", "", "https://x.test/i/oauth2/authorize", "https://api.x.test/2/oauth2/token"},
        {"mercado-livre", "", "https://auth.ml.test/authorization?response_type=code", std::nullopt},
    };
    e.intermediario = "https://ponte.test/functions/v1/oauth";
    return e;
}

inline std::unique_ptr<nucleo::AgenteHttp> agente_para(const trelvo::teste::ServidorHttps& s) {
    nucleo::ConfigAgenteHttp c = nucleo::config_agente_padrao();
    c.proxy = "";
    c.limite_ms = 10000;
    c.teste = nucleo::OpcoesTesteHttp{s.conectar_a(), s.ca_pem()};
    return nucleo::criar_agente_curl(c);
}

// Every host the tests use, served by one server.
inline std::vector<std::string> hosts_de_teste() {
    return {"api.clima.test",  "api.github.test",   "finnhub.test",    "api.unsplash.test", "api.linear.test",
            "api.stripe.test", "gmail.google.test", "www.google.test", "graph.ms.test",     "login.ms.test",
            "api.x.test",      "dados.ibge.test",   "ponte.test",      "outro.test",        "calendario.test"};
}

struct ContextoDeTeste {
    nucleo::teste::PastaDeDados pasta;
    std::shared_ptr<plataforma::CofreFalso> cofre = std::make_shared<plataforma::CofreFalso>();
    nucleo::RelogioFalso relogio{std::chrono::system_clock::time_point(std::chrono::seconds(kInicio))};
    std::unique_ptr<nucleo::AgenteHttp> agente;
    servicos::ContextoServicos ctx;

    explicit ContextoDeTeste(const trelvo::teste::ServidorHttps* servidor = nullptr) {
        {
            // The registers live for the whole process: each test starts clean.
            auto t = nucleo::trava_de_falhas().travar();
            t->falhas.clear();
            t->ultimo_pedido_por_host.clear();
        }
        if (servidor) agente = agente_para(*servidor);
        ctx.cofre = cofre;
        ctx.relogio = &relogio;
        ctx.enderecos = enderecos_de_teste();
        if (agente) ctx.agente = agente.get();
    }

    std::uint64_t agora() const { return ctx.agora(); }
    void avancar(std::chrono::milliseconds ms) { relogio.avancar(ms); }
    std::string log() const { return nucleo::teste::ler(pasta.dados() / "trelvo.log"); }
};

}  // namespace trelvo::servicos::teste
