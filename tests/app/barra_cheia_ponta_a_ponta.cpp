// The running bar under Xvfb (run by com-xvfb, 1920 × 1080, openbox) as a user with a full bar
// sees it: with more widgets than fit, a click at the bar's right end still opens the settings;
// at the small size the AI tiles show both their rows inside the bar; at the bottom, a tooltip of
// the bar shows above the pointer, on the screen; the open settings window's title follows a
// language switch. The page reports what it
// shows through widget_log; the clicks are real pointer events (xdotool).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"

// Last: Xlib's macros (Status, None) would clash with the project's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "ferramentas/dicas_x11.hpp"
#undef Status

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// The strip's state and every AI tile's rows, relative to the bar.
constexpr const char* kRelatar = R"JS(
(() => {
  const barra = document.querySelector('#root .barra');
  if (!barra) return;
  // What scrolls sideways: the strip's scroller (or the bar, were it the one).
  const rolagem = document.querySelector('#root .widgets-rolagem') ?? barra;
  const b = barra.getBoundingClientRect();
  const dentro = (r) => r.width > 0 && r.top >= b.top - 0.5 && r.bottom <= b.bottom + 0.5;
  const ia = [...document.querySelectorAll('.ladrilho.ia')].map((l) => ({
    linhas: [...l.querySelectorAll('.ia-linha')].map((x) => dentro(x.getBoundingClientRect())),
    texto: l.textContent,
  }));
  window.__TRELVO__.invocar('widget_log', {
    widget: 'teste-barra',
    nivel: 'info',
    msg: JSON.stringify({
      ladrilhos: document.querySelectorAll('#root .widget-casca .ladrilho').length,
      transborda: rolagem.scrollWidth - rolagem.clientWidth,
      largura: innerWidth,
      altura: b.height,
      ia,
    }),
  });
})();
)JS";

// The last report of the page, if any.
std::optional<trelvo::nucleo::Json> relato(const fs::path& dados) {
    std::optional<trelvo::nucleo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!e.is_object() || e.value("origem", "") != "widget:teste-barra") continue;
        auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
        if (m.is_object()) r = std::move(m);
    }
    return r;
}

using teste::config_visivel;

struct Execucao {
    int codigo = -1;
    std::optional<trelvo::nucleo::Json> visto;
    bool abriu_config = false;
};

// Starts the bar with `config`, asks the page for reports until `pronto` accepts one, then runs
// `agir` (on a thread of its own) and quits.
Execucao executar(const std::string& config, const std::function<bool(const trelvo::nucleo::Json&)>& pronto,
                  const std::function<bool(trelvo::casca::Aplicacao&, const trelvo::nucleo::Json&)>& agir) {
    Execucao x;
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json", config);
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    x.codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        // The page may still be loading, and tiles fill in as their answers come: the script
        // is sent again until a report is the one waited for.
        teste::esperar_ate(
            [&] {
                if (auto j = app.janela("main")) j->avaliar_script(kRelatar);
                return teste::esperar_ate(
                    [&] {
                        x.visto = relato(dados);
                        return x.visto && pronto(*x.visto);
                    },
                    1s);
            },
            90s);
        if (x.visto && pronto(*x.visto)) x.abriu_config = agir(app, *x.visto);
        teste::sair_pela_bandeja(app);
    });
    return x;
}

TEST(PontaAPonta, BarraCheiaAbreAsConfiguracoesPelaPontaDireita) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    // Fourteen wide widgets at the medium size: more than 1920 px hold.
    const std::string config =
        R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
        R"("posicao":"topo","tamanho":"media","widgets":["ia-claude","ia-codex","midia","agenda","linha-do-dia",)"
        R"("desempenho","relogios-mundo","hora-mundo","tarefas","notas","clima-horas","cripto","volume","relogio"]})";
    const auto x = executar(
        config,
        [](const trelvo::nucleo::Json& r) { return r.value("ladrilhos", 0) >= 14 && r.value("transborda", 0) > 0; },
        [](trelvo::casca::Aplicacao&, const trelvo::nucleo::Json& r) {
            const int y = static_cast<int>(r.value("altura", 54.0) / 2);
            teste::saida_de("xdotool mousemove " + std::to_string(r.value("largura", 1920) - 6) + " " +
                            std::to_string(y) + " click 1");
            return teste::esperar_ate(config_visivel, 30s);
        });
    ASSERT_TRUE(x.visto.has_value()) << "a página não relatou";
    EXPECT_GE(x.visto->value("ladrilhos", 0), 14) << x.visto->dump();
    EXPECT_GT(x.visto->value("transborda", 0), 0) << "a faixa cabe na tela: " << x.visto->dump();
    EXPECT_TRUE(x.abriu_config) << "um clique na ponta direita da barra não abriu as Configurações";
    EXPECT_EQ(x.codigo, 0);
}

