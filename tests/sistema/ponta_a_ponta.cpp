// The running bar under Xvfb (run by com-xvfb): the system tiles on the real
// bar page show what this machine's own facilities hold (its figures, the
// desktop's recently-used list, another program's notification), and a
// photo applied under the window manager becomes the root window's
// background. The page reports what it saw through widget_log.
#include <gdk-pixbuf/gdk-pixbuf.h>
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
#include "ferramentas/servidor_https.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/json.hpp"
#include "plataforma/linux/medidores_linux.hpp"
// Last: Xlib defines None, Bool and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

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

// Applies a photo once, then reports how the command answered.
constexpr const char* kAplicarPapel = R"JS(
(() => {
  if (window.__papelPedido) return;
  window.__papelPedido = true;
  const relatar = (r) =>
    window.__TRELVO__.invocar('widget_log', { widget: 'teste-papel', nivel: 'info', msg: JSON.stringify(r) });
  window.__TRELVO__.invocar('papel_aplicar', { url: 'https://images.unsplash.com/photo-1?w=1920&q=80' }).then(
    () => relatar({ ok: true }),
    (e) => relatar({ ok: false, erro: String(e && e.message ? e.message : e) }),
  );
})();
)JS";

std::string png_de_uma_cor(int w, int h, guint32 rgba) {
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    gdk_pixbuf_fill(pb, rgba);
    gchar* buf = nullptr;
    gsize n = 0;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pb, &buf, &n, "png", nullptr, nullptr));
    std::string r(buf, n);
    g_free(buf);
    g_object_unref(pb);
    return r;
}

int sem_erro_x(Display*, XErrorEvent*) { return 0; }

// The colour at the middle of the root window's published pixmap; none
// without one.
std::optional<unsigned long> cor_do_fundo_da_raiz() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::nullopt;
    XSetErrorHandler(sem_erro_x);
    std::optional<unsigned long> r;
    Atom tipo = None;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_XROOTPMAP_ID", False), 0, 1, False, XA_PIXMAP,
                           &tipo, &formato, &n, &resto, &dados) == Success &&
        dados && n == 1 && formato == 32) {
        const Pixmap p = *reinterpret_cast<Pixmap*>(dados);
        const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
        if (XImage* img = XGetImage(d, p, w / 2, h / 2, 1, 1, AllPlanes, ZPixmap)) {
            r = XGetPixel(img, 0, 0);
            XDestroyImage(img);
        }
    }
    if (dados) XFree(dados);
    XCloseDisplay(d);
    return r;
}

TEST(PontaAPonta, PapelAplicadoSobOGerenciadorViraOFundoDaRaiz) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    // A bare window manager: no desktop of its own draws the background.
    for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "WAYLAND_DISPLAY"}) ::unsetenv(v);
    teste::PastaTemporaria tmp;
    usar_ambiente(*tmp);
    const std::string foto = png_de_uma_cor(64, 48, 0xC8'1E'5A'FFu);
    trelvo::teste::ServidorHttps servidor({"images.unsplash.com"}, [&](const trelvo::teste::PedidoRecebido& p) {
        if (p.alvo.rfind("/photo-1?", 0) == 0) return trelvo::teste::RespostaTeste{200, {}, foto};
        return trelvo::teste::RespostaTeste{404, {}, ""};
    });
    trelvo::nucleo::ConfigAgenteHttp c = trelvo::nucleo::config_agente_padrao();
    c.proxy = "";
    c.teste = trelvo::nucleo::OpcoesTesteHttp{servidor.conectar_a(), servidor.ca_pem()};
    const auto agente = trelvo::nucleo::criar_agente_curl(c);
    trelvo::app::OpcoesDoPrograma op;
    op.agente_servicos = agente.get();
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter","widgets":["papel"]})");

    const auto rodada = teste::rodar_ate_a_barra_relatar(trelvo::app::pecas_do_programa(op), kAplicarPapel,
                                                         [&] { return relato(dados, "teste-papel").has_value(); });
    ASSERT_TRUE(rodada.viu) << teste::ler_arquivo(dados / "trelvo.log");
    const auto r = *relato(dados, "teste-papel");
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump() << teste::ler_arquivo(dados / "trelvo.log");
    EXPECT_EQ(teste::ler_arquivo(dados / "papel-de-parede.jpg"), foto);
    const auto cor = cor_do_fundo_da_raiz();
    ASSERT_TRUE(cor.has_value()) << "sem _XROOTPMAP_ID";
    // A 24-bit TrueColor root: red, green and blue in the usual masks.
    EXPECT_NEAR(static_cast<int>((*cor >> 16) & 0xFF), 0xC8, 2);
    EXPECT_NEAR(static_cast<int>((*cor >> 8) & 0xFF), 0x1E, 2);
    EXPECT_NEAR(static_cast<int>(*cor & 0xFF), 0x5A, 2);
    EXPECT_EQ(rodada.codigo, 0);
    for (const auto& e : entradas_do_log(dados)) EXPECT_NE(e.value("nivel", ""), "erro") << e.dump();
}

}  // namespace
