// Which readings of the bar window are the window manager's moves, and which
// are only the window system answering the bar's own requests.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "plataforma/x11/acompanhamento_da_barra.hpp"

namespace trelvo::barra {
namespace {

using namespace std::chrono_literals;
using Instante = plataforma::AcompanhamentoDaBarra::Instante;

constexpr plataforma::Caixa kLugar{0, 0, 1920, 54};
constexpr plataforma::Caixa kCentro{560, 518, 800, 44};  // where a manager first maps a new window
constexpr plataforma::Caixa kLonge{100, 100, 300, 30};

struct Anuncio {
    int ms;
    plataforma::Caixa alvo;
};
struct Pedido {
    int ms;
    plataforma::Caixa alvo;
};
struct Mudou {
    int ms;
};
struct Leitura {
    int ms;
    std::optional<plataforma::Caixa> caixa;  // none: not viewable
    std::optional<plataforma::Caixa> relatada;
};
using Passo = std::variant<Anuncio, Pedido, Mudou, Leitura>;

std::string texto(const std::optional<plataforma::Caixa>& c) {
    if (!c) return "nada";
    return std::to_string(c->x) + "," + std::to_string(c->y) + " " + std::to_string(c->largura) + "x" +
           std::to_string(c->altura);
}

TEST(AcompanhamentoDaBarra, SoRelataOQueOGerenteFezDepoisDeResponder) {
    struct Caso {
        const char* nome;
        std::vector<Passo> passos;
    };
    const Caso casos[] = {
        {"a partida: o mapeamento e o tamanho antigo não contam, a resposta conta",
         {Anuncio{0, kLugar}, Mudou{5}, Leitura{45, kCentro, std::nullopt}, Pedido{60, kLugar},
          Leitura{60, kCentro, std::nullopt}, Mudou{70}, Leitura{110, plataforma::Caixa{0, 0, 800, 44}, std::nullopt},
          Mudou{120}, Leitura{160, kLugar, kLugar}}},
        {"o gerente recusa: passado o prazo, o lugar dele é relatado",
         {Pedido{0, kLugar}, Leitura{0, kLonge, std::nullopt}, Mudou{10}, Leitura{50, kLonge, std::nullopt},
          Leitura{1000, kLonge, kLonge}}},
        {"sem pedido a caminho, uma mudança real é relatada uma vez",
         {Mudou{0}, Leitura{40, kLonge, kLonge}, Mudou{100}, Leitura{140, kLonge, std::nullopt}, Mudou{200},
          Leitura{240, kLugar, kLugar}}},
        {"invisível não é lugar nenhum; o pedido espera o mapa",
         {Pedido{0, kLugar}, Leitura{0, std::nullopt, std::nullopt}, Mudou{300}, Leitura{340, kLugar, kLugar}}},
        {"invisível até o prazo: nada a relatar, e o pedido se encerra",
         {Pedido{0, kLugar}, Leitura{1000, std::nullopt, std::nullopt}, Mudou{1100}, Leitura{1140, kLonge, kLonge}}},
        {"anunciado e nunca enviado deixa de segurar as leituras",
         {Anuncio{0, kLugar}, Mudou{10}, Leitura{50, kLonge, std::nullopt}, Leitura{5000, kLonge, kLonge}}},
        {"um pedido novo substitui o anterior",
         {Pedido{0, kLonge}, Pedido{10, kLugar}, Leitura{10, kLonge, std::nullopt}, Mudou{20},
          Leitura{60, kLugar, kLugar}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        plataforma::AcompanhamentoDaBarra a;
        const Instante t0{};
        int i = 0;
        for (const auto& p : c.passos) {
            SCOPED_TRACE("passo " + std::to_string(i++));
            if (auto* x = std::get_if<Anuncio>(&p)) a.anunciado(x->alvo, t0 + std::chrono::milliseconds(x->ms));
            if (auto* x = std::get_if<Pedido>(&p)) a.pedido(x->alvo, t0 + std::chrono::milliseconds(x->ms));
            if (auto* x = std::get_if<Mudou>(&p)) a.mudou(t0 + std::chrono::milliseconds(x->ms));
            if (auto* x = std::get_if<Leitura>(&p)) {
                const auto t = t0 + std::chrono::milliseconds(x->ms);
                ASSERT_TRUE(a.proxima_leitura().has_value());
                EXPECT_LE(*a.proxima_leitura(), t) << "lido antes da hora";
                EXPECT_EQ(texto(a.leitura(x->caixa, t)), texto(x->relatada));
            }
        }
    }
}

TEST(AcompanhamentoDaBarra, HoraDaProximaLeitura) {
    plataforma::AcompanhamentoDaBarra a;
    const Instante t0{};
    EXPECT_FALSE(a.proxima_leitura());
    // A burst of events is read once it is quiet.
    a.mudou(t0);
    a.mudou(t0 + 30ms);
    EXPECT_EQ(a.proxima_leitura(), t0 + 30ms + plataforma::AcompanhamentoDaBarra::kQuieto);
    EXPECT_EQ(a.leitura(kLugar, t0 + 70ms), kLugar);
    EXPECT_FALSE(a.proxima_leitura());
    // A request is read at once, and again at its deadline while unanswered.
    a.pedido(kLonge, t0 + 100ms);
    EXPECT_EQ(a.proxima_leitura(), t0 + 100ms);
    EXPECT_FALSE(a.leitura(kLugar, t0 + 100ms));
    EXPECT_EQ(a.proxima_leitura(), t0 + 100ms + plataforma::AcompanhamentoDaBarra::kPrazoDeResposta);
    // An announced request is only waited for.
    plataforma::AcompanhamentoDaBarra b;
    b.anunciado(kLugar, t0);
    EXPECT_EQ(b.proxima_leitura(), t0 + plataforma::AcompanhamentoDaBarra::kPrazoDoAnuncio);
}

TEST(AcompanhamentoDaBarra, UmPedidoNovoTornaVelhoOQueFoiLidoAntes) {
    plataforma::AcompanhamentoDaBarra a;
    const Instante t0{};
    a.mudou(t0);
    ASSERT_TRUE(a.leitura(kLonge, t0 + 40ms));
    const auto lida = a.geracao();
    a.anunciado(kLugar, t0 + 50ms);
    EXPECT_NE(a.geracao(), lida);
    const auto anunciada = a.geracao();
    a.pedido(kLugar, t0 + 60ms);
    EXPECT_NE(a.geracao(), anunciada);
    // Readings and events leave it alone.
    const auto pedida = a.geracao();
    a.mudou(t0 + 70ms);
    (void)a.leitura(kLugar, t0 + 110ms);
    EXPECT_EQ(a.geracao(), pedida);
}

}  // namespace
}  // namespace trelvo::barra
