// The running bar under Xvfb (run by com-xvfb): the system tiles on the real
// bar page show what this machine's own facilities hold (its figures, the
// desktop's recently-used list). The page reports what a tile shows through
// widget_log.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <regex>
#include <thread>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/dunst.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"
#include "plataforma/linux/medidores_linux.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Sends the tile's texts to the log once its figures show.
constexpr const char* kRelatarLadrilho = R"JS(
(() => {
  const l = document.querySelector('[data-widget="desempenho"] .desempenho');
  if (!l) return;
  const aneis = [...l.querySelectorAll('.desempenho-anel .desempenho-valor')].map((x) => x.textContent);
  const rede = [...l.querySelectorAll('.desempenho-taxa')].map((x) => x.textContent);
  if (aneis.length < 2 || rede.length < 2) return;
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-sistema', nivel: 'info', msg: JSON.stringify({ aneis, rede }) });
})();
)JS";

std::map<std::string, std::string> ambiente_de(const fs::path& raiz) {
    return {{"LOCALAPPDATA", raiz.string()},
            {"HOME", (raiz / "casa").string()},
            {"XDG_CONFIG_HOME", (raiz / "config").string()},
            {"XDG_DATA_HOME", (raiz / "dados").string()},
            {"XDG_CACHE_HOME", (raiz / "cache").string()},
            {"XDG_RUNTIME_DIR", (raiz / "run").string()}};
}

std::vector<trelvo::nucleo::Json> entradas_do_log(const fs::path& dados) {
    std::vector<trelvo::nucleo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto j = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (j.is_object()) r.push_back(std::move(j));
    }
    return r;
}

// The latest report of that name.
std::optional<trelvo::nucleo::Json> relato(const fs::path& dados, const std::string& quem = "teste-sistema") {
    std::optional<trelvo::nucleo::Json> r;
    for (const auto& e : entradas_do_log(dados))
        if (e.value("origem", "") == "widget:" + quem) {
            auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
            if (m.is_object()) r = std::move(m);
        }
    return r;
}

int porcento(const std::string& texto) {
    std::smatch m;
    const std::regex re("^(\\d{1,3})%$");
    if (!std::regex_match(texto, m, re)) return -1;
    return std::stoi(m[1]);
}

void usar_ambiente(const fs::path& raiz) {
    fs::create_directories(raiz / "run");
    fs::permissions(raiz / "run", fs::perms::owner_all);
    for (const auto& [k, v] : ambiente_de(raiz)) ::setenv(k.c_str(), v.c_str(), 1);
}

TEST(PontaAPonta, LadrilhoDeDesempenhoMostraOsNumerosDestaMaquina) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    usar_ambiente(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter","widgets":["desempenho"],)"
                            R"("opcoesWidgets":{"desempenho":{"rede":true,"formato":"detalhado"}}})");

    const auto rodada = teste::rodar_ate_a_barra_relatar(trelvo::app::pecas_do_programa(), kRelatarLadrilho,
                                                         [&] { return relato(dados).has_value(); });
    const int codigo = rodada.codigo;
    ASSERT_TRUE(rodada.viu) << teste::ler_arquivo(dados / "trelvo.log");
    const auto r = *relato(dados);

    const int cpu = porcento(r["aneis"][0].get<std::string>());
    EXPECT_GE(cpu, 0) << r.dump();
    EXPECT_LE(cpu, 100) << r.dump();
    // Memory moves little between the tile's reading and ours.
    auto mem = trelvo::plataforma::MedidasLinux().memoria();
    ASSERT_TRUE(mem);
    const double usada = 100.0 * static_cast<double>(mem->total - mem->disponivel) / static_cast<double>(mem->total);
    const int memoria = porcento(r["aneis"][1].get<std::string>());
    EXPECT_NEAR(memoria, usada, 10) << r.dump();
    const std::regex taxa("^(↓|↑) [0-9.,]+ (B|KB|MB)/s$");
    for (const auto& t : r["rede"]) EXPECT_TRUE(std::regex_match(t.get<std::string>(), taxa)) << r.dump();

    EXPECT_EQ(codigo, 0);
    for (const auto& e : entradas_do_log(dados)) EXPECT_NE(e.value("nivel", ""), "erro") << e.dump();
}

