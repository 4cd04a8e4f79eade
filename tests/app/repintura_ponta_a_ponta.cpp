// The running bar under Xvfb (run by com-xvfb): a change inside one tile
// repaints that tile, not the whole widget strip. The page's view paints
// without compositing, so what it repaints reaches the X server as drawing on
// the bar's window; the test reads it back through the X damage extension
// while it changes a digit of the clock tile the way the page's own renders do
// (a text node's data), keeping the tile's width.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"

// Last: Xlib's macros (Status) would clash with the project's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#undef Status

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Sends the clock tile's box to the log once it shows its time.
constexpr const char* kRelatarLadrilho = R"JS(
(() => {
  const l = document.querySelector('.widget-casca[data-widget="relogio"] > *');
  if (!l || !/\d/.test(l.textContent)) return;
  const r = l.getBoundingClientRect();
  const msg = JSON.stringify({ x: r.x, y: r.y, largura: r.width, altura: r.height, escala: devicePixelRatio });
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-repintura', nivel: 'info', msg });
})();
)JS";

// One digit of the tile's time moves on, as a render of the page changes a text node.
constexpr const char* kMudarDigito = R"JS(
(() => {
  const l = document.querySelector('.widget-casca[data-widget="relogio"] > *');
  const w = document.createTreeWalker(l, NodeFilter.SHOW_TEXT);
  for (let n = w.nextNode(); n; n = w.nextNode())
    if (/\d/.test(n.data)) {
      n.data = n.data.replace(/\d/, (d) => String((Number(d) + 1) % 10));
      return;
    }
})();
)JS";

struct Retangulo {
    int x = 0, y = 0, largura = 0, altura = 0;
    bool cruza(const Retangulo& o) const {
        return x < o.x + o.largura && o.x < x + largura && y < o.y + o.altura && o.y < y + altura;
    }
    bool dentro_de(const Retangulo& o) const {
        return x >= o.x && y >= o.y && x + largura <= o.x + o.largura && y + altura <= o.y + o.altura;
    }
};

std::string descrever(const std::vector<Retangulo>& v) {
    std::ostringstream s;
    for (const auto& r : v) s << " [" << r.x << "," << r.y << " " << r.largura << "x" << r.altura << "]";
    return s.str();
}

// The tile's box in the window's pixels, from its latest report.
std::optional<Retangulo> ladrilho_relatado(const fs::path& dados) {
    std::optional<Retangulo> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!e.is_object() || e.value("origem", "") != "widget:teste-repintura") continue;
        auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
        if (!m.is_object()) continue;
        const double k = m.value("escala", 1.0);
        // Whole pixels that hold the box (a repaint covers the pixels it touches).
        const int x0 = static_cast<int>(m.value("x", 0.0) * k);
        const int y0 = static_cast<int>(m.value("y", 0.0) * k);
        const int x1 = static_cast<int>((m.value("x", 0.0) + m.value("largura", 0.0)) * k + 0.999);
        const int y1 = static_cast<int>((m.value("y", 0.0) + m.value("altura", 0.0)) * k + 0.999);
        r = Retangulo{x0, y0, x1 - x0, y1 - y0};
    }
    return r;
}

// Damage reports of one window, read on a connection of the test's own.
class Danos {
public:
    explicit Danos(unsigned long janela) : d_(XOpenDisplay(nullptr)) {
        int erro = 0;
        if (!d_ || !XDamageQueryExtension(d_, &base_, &erro)) return;
        dano_ = XDamageCreate(d_, janela, XDamageReportRawRectangles);
        XSync(d_, False);
    }
    ~Danos() {
        if (dano_) XDamageDestroy(d_, dano_);
        if (d_) XCloseDisplay(d_);
    }
    Danos(const Danos&) = delete;
    Danos& operator=(const Danos&) = delete;
    bool pronto() const { return dano_ != 0; }

    // Drops what was reported so far.
    void descartar() {
        XSync(d_, False);
        ler_pendentes();
        recebidos_.clear();
    }

    // Waits for a report that touches `alvo`, up to `limite`; returns every rectangle reported since
    // the last call, up to and with the burst that holds that one (empty when none came).
    std::vector<Retangulo> ate_tocar(const Retangulo& alvo, std::chrono::milliseconds limite) {
        const auto fim = std::chrono::steady_clock::now() + limite;
        for (;;) {
            ler_pendentes();
            if (std::any_of(recebidos_.begin(), recebidos_.end(), [&](const Retangulo& r) { return r.cruza(alvo); })) {
                XSync(d_, False);
                ler_pendentes();
                return std::exchange(recebidos_, {});
            }
            const auto resta =
                std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
            if (resta <= 0ms) return {};
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(resta.count()));
        }
    }

private:
    void ler_pendentes() {
        while (XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type != base_ + XDamageNotify) continue;
            const auto& a = reinterpret_cast<XDamageNotifyEvent*>(&e)->area;
            recebidos_.push_back({a.x, a.y, a.width, a.height});
        }
    }

    Display* d_;
    int base_ = 0;
    Damage dano_ = 0;
    std::vector<Retangulo> recebidos_;
};

TEST(PontaAPonta, MudancaNumLadrilhoRepintaSoOLadrilho) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter","widgets":["relogio"]})");

    std::vector<std::string> fora;  // one line per change that painted outside the tile
    int dentro = 0;
    std::optional<Retangulo> ladrilho;
    std::string falha;
    const int codigo = teste::rodar_conduzido(trelvo::app::pecas_do_programa(), [&](trelvo::casca::Aplicacao& app) {
        const bool viu = teste::esperar_ate(
            [&] {
                if (auto j = app.janela("main")) j->avaliar_script(kRelatarLadrilho);
                return teste::esperar_ate([&] { return ladrilho_relatado(dados).has_value(); }, 1s);
            },
            90s);
        std::promise<trelvo::nucleo::IdJanela> id;
        auto lido = id.get_future();
        const bool posto = app.no_principal([&] {
            trelvo::nucleo::IdJanela v = 0;
            if (auto j = app.janela("main"))
                if (auto r = j->janela_nativa()) v = *r;
            id.set_value(v);
        });
        if (!posto) id.set_value(0);
        const auto janela = lido.get();
        ladrilho = ladrilho_relatado(dados);
        if (!viu || !ladrilho || janela == 0) {
            falha = "a barra não mostrou o relógio";
        } else {
            Danos danos(static_cast<unsigned long>(janela));
            if (!danos.pronto()) falha = "sem a extensão de danos do X";
            // WebKit now and then repaints its whole view on its own, and the start's last paints
            // may still arrive: a few changes, and most must stay inside the tile.
            while (danos.pronto() && dentro < 3 && fora.size() < 4) {
                danos.descartar();
                app.janela("main")->avaliar_script(kMudarDigito);
                const auto rets = danos.ate_tocar(*ladrilho, 20s);
                if (rets.empty()) {
                    falha = "a mudança não chegou à tela";
                    break;
                }
                const bool ok =
                    std::all_of(rets.begin(), rets.end(), [&](const Retangulo& r) { return r.dentro_de(*ladrilho); });
                if (ok) ++dentro;
                else fora.push_back(descrever(rets));
            }
        }
        teste::sair_pela_bandeja(app);
    });
    EXPECT_EQ(codigo, 0);
    ASSERT_EQ(falha, "") << teste::ler_arquivo(dados / "trelvo.log");
    std::string linhas;
    for (const auto& l : fora) linhas += "\n" + l;
    EXPECT_EQ(dentro, 3) << "ladrilho" << descrever({*ladrilho}) << "; repintado fora dele:" << linhas;
}

}  // namespace
