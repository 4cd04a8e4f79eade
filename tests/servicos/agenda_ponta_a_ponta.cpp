// The running bar under Xvfb with a real Secret Service (run by com-chaveiro
// and com-xvfb) and calendar feeds on a loopback HTTPS server: the page
// stores the links as secrets through the secret commands, the agenda reads
// the feeds through widget_http, and the agenda and day-timeline tiles show
// their events. The links never reach the log, and a hostile feed neither
// holds up the page nor costs the feed its good event.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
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

std::optional<trelvo::nucleo::Json> relato(const fs::path& dados) {
    std::optional<trelvo::nucleo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!e.is_object() || e.value("origem", "") != "widget:teste-agenda") continue;
        auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
        if (m.is_object()) r = std::move(m);
    }
    return r;
}

// The bar with the agenda's calendars in config.json and the feeds served by
// `responder`; `passo` is sent to the page until `pronto` holds on the report.
struct Rodada {
    bool viu = false;
    int codigo = -1;
    std::string log;
    std::vector<trelvo::teste::PedidoRecebido> pedidos;
};

Rodada rodar(const std::string& agendas, trelvo::teste::ServidorHttps::Manipulador responder, std::string passo,
             std::function<bool(const trelvo::nucleo::Json&)> pronto) {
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
        R"("widgets":["agenda","linha-do-dia"],"opcoesWidgets":{"agenda":{"agendas":)" +
            agendas + "}}}");

    trelvo::teste::ServidorHttps servico({"agenda.trabalho.test", "cal.casa.test"}, std::move(responder));
    trelvo::nucleo::ConfigAgenteHttp ca = trelvo::nucleo::config_agente_padrao();
    ca.proxy = "";
    ca.teste = trelvo::nucleo::OpcoesTesteHttp{servico.conectar_a(), servico.ca_pem()};
    const auto agente = trelvo::nucleo::criar_agente_curl(ca);

    trelvo::app::OpcoesDoPrograma o;
    o.agente_servicos = agente.get();
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa(o);
    std::atomic<bool> viu{false};
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        // The page may still be loading: the step is sent again until it takes effect.
        viu = teste::esperar_ate(
            [&] {
                if (auto j = app.janela("main")) j->avaliar_script(passo);
                return teste::esperar_ate(
                    [&] {
                        auto r = relato(dados);
                        return r && pronto(*r);
                    },
                    2s);
            },
            120s);
        teste::sair_pela_bandeja(app);
    });
    Rodada r;
    r.codigo = codigo;
    r.viu = viu.load();
    r.log = teste::ler_arquivo(dados / "trelvo.log");
    r.pedidos = servico.pedidos();
    return r;
}

TEST(PontaAPonta, AgendaLeDuasAgendasGuardadasComoSegredos) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const std::time_t agora = std::time(nullptr);
    const std::string trabalho = feed("t1", "Planejamento", agora - 600, agora + 7200);
    const std::string casa = feed("c1", "Consulta", agora - 1800, agora + 1200);
    auto r = rodar(R"([{"id":"link","nome":"Trabalho","cor":0},{"id":"link-casa","nome":"Casa","cor":1}])",
                   [&](const trelvo::teste::PedidoRecebido& p) -> trelvo::teste::RespostaTeste {
                       if (p.host == "agenda.trabalho.test" && p.alvo == "/feed/trabalho.ics")
                           return {200, {{"Content-Type", "text/calendar"}}, trabalho};
                       if (p.host == "cal.casa.test" && p.alvo == "/privado/basic.ics")
                           return {200, {{"Content-Type", "text/calendar"}}, casa};
                       return {404, {}, ""};
                   },
                   std::string(kGuardarLinks) + kRelatar,
                   [](const trelvo::nucleo::Json& rel) { return rel["barras"] == 2 && rel["rotulo"] == "Consulta"; });
    ASSERT_TRUE(r.viu) << r.log;
    EXPECT_EQ(r.codigo, 0);

    bool trabalho_lido = false, casa_lido = false;
    for (const auto& p : r.pedidos) {
        trabalho_lido |= p.host == "agenda.trabalho.test" && p.alvo == "/feed/trabalho.ics";
        casa_lido |= p.host == "cal.casa.test" && p.alvo == "/privado/basic.ics";
    }
    EXPECT_TRUE(trabalho_lido);
    EXPECT_TRUE(casa_lido);
    EXPECT_EQ(r.log.find("trabalho.ics"), std::string::npos);
    EXPECT_EQ(r.log.find("basic.ics"), std::string::npos);
}

