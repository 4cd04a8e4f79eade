// The running bar under Xvfb (run by com-xvfb) with the central bank's
// open-data service on a loopback HTTPS server serving a recorded dollar
// series: the dolar tile on the real bar page shows the last served rate, its
// date and its change, read through one request that lands in the cache. The
// page reports what its tile shows through widget_log.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/servidor_https.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr const char* kRelatar = R"JS(
(() => {
  const valor = (s) => document.querySelector(s)?.textContent ?? null;
  const r = {
    valor: valor('.ladrilho.dn-moeda .ladrilho-valor'),
    rotulo: valor('.ladrilho.dn-moeda .ladrilho-rotulo'),
    variacao: valor('.ladrilho.dn-moeda .variacao.sobe'),
  };
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-dolar', nivel: 'info', msg: JSON.stringify(r) });
})();
)JS";

const std::string kCaminho = "/dados/serie/bcdata.sgs.1/dados/ultimos/20?formato=json";

std::optional<trelvo::nucleo::Json> relato(const fs::path& dados) {
    std::optional<trelvo::nucleo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!e.is_object() || e.value("origem", "") != "widget:teste-dolar") continue;
        auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
        if (m.is_object()) r = std::move(m);
    }
    return r;
}

bool mostra_cotacao(const std::optional<trelvo::nucleo::Json>& r) {
    return r && (*r)["valor"].is_string() && (*r)["valor"] != "—";
}

// Intl writes a no-break space between the currency and the amount.
std::string espacos_simples(std::string s) {
    for (std::size_t i; (i = s.find("\xc2\xa0")) != std::string::npos;) s.replace(i, 2, " ");
    return s;
}

TEST(PontaAPonta, LadrilhoDoDolarMostraACotacaoServida) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(
        dados / "config.json",
        R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
        R"("tamanho":"grande","widgets":["dolar"]})");

    const std::string corpo =
        trelvo::nucleo::Json::parse(teste::ler_arquivo(TRELVO_RESPOSTAS_DINHEIRO))["dolar"].dump();
    trelvo::teste::ServidorHttps servico({"api.bcb.gov.br"},
                                         [&](const trelvo::teste::PedidoRecebido& p) -> trelvo::teste::RespostaTeste {
                                             if (p.metodo == "GET" && p.alvo == kCaminho)
                                                 return {200, {{"Content-Type", "application/json"}}, corpo};
                                             return {404, {}, "{}"};
                                         });
    trelvo::nucleo::ConfigAgenteHttp ca = trelvo::nucleo::config_agente_padrao();
    ca.proxy = "";
    ca.teste = trelvo::nucleo::OpcoesTesteHttp{servico.conectar_a(), servico.ca_pem()};
    const auto agente = trelvo::nucleo::criar_agente_curl(ca);

    trelvo::app::OpcoesDoPrograma o;
    o.agente_servicos = agente.get();
    const auto rodada = teste::rodar_ate_a_barra_relatar(trelvo::app::pecas_do_programa(o), kRelatar,
                                                         [&] { return mostra_cotacao(relato(dados)); });
    const int codigo = rodada.codigo;
    ASSERT_TRUE(rodada.viu) << teste::ler_arquivo(dados / "trelvo.log");
    const auto r = relato(dados);
    ASSERT_TRUE(r);
    // The recording's last value, 5.4123 on 11/12/2026, up from 5.3891.
    EXPECT_EQ(espacos_simples((*r)["valor"]), "R$ 5,41+0,4%");
    EXPECT_EQ((*r)["rotulo"], "US$ · 11/12/2026");
    EXPECT_EQ((*r)["variacao"], "+0,4%");
    EXPECT_EQ(codigo, 0);

    // One request, and the answer was kept in the cache.
    const auto pedidos = servico.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].alvo, kCaminho);
    EXPECT_EQ(pedidos[0].cabecalhos.at("accept"), "application/json");
    bool em_cache = false;
    for (const auto& e : fs::directory_iterator(dados / "cache"))
        em_cache |= e.path().filename().string().rfind("dolar-", 0) == 0;
    EXPECT_TRUE(em_cache);
}

}  // namespace
