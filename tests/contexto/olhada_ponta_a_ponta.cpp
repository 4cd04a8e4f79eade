// The peek of an app piece in the real program (run under com-xvfb): another program's window
// shows as a piece on the bar; the real pointer resting on that piece opens the peek panel beside
// it with the window's card, and leaving the piece closes it again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/relatos_da_pagina.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

// The screen position of a window's inside, from xwininfo.
std::optional<std::pair<int, int>> origem_na_tela(const std::string& titulo) {
    const std::string s = teste::saida_de("xwininfo -name '" + titulo + "' 2>/dev/null");
    auto valor = [&](const std::string& chave) -> std::optional<int> {
        const auto i = s.find(chave);
        if (i == std::string::npos) return std::nullopt;
        return std::atoi(s.c_str() + i + chave.size());
    };
    const auto x = valor("Absolute upper-left X:");
    const auto y = valor("Absolute upper-left Y:");
    if (!x || !y) return std::nullopt;
    return std::make_pair(*x, *y);
}

constexpr const char* kPeca = R"JS(
(() => {
  const b = [...document.querySelectorAll('.apps .app')].find((x) => (x.getAttribute('title') || '').includes('Editor de teste'));
  const r = b ? b.getBoundingClientRect() : null;
  window.__TRELVO__.emitir('teste-estado', r ? { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) } : {});
})();
)JS";

constexpr const char* kOlhada = R"JS(
(() => {
  const cartoes = [...document.querySelectorAll('.previa-janelas .previa-cartao')];
  window.__TRELVO__.emitir('teste-estado', {
    cartoes: cartoes.length,
    titulos: cartoes.map((c) => c.querySelector('.previa-titulo')?.textContent ?? ''),
    miniatura: cartoes.map((c) => !!c.querySelector('.previa-imagem')),
    esquerda: window.screenX,
    largura: window.innerWidth,
  });
})();
)JS";

TEST(PontaAPonta, OlhadaAbreSobreAPecaDeOutroProgramaEFechaAoSair) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path arquivo = *tmp / "Trelvo" / "config.json";
    fs::create_directories(arquivo.parent_path());
    {
        std::ofstream f(arquivo);
        f << R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
             R"("posicao":"base","widgets":["relogio"]})";
    }

    // The other program: a client process of its own, since the bar takes a window's process from the
    // server and leaves its own windows out. It answers once the manager has mapped the window.
    teste::Filho outro({TRELVO_CLIENTE_X}, {});
    ASSERT_GT(outro.pid(), 0);
    outro.escrever("criar editor EditorDeTeste editor-de-teste Relatório - Editor de teste\n");
    const std::string criada = outro.ler_linha();
    ASSERT_TRUE(criada.starts_with("janela ")) << "o outro programa não abriu a janela: " << criada;

    std::map<std::string, Json> visto;
    std::mutex mv;
    auto anotar = [&](const std::string& k, Json v) {
        std::lock_guard lk(mv);
        visto[k] = std::move(v);
    };

    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        teste::RelatosDaPagina relatos(app);
        std::shared_ptr<trelvo::casca::Janela> barra;
        Json peca;
        if (teste::esperar_ate([&] { return (barra = teste::janela_visivel(app, "main")) != nullptr; }, 60s)) {
            teste::esperar_ate(
                [&] {
                    peca = relatos.pedir(barra, kPeca);
                    return peca.is_object() && peca.contains("x");
                },
                30s);
        }
        anotar("peca", peca);
        const auto origem = origem_na_tela("Velunor");
        if (peca.is_object() && peca.contains("x") && origem) {
            const int x = origem->first + peca["x"].get<int>();
            const int y = origem->second + peca["y"].get<int>();
            anotar("xNaTela", x);
            // Outside the bar first, so that entering the piece is a real pointer entry.
            teste::saida_de("xdotool mousemove 900 100");
            std::this_thread::sleep_for(200ms);
            teste::saida_de("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
            std::shared_ptr<trelvo::casca::Janela> olhada;
            teste::esperar_ate([&] { return (olhada = teste::painel_visivel(app)) != nullptr; }, 10s);
            if (olhada) {
                Json o;
                teste::esperar_ate(
                    [&] {
                        o = relatos.pedir(olhada, kOlhada);
                        return o.is_object() && o.value("cartoes", 0) > 0;
                    },
                    10s);
                anotar("olhada", o);
                teste::saida_de("xdotool mousemove 900 100");
                anotar("fechou", teste::esperar_ate([&] { return teste::painel_visivel(app) == nullptr; }, 10s));
            }
        }
        teste::sair_pela_bandeja(app);
    });

    ASSERT_TRUE(visto["peca"].is_object() && visto["peca"].contains("x"))
        << "a peça do outro programa não apareceu: " << visto["peca"].dump();
    ASSERT_TRUE(visto["olhada"].is_object()) << "a olhada não abriu";
    EXPECT_EQ(visto["olhada"].value("cartoes", 0), 1) << visto["olhada"].dump();
    EXPECT_EQ(visto["olhada"]["titulos"], Json::array({"Relatório - Editor de teste"})) << visto["olhada"].dump();
    // The peek stands over its piece: its span covers the piece's centre.
    const int esquerda = visto["olhada"].value("esquerda", -100000);
    const int x = visto["xNaTela"].is_number() ? visto["xNaTela"].get<int>() : -1;
    EXPECT_TRUE(x >= esquerda && x <= esquerda + visto["olhada"].value("largura", 0))
        << x << " " << visto["olhada"].dump();
    EXPECT_EQ(visto["fechou"], Json(true)) << "a olhada não fechou quando o ponteiro saiu";
    EXPECT_EQ(codigo, 0);
}

}  // namespace