// Once the bar's tile is up, a ticker measures the page's longest pause, and
// only then is the hostile feed linked; each report gives the pause so far.
constexpr const char* kLigarFeedHostil = R"JS(
(async () => {
  if (!document.querySelector('.ladrilho.ag-agenda')) return;
  if (!window.__pausa) {
    window.__pausa = { maior: 0, antes: performance.now() };
    setInterval(() => {
      const agora = performance.now();
      window.__pausa.maior = Math.max(window.__pausa.maior, agora - window.__pausa.antes);
      window.__pausa.antes = agora;
    }, 50);
    const i = window.__TRELVO__.invocar;
    await i('segredo_definir', { widget: 'agenda', nome: 'link', valor: 'https://agenda.trabalho.test/feed/hostil.ics' });
    await i('salvar_opcoes_widget', { widget: 'agenda', mudancas: { versao: 1 } });
  }
  const r = {
    rotulo: document.querySelector('.ladrilho.ag-agenda .ag-rotulo')?.textContent ?? null,
    pausa: Math.round(window.__pausa.maior),
  };
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-agenda', nivel: 'info', msg: JSON.stringify(r) });
})();
)JS";

// Rules that examine many dates and match none, a rule that runs past the
// dates a Date holds, and one good event among them.
std::string feed_hostil(std::time_t agora) {
    std::string todos;
    for (const char* d : {"SU", "MO", "TU", "WE", "TH", "FR", "SA"})
        for (const char* n : {"", "1", "2", "3", "4", "5", "-1", "-2", "-3", "-4", "-5"})
            todos += std::string(todos.empty() ? "" : ",") + n + d;
    std::string impossiveis;
    for (int i = 6; i < 100; ++i) impossiveis += (i > 6 ? "," : "") + std::to_string(i) + "MO";
    std::string f = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    auto evento = [&](const std::string& uid, const std::string& linhas) {
        f += "BEGIN:VEVENT\r\nUID:" + uid + "\r\n" + linhas + "SUMMARY:" + uid + "\r\nEND:VEVENT\r\n";
    };
    for (int i = 0; i < 12; ++i)
        evento("impossivel" + std::to_string(i),
               "DTSTART:20200101T100000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=" + impossiveis + "\r\n");
    for (int i = 0; i < 40; ++i)
        evento("sem-data" + std::to_string(i),
               "DTSTART:20200101T100000Z\r\nRRULE:FREQ=YEARLY;BYMONTH=1,2,3,4,5,6,7,8,"
               "9,10,11,12;BYDAY=" +
                   todos + ";BYSETPOS=366\r\n");
    evento("longe", "DTSTART;TZID=America/New_York:20260310T090000\r\nRRULE:FREQ=DAILY;INTERVAL=99999999999\r\n");
    evento("Planejamento", "DTSTART:" + utc(agora - 600) + "\r\nDTEND:" + utc(agora + 7200) + "\r\n");
    return f + "END:VCALENDAR\r\n";
}

TEST(PontaAPonta, FeedHostilNaoPrendeAPaginaNemPerdeOBomEvento) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const std::string hostil = feed_hostil(std::time(nullptr));
    auto r = rodar(R"([{"id":"link","nome":"Trabalho","cor":0}])",
                   [&](const trelvo::teste::PedidoRecebido& p) -> trelvo::teste::RespostaTeste {
                       if (p.alvo == "/feed/hostil.ics") return {200, {{"Content-Type", "text/calendar"}}, hostil};
                       return {404, {}, ""};
                   },
                   kLigarFeedHostil, [](const trelvo::nucleo::Json& rel) { return rel["rotulo"] == "Planejamento"; });
    ASSERT_TRUE(r.viu) << r.log;
    EXPECT_EQ(r.codigo, 0);
    // The feed is read in a worker: the page never stops for anything like the seconds it costs.
    std::optional<trelvo::nucleo::Json> fim;
    std::vector<std::string> avisos, erros;
    for (const auto& l : teste::linhas(r.log)) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!e.is_object()) continue;
        if (e.value("origem", "") == "widget:teste-agenda")
            fim = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
        if (e.value("origem", "") == "widget:agenda" && e.value("nivel", "") == "aviso")
            avisos.push_back(e.value("msg", ""));
        if (e.value("nivel", "") == "erro") erros.push_back(l);
    }
    ASSERT_TRUE(fim && (*fim)["pausa"].is_number());
    EXPECT_LT((*fim)["pausa"].get<int>(), 3000) << fim->dump();
    // One warning per reading of the feed; nothing else about it.
    ASSERT_FALSE(avisos.empty());
    for (const auto& a : avisos) EXPECT_EQ(a, "Agenda iCal trabalhosa demais: parte das repetições ficou de fora.");
    EXPECT_EQ(erros, std::vector<std::string>{});
}

}  // namespace
