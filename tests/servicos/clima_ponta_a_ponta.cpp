// The running bar under Xvfb (run by com-xvfb) with the weather service on a
// loopback HTTPS server serving a recorded forecast: the clima tile on the
// real bar page shows the served temperature, the clima-texto tile the same
// read, and both views together cost the service one request. The page
// reports what its tiles show through widget_log.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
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
    clima: valor('.ladrilho.clima .ladrilho-valor'),
    rotulo: valor('.ladrilho.clima .ladrilho-rotulo'),
    dica: document.querySelector('.ladrilho.clima')?.getAttribute('title') ?? null,
    texto: valor('.ladrilho.cl-texto .ladrilho-rotulo'),
  };
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-clima', nivel: 'info', msg: JSON.stringify(r) });
})();
)JS";

const std::string kCaminho = "/weatherapi/locationforecast/2.0/complete?lat=-23.5329&lon=-46.6395";

std::string carimbo(std::time_t t) {
    char b[32];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return b;
}

std::time_t de_carimbo(const std::string& s) {
    std::tm tm{};
    std::istringstream in(s);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%SZ");
    return timegm(&tm);
}

// The recording with its steps moved so that its first step is the current
// hour, as the service would answer now.
std::string previsao_de_agora() {
    auto j = trelvo::nucleo::Json::parse(teste::ler_arquivo(TRELVO_PREVISAO_CLIMA));
    auto& passos = j["properties"]["timeseries"];
    const std::time_t agora = std::time(nullptr);
    const std::time_t desvio = (agora - agora % 3600) - de_carimbo(passos[0]["time"].get<std::string>());
    for (auto& p : passos) p["time"] = carimbo(de_carimbo(p["time"].get<std::string>()) + desvio);
    // A run that crosses the hour reads the next step as the current one: it reads the same.
    if (passos.size() > 1) passos[1]["data"]["instant"] = passos[0]["data"]["instant"];
    return j.dump();
}

std::optional<trelvo::nucleo::Json> relato(const fs::path& dados) {
    std::optional<trelvo::nucleo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!e.is_object() || e.value("origem", "") != "widget:teste-clima") continue;
        auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
        if (m.is_object()) r = std::move(m);
    }
    return r;
}

bool mostra_previsao(const std::optional<trelvo::nucleo::Json>& r) {
    return r && (*r)["clima"].is_string() && (*r)["clima"] != "—" && (*r)["texto"].is_string();
}

TEST(PontaAPonta, LadrilhoDoClimaMostraATemperaturaServida) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(
        dados / "config.json",
        R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
        R"("widgets":["clima","clima-texto"],)"
        R"("cidade":{"nome":"São Paulo","latitude":-23.5329,"longitude":-46.6395,"pais":"BR","uf":"SP"}})");

    const std::string corpo = previsao_de_agora();
    trelvo::teste::ServidorHttps servico({"api.met.no"},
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
                                                         [&] { return mostra_previsao(relato(dados)); });
    const int codigo = rodada.codigo;
    ASSERT_TRUE(rodada.viu) << teste::ler_arquivo(dados / "trelvo.log");
    const auto r = relato(dados);
    ASSERT_TRUE(r);
    // The recording's current step: 23.6 °C; today's range from its steps.
    EXPECT_EQ((*r)["clima"], "24°");
    EXPECT_EQ((*r)["dica"], "São Paulo");
    EXPECT_EQ((*r)["texto"], "São Paulo · 24°");
    EXPECT_EQ(codigo, 0);

    // Both views read through one request, and the answer was kept in the cache.
    const auto pedidos = servico.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].alvo, kCaminho);
    EXPECT_EQ(pedidos[0].cabecalhos.at("accept"), "application/json");
    bool em_cache = false;
    for (const auto& e : fs::directory_iterator(dados / "cache"))
        em_cache |= e.path().filename().string().rfind("clima-", 0) == 0;
    EXPECT_TRUE(em_cache);
}

}  // namespace
