// The running bar under Xvfb with a real Secret Service (run by com-chaveiro
// and com-xvfb) and two calendar feeds on a loopback HTTPS server: the page
// stores both links as secrets through the secret commands, the agenda reads
// both feeds through widget_http, and the agenda and day-timeline tiles show
// their events. The links never reach the log.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <thread>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/servidor_https.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr const char* kGuardarLinks = R"JS(
(async () => {
  const i = window.__TRELVO__.invocar;
  await i('segredo_definir', { widget: 'agenda', nome: 'link', valor: 'webcal://agenda.trabalho.test/feed/trabalho.ics' });
  await i('segredo_definir', { widget: 'agenda', nome: 'link-casa', valor: 'https://cal.casa.test/privado/basic.ics' });
  await i('salvar_opcoes_widget', { widget: 'agenda', mudancas: { versao: 1 } });
})();
)JS";

constexpr const char* kRelatar = R"JS(
(() => {
  const q = (s) => document.querySelector(s);
  const r = {
    rotulo: q('.ladrilho.ag-agenda .ag-rotulo')?.textContent ?? null,
    barras: document.querySelectorAll('.ladrilho.rl-linha-do-dia .ld-barra').length,
  };
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-agenda', nivel: 'info', msg: JSON.stringify(r) });
})();
)JS";

std::string utc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%dT%H%M%SZ", &tm);
    return b;
}

std::string feed(const std::string& uid, const std::string& titulo, std::time_t de, std::time_t ate) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:" + utc(de) +
           "\r\nDTEND:" + utc(ate) + "\r\nSUMMARY:" + titulo + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::optional<trelvo::Json> relato(const fs::path& dados) {
    std::optional<trelvo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::Json::parse(l, nullptr, false);
        if (!e.is_object() || e.value("origem", "") != "widget:teste-agenda") continue;
        auto m = trelvo::Json::parse(e.value("msg", ""), nullptr, false);
        if (m.is_object()) r = std::move(m);
    }
    return r;
}

TEST(PontaAPonta, AgendaLeDuasAgendasGuardadasComoSegredos) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    // HOME and the runtime folder stay those of the private Secret Service.
    for (const auto& [k, v] : std::map<std::string, std::string>{{"LOCALAPPDATA", tmp->string()}})
        ::setenv(k.c_str(), v.c_str(), 1);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(
        dados / "config.json",
        R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
        R"("widgets":["agenda","linha-do-dia"],)"
        R"("opcoesWidgets":{"agenda":{"agendas":[{"id":"link","nome":"Trabalho","cor":0},{"id":"link-casa","nome":"Casa","cor":1}]}}})");

    const std::time_t agora = std::time(nullptr);
    const std::string trabalho = feed("t1", "Planejamento", agora - 600, agora + 7200);
    const std::string casa = feed("c1", "Consulta", agora - 1800, agora + 1200);
    trelvo::teste::ServidorHttps servico({"agenda.trabalho.test", "cal.casa.test"},
                                         [&](const trelvo::teste::PedidoRecebido& p) -> trelvo::teste::RespostaTeste {
                                             if (p.host == "agenda.trabalho.test" && p.alvo == "/feed/trabalho.ics")
                                                 return {200, {{"Content-Type", "text/calendar"}}, trabalho};
                                             if (p.host == "cal.casa.test" && p.alvo == "/privado/basic.ics")
                                                 return {200, {{"Content-Type", "text/calendar"}}, casa};
                                             return {404, {}, ""};
                                         });
    trelvo::ConfigAgenteHttp ca = trelvo::config_agente_padrao();
    ca.proxy = "";
    ca.teste = trelvo::OpcoesTesteHttp{servico.conectar_a(), servico.ca_pem()};
    const auto agente = trelvo::criar_agente_curl(ca);

    trelvo::OpcoesDoPrograma o;
    o.agente_servicos = agente.get();
    trelvo::PecasDaPartida p = trelvo::pecas_do_programa(o);
    std::thread condutor;
    std::atomic<bool> viu{false};
    auto configurar = p.configurar_app;
    p.configurar_app = [&](casca::Aplicacao& app, const trelvo::Configuracao& c) -> trelvo::Status {
        auto s = configurar(app, c);
        if (!s) return s;
        condutor = std::thread([&app, &viu, dados] {
            const auto pronto = [&] {
                auto r = relato(dados);
                return r && (*r)["barras"] == 2 && (*r)["rotulo"] == "Consulta";
            };
            // The page may still be loading: each script is sent again until it takes effect.
            viu = teste::esperar_ate(
                [&] {
                    if (auto j = app.janela("main")) {
                        j->avaliar_script(kGuardarLinks);
                        j->avaliar_script(kRelatar);
                    }
                    return teste::esperar_ate(pronto, 2s);
                },
                120s);
            app.no_principal([&app] { trelvo::ao_escolher_menu_bandeja(app, "bandeja-sair"); });
        });
        return s;
    };
    const int codigo = trelvo::partida_normal(p);
    if (condutor.joinable()) condutor.join();
    const std::string log = teste::ler_arquivo(dados / "trelvo.log");
    ASSERT_TRUE(viu.load()) << log;
    EXPECT_EQ(codigo, 0);

    bool trabalho_lido = false, casa_lido = false;
    for (const auto& r : servico.pedidos()) {
        trabalho_lido |= r.host == "agenda.trabalho.test" && r.alvo == "/feed/trabalho.ics";
        casa_lido |= r.host == "cal.casa.test" && r.alvo == "/privado/basic.ics";
    }
    EXPECT_TRUE(trabalho_lido);
    EXPECT_TRUE(casa_lido);
    EXPECT_EQ(log.find("trabalho.ics"), std::string::npos);
    EXPECT_EQ(log.find("basic.ics"), std::string::npos);
}

}  // namespace