// Sends the recent-files tile's text to the log once it shows a file.
constexpr const char* kRelatarRecentes = R"JS(
(() => {
  const l = document.querySelector('[data-widget="recentes"]');
  const texto = l?.textContent ?? '';
  if (!texto.includes('.')) return;
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-recentes', nivel: 'info', msg: JSON.stringify({ texto }) });
})();
)JS";

TEST(PontaAPonta, LadrilhoDeRecentesNomeiaOArquivoMaisNovoDoDesktop) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    usar_ambiente(*tmp);
    const fs::path docs = *tmp / "casa" / "Documentos";
    for (const char* n : {"orcamento.ods", "ata-da-reuniao.odt", "apagado.txt"}) teste::escrever_arquivo(docs / n, "x");
    std::string xbel = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
)";
    const std::pair<const char*, const char*> marcas[] = {
        {"orcamento.ods", "2026-12-01T09:00:00Z"},
        {"ata-da-reuniao.odt", "2026-12-02T09:00:00Z"},
        {"apagado.txt", "2026-12-03T09:00:00Z"},
    };
    for (const auto& [n, quando] : marcas)
        xbel += std::string("<bookmark href=\"file://") + (docs / n).string() + "\" added=\"" + quando +
                "\" modified=\"" + quando + "\" visited=\"" + quando + "\"/>\n";
    xbel += "</xbel>\n";
    teste::escrever_arquivo(*tmp / "dados" / "recently-used.xbel", xbel);
    fs::remove(docs / "apagado.txt");  // the newest entry, gone from disk
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter","widgets":["recentes"]})");

    const auto rodada = teste::rodar_ate_a_barra_relatar(trelvo::app::pecas_do_programa(), kRelatarRecentes,
                                                         [&] { return relato(dados, "teste-recentes").has_value(); });
    ASSERT_TRUE(rodada.viu) << teste::ler_arquivo(dados / "trelvo.log");
    const std::string texto = (*relato(dados, "teste-recentes"))["texto"].get<std::string>();
    EXPECT_NE(texto.find("ata-da-reuniao.odt"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("apagado.txt"), std::string::npos) << texto;
    EXPECT_EQ(rodada.codigo, 0);
    for (const auto& e : entradas_do_log(dados)) EXPECT_NE(e.value("nivel", ""), "erro") << e.dump();
}

// Once the notifications tile listens, sends its text and what the widget's
// command lists to the log.
constexpr const char* kRelatarNotificacoes = R"JS(
(() => {
  const l = document.querySelector('[data-widget="notificacoes"] .notificacoes');
  if (!l) return;
  const contagem = l.querySelector('.valor')?.textContent ?? '';
  window.__TRELVO__.invocar('notificacoes', { widget: 'notificacoes' }).then((r) =>
    window.__TRELVO__.invocar('widget_log', {
      widget: 'teste-notificacoes',
      nivel: 'info',
      msg: JSON.stringify({ contagem, lista: r.lista.map((n) => ({ titulo: n.titulo, texto: n.texto })) }),
    }),
  );
})();
)JS";

TEST(PontaAPonta, NotificacaoDeOutroProgramaApareceNoWidget) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    teste::PastaTemporaria tmp;
    usar_ambiente(*tmp);
    teste::Dunst dunst(*tmp / "casa");
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter","widgets":["notificacoes"]})");

    bool enviou = false;
    const auto rodada = teste::rodar_ate_a_barra_relatar(trelvo::app::pecas_do_programa(), kRelatarNotificacoes, [&] {
        const auto r = relato(dados, "teste-notificacoes");
        if (!r) return false;
        if (!enviou) {
            // The tile listens: another program raises a notification, with markup.
            teste::saida_de("notify-send -a Agenda 'Reunião das 15h' '<b>Sala 2</b> &amp; café'");
            enviou = true;
            return false;
        }
        return (*r)["contagem"].get<std::string>().find('1') != std::string::npos && !(*r)["lista"].empty();
    });
    ASSERT_TRUE(rodada.viu) << teste::ler_arquivo(dados / "trelvo.log");
    const auto r = *relato(dados, "teste-notificacoes");
    ASSERT_EQ(r["lista"].size(), 1u) << r.dump();
    EXPECT_EQ(r["lista"][0]["titulo"], "Reunião das 15h");
    EXPECT_EQ(r["lista"][0]["texto"], "Sala 2 & café");
    EXPECT_EQ(rodada.codigo, 0);
    for (const auto& e : entradas_do_log(dados)) EXPECT_NE(e.value("nivel", ""), "erro") << e.dump();
    dunst.parar();
}

}  // namespace