TEST(PontaAPonta, LadrilhosDeIaPequenosMostramAsDuasLinhas) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    // A new user: no Claude Code sign-in, no Codex sessions, so both tiles show their states.
    const std::string config =
        R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
        R"("tamanho":"pequena","widgets":["ia-claude","ia-codex"]})";
    const auto x = executar(
        config,
        [](const trelvo::nucleo::Json& r) {
            // Both tiles there, with the state texts the back end's answer brings.
            if (!r.contains("ia") || r["ia"].size() != 2) return false;
            for (const auto& t : r["ia"])
                if (t.value("texto", "").find("Sessão") == std::string::npos) return false;
            return true;
        },
        [](trelvo::casca::Aplicacao&, const trelvo::nucleo::Json&) { return false; });
    ASSERT_TRUE(x.visto.has_value()) << "a página não relatou";
    ASSERT_EQ((*x.visto)["ia"].size(), 2u) << x.visto->dump();
    for (const auto& t : (*x.visto)["ia"])
        EXPECT_EQ(t["linhas"], trelvo::nucleo::Json::parse("[true,true]")) << "uma linha fora da barra: " << t.dump();
    EXPECT_EQ(x.codigo, 0);
}

TEST(PontaAPonta, DicaDaBarraNaBaseFicaAcimaDoPonteiro) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const std::string config =
        R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
        R"("posicao":"base","tamanho":"media","widgets":["relogio"]})";
    std::vector<std::array<int, 4>> vistas;
    int py = 0;
    const auto x = executar(
        config, [](const trelvo::nucleo::Json& r) { return r.value("ladrilhos", 0) >= 1; },
        [&](trelvo::casca::Aplicacao&, const trelvo::nucleo::Json& r) {
            // Over the settings button at the bar's right end; a small move asks for the tooltip again.
            py = 1080 - static_cast<int>(r.value("altura", 54.0) / 2);
            const int px = r.value("largura", 1920) - 6;
            int passo = 0;
            return teste::esperar_ate(
                [&] {
                    teste::saida_de("xdotool mousemove " + std::to_string(px - (passo++ % 2)) + " " +
                                    std::to_string(py));
                    return teste::esperar_ate(
                        [&] {
                            vistas = teste::dicas_x11();
                            return !vistas.empty();
                        },
                        2s);
                },
                60s);
        });
    ASSERT_TRUE(x.visto.has_value()) << "a página não relatou";
    ASSERT_FALSE(vistas.empty()) << "nenhuma dica apareceu sobre a engrenagem";
    for (const auto& v : vistas) {
        EXPECT_GE(v[1], 0) << "a dica sai da tela por cima";
        EXPECT_LE(v[1] + v[3], 1080) << "a dica sai da tela por baixo: y=" << v[1] << " altura=" << v[3];
        EXPECT_LE(v[1] + v[3], py) << "a dica não fica acima do ponteiro (y=" << py << ")";
    }
    EXPECT_EQ(x.codigo, 0);
}

// The window's _NET_WM_NAME, as a window manager or a taskbar reads it.
std::string nome_da_janela(unsigned long id) {
    std::string r;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return r;
    Atom tipo = 0;
    int formato = 0;
    unsigned long itens = 0, resto = 0;
    unsigned char* v = nullptr;
    if (XGetWindowProperty(d, id, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &tipo, &formato, &itens, &resto, &v) == Success &&
        v) {
        r.assign(reinterpret_cast<const char*>(v), itens);
        XFree(v);
    }
    XCloseDisplay(d);
    return r;
}

TEST(PontaAPonta, TituloDasConfiguracoesSegueOIdioma) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const std::string config =
        R"({"idioma":"en","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
        R"("widgets":["relogio"]})";
    std::string antes, depois;
    const auto x = executar(
        config, [](const trelvo::nucleo::Json& r) { return r.value("ladrilhos", 0) >= 1; },
        [&](trelvo::casca::Aplicacao& app, const trelvo::nucleo::Json& r) {
            teste::saida_de("xdotool mousemove " + std::to_string(r.value("largura", 1920) - 6) + " " +
                            std::to_string(static_cast<int>(r.value("altura", 54.0) / 2)) + " click 1");
            std::shared_ptr<trelvo::casca::Janela> janela;
            unsigned long id = 0;
            const auto nome = [&] { return nome_da_janela(id); };
            if (!teste::esperar_ate(
                    [&] {
                        janela = app.janela("config");
                        if (!janela) return false;
                        const auto n = janela->janela_nativa();
                        id = n ? static_cast<unsigned long>(*n) : 0;
                        return id != 0 && !(antes = nome()).empty();
                    },
                    30s))
                return false;
            // The switch the language control makes, sent again until the page has loaded to run it.
            const std::string mudar =
                "window.__TRELVO__.invocar('ler_config').then((c) => "
                "window.__TRELVO__.invocar('salvar_config', { config: { ...c, idioma: 'pt-BR' } }))";
            return teste::esperar_ate(
                [&] {
                    janela->avaliar_script(mudar);
                    return teste::esperar_ate([&] { return (depois = nome()) == "Configurações do Velunor"; }, 1s);
                },
                60s);
        });
    ASSERT_TRUE(x.visto.has_value()) << "a página não relatou";
    EXPECT_EQ(antes, "Settings · Velunor");
    EXPECT_TRUE(x.abriu_config) << "o título ficou \"" << depois << "\" depois da troca para português";
    EXPECT_EQ(x.codigo, 0);
}

}  // namespace
