// What the notification listener keeps of what it saw: the plain text of a
// notification's markup, and which notifications stay.
#include "plataforma/notificacoes_recebidas.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace trelvo::plataforma {
namespace {

struct CasoDeTexto {
    const char* nome;
    std::string entrada;
    bool marcacao;
    std::string esperado;
};

TEST(TextoDeNotificacao, MarcacaoEntidadesEBytesRuinsViramUmaLinhaDeTexto) {
    const CasoDeTexto casos[] = {
        {"tags simples somem", "<b>Reunião</b> às <i>10h</i>", true, "Reunião às 10h"},
        {"link fica só o texto", "veja <a href=\"https://x.test/?a=1&amp;b=2\">o convite</a>", true, "veja o convite"},
        {"imagem some", "foto <img src=\"/tmp/x.png\" alt=\"x\"/> enviada", true, "foto enviada"},
        {"quebra vira espaço", "linha 1<br/>linha 2\nlinha 3", true, "linha 1 linha 2 linha 3"},
        {"entidades decodificadas", "a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#233; &#x1F600;", true,
         "a <b> & \"c\" 'd' é 😀"},
        {"entidade desconhecida fica", "R&D &foo; &#0; &#xD800;", true, "R&D &foo; &#0; &#xD800;"},
        {"menor que solto fica", "2 < 3 e 5 > 4", true, "2 < 3 e 5 > 4"},
        {"tag desconhecida fica", "<script>alert(1)</script>", true, "<script>alert(1)</script>"},
        {"sem marcação o texto fica como veio", "<b>negrito</b> &amp;", false, "<b>negrito</b> &amp;"},
        {"UTF-8 inválido substituído", std::string("caf\xC3") + " ok \xFF", true, "caf\xEF\xBF\xBD ok \xEF\xBF\xBD"},
        {"controles viram espaço",
         std::string("a\tb\x01"
                     "c\x7F") +
             "d",
         true, "a b c d"},
        {"espaços das pontas somem", "   meio   ", true, "meio"},
    };
    for (const auto& c : casos) EXPECT_EQ(texto_de_notificacao(c.entrada, 1000, c.marcacao), c.esperado) << c.nome;
}

TEST(TextoDeNotificacao, TextoLongoCortadoNumaFronteiraDeCaractere) {
    const std::string longo(100'000, 'a');
    EXPECT_EQ(texto_de_notificacao(longo, 10), "aaaaaaaaaa…");
    // "é" takes two bytes: the cut never splits it.
    EXPECT_EQ(texto_de_notificacao("ééééé", 5), "éé…");
    // A flood of tags costs as much as its length, and is cut the same.
    std::string tags;
    for (int i = 0; i < 20'000; ++i) tags += "<b>x</b>";
    EXPECT_EQ(texto_de_notificacao(tags, 7), "x x x x…");
}

// Texts sent to freeze a reader: each costs as much as what is read of it,
// never the square of its length, and comes out bounded.
TEST(TextoDeNotificacao, TextoHostilCustaOQueSeLeDele) {
    struct Caso {
        const char* nome;
        std::string entrada;
    };
    const auto repetido = [](std::string_view pedaco, std::size_t bytes) {
        std::string r;
        while (r.size() < bytes) r += pedaco;
        return r;
    };
    const Caso casos[] = {
        {"menor que sem fim", std::string(3'000'000, '<')},
        {"tags sem fechar", repetido("<b ", 3'000'000)},
        {"nomes de tag longos", repetido("<spanspanspan", 3'000'000)},
        {"e comercial sem ponto e vírgula", std::string(3'000'000, '&')},
        {"entidades numéricas sem fim", repetido("&#1", 3'000'000)},
    };
    for (const auto& c : casos) {
        const auto inicio = std::chrono::steady_clock::now();
        const std::string t = texto_de_notificacao(c.entrada, kLimiteTexto);
        const auto gasto = std::chrono::steady_clock::now() - inicio;
        // Milliseconds once bounded; a scan that restarts at every '<' or '&' takes a minute.
        EXPECT_LT(gasto, std::chrono::seconds(2)) << c.nome;
        EXPECT_LE(t.size(), kLimiteTexto + 3) << c.nome;
        EXPECT_TRUE(t.ends_with("…")) << c.nome;
    }
    // What a reader copies out of a message is all the parser reads.
    const std::string grande(3'000'000, '<');
    EXPECT_LT(leitura_de_notificacao(grande, kLimiteTexto).size(), 20'000u);
    EXPECT_EQ(texto_de_notificacao(leitura_de_notificacao(grande, kLimiteTexto), kLimiteTexto),
              texto_de_notificacao(grande, kLimiteTexto));
    // A text cut before parsing still says it was cut, even when its markup leaves little.
    EXPECT_EQ(texto_de_notificacao(repetido("<b></b>", 100'000) + "fim", 100), "…");
}

RegistroDeRecebidas::Notify notify(std::string remetente, std::uint32_t serial, std::string titulo,
                                   std::uint32_t substitui = 0, std::int64_t quando = 1) {
    RegistroDeRecebidas::Notify n;
    n.remetente = std::move(remetente);
    n.serial = serial;
    n.app = "app";
    n.titulo = std::move(titulo);
    n.substitui = substitui;
    n.quando = quando;
    return n;
}

std::vector<std::string> titulos(const RegistroDeRecebidas& r) {
    std::vector<std::string> t;
    for (const auto& n : r.lista()) t.push_back(n.titulo);
    return t;
}

TEST(RegistroDeRecebidas, SubstituicaoPeloIdDaResposta) {
    RegistroDeRecebidas r;
    r.notify(notify(":1.5", 10, "Baixando 10%"));
    r.notify(notify(":1.6", 10, "Outra"));
    // Same serial from another caller: the reply goes to the right one.
    r.resposta(":1.5", 10, 42);
    r.resposta(":1.6", 10, 43);
    r.notify(notify(":1.5", 11, "Baixando 90%", 42));
    EXPECT_EQ(titulos(r), (std::vector<std::string>{"Outra", "Baixando 90%"}));
    // The replacement keeps the id: a later update replaces it again.
    r.notify(notify(":1.5", 12, "Baixado", 42));
    EXPECT_EQ(titulos(r), (std::vector<std::string>{"Outra", "Baixado"}));
    // An id nobody holds adds a new one.
    r.notify(notify(":1.5", 13, "Nova", 999));
    EXPECT_EQ(r.lista().size(), 3u);
}

TEST(RegistroDeRecebidas, FechadaPeloUsuarioOuRetiradaSaiExpiradaFica) {
    struct Caso {
        std::uint32_t motivo;
        bool fica;
    };
    for (const auto c : {Caso{1, true}, Caso{2, false}, Caso{3, false}, Caso{4, true}}) {
        RegistroDeRecebidas r;
        r.notify(notify(":1.5", 1, "A"));
        r.resposta(":1.5", 1, 7);
        r.fechada(7, c.motivo);
        r.fechada(8, 2);  // someone else's id changes nothing
        EXPECT_EQ(r.lista().size(), c.fica ? 1u : 0u) << "motivo " << c.motivo;
    }
    RegistroDeRecebidas r;
    r.notify(notify(":1.5", 1, "A"));
    r.resposta(":1.5", 1, 7);
    r.acionada(7);
    EXPECT_TRUE(r.lista().empty());
}

TEST(RegistroDeRecebidas, IdsDeUmServidorQueSaiuNaoValemParaONovo) {
    RegistroDeRecebidas r;
    r.notify(notify(":1.5", 1, "Antes"));
    r.resposta(":1.5", 1, 1);
    r.servidor_novo();
    // The new server numbers from 1 again: its id 1 is another notification.
    r.notify(notify(":1.7", 1, "Nova"));
    r.resposta(":1.7", 1, 1);
    r.fechada(1, 2);
    EXPECT_EQ(titulos(r), (std::vector<std::string>{"Antes"}));
}

TEST(RegistroDeRecebidas, TransitoriaNaoFicaEAsMaisAntigasDaoLugar) {
    RegistroDeRecebidas r;
    auto t = notify(":1.5", 1, "Volume 40%");
    t.transitoria = true;
    r.notify(t);
    EXPECT_TRUE(r.lista().empty());
    for (std::uint32_t i = 0; i < 80; ++i) r.notify(notify(":1.5", 100 + i, "n" + std::to_string(i), 0, i));
    const auto l = r.lista();
    ASSERT_EQ(l.size(), kMaximoDeRecebidas);
    EXPECT_EQ(l.front().titulo, "n30");
    EXPECT_EQ(l.back().titulo, "n79");
    // Replies to the ones that went, or that never were, find nothing and harm nothing.
    r.resposta(":1.5", 100, 5);
    r.resposta(":9.9", 1, 5);
    r.fechada(5, 2);
    EXPECT_EQ(r.lista().size(), kMaximoDeRecebidas);
}

}  // namespace
}  // namespace trelvo::plataforma
