#include "nucleo/caixa.hpp"
#include "nucleo/thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace trelvo::nucleo {
namespace {

using namespace std::chrono_literals;

// Waiting receivers are released by the close; what was sent before it is still received.
TEST(CaixaDeMensagens, FecharAcordaQuemEsperaEEntregaOQueJaChegou) {
    CaixaDeMensagens<int> caixa;
    std::atomic<int> soltos{0};
    GrupoDeThreads receptores;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(receptores.iniciar("receptor", "teste", [&] {
            if (!caixa.receber()) soltos.fetch_add(1);
        }));
    while (caixa.esperando() != 3) std::this_thread::yield();
    caixa.fechar();
    receptores.parar_e_juntar();
    EXPECT_EQ(soltos.load(), 3) << "each waiter woke without a message";

    CaixaDeMensagens<std::string> outra;
    ASSERT_TRUE(outra.enviar("a"));
    ASSERT_TRUE(outra.enviar("b"));
    outra.fechar();
    EXPECT_FALSE(outra.enviar("c")) << "refused once closed";
    EXPECT_EQ(outra.receber(), "a");
    EXPECT_EQ(outra.receber_por(10s), "b");
    EXPECT_FALSE(outra.receber()) << "closed and empty: no wait";
    EXPECT_TRUE(outra.fechada());
}

// A bounded box: refusing the new message, or letting the oldest give way.
TEST(CaixaDeMensagens, CheiaRecusaOuDescartaAMaisAntiga) {
    struct Caso {
        const char* nome;
        QuandoCheia quando;
        std::vector<bool> aceitas;
        std::vector<int> recebidas;
    } casos[] = {
        {"recusar", QuandoCheia::recusar, {true, true, false, false}, {1, 2}},
        {"descartar a mais antiga", QuandoCheia::descartar_a_mais_antiga, {true, true, true, true}, {3, 4}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        CaixaDeMensagens<int> caixa(2, c.quando);
        std::vector<bool> aceitas;
        for (int i = 1; i <= 4; ++i) aceitas.push_back(caixa.enviar(i));
        EXPECT_EQ(aceitas, c.aceitas);
        EXPECT_EQ(caixa.tamanho(), 2u);
        std::vector<int> recebidas;
        while (auto m = caixa.tentar_receber()) recebidas.push_back(*m);
        EXPECT_EQ(recebidas, c.recebidas);
    }
    // A bound of zero is one: a box that takes nothing would lose every message.
    CaixaDeMensagens<int> uma(0, QuandoCheia::descartar_a_mais_antiga);
    EXPECT_TRUE(uma.enviar(1));
    EXPECT_TRUE(uma.enviar(2));
    EXPECT_EQ(uma.tentar_receber(), 2);
}

// acordar ends the wait under way, or the next one, once; a deadline ends it with nothing.
TEST(CaixaDeMensagens, AcordarEPrazo) {
    CaixaDeMensagens<int> caixa;
    caixa.acordar();
    EXPECT_FALSE(caixa.receber()) << "the wake-up given before the wait";
    EXPECT_FALSE(caixa.receber_por(1ms)) << "only once";

    Trabalhador acordador("acordador", "teste");
    ASSERT_TRUE(acordador.iniciar([&] {
        while (caixa.esperando() != 1) std::this_thread::yield();
        caixa.acordar();
    }));
    EXPECT_FALSE(caixa.receber()) << "the wake-up during the wait";
    acordador.parar();

    Trabalhador emissor("emissor", "teste");
    ASSERT_TRUE(emissor.iniciar([&] { caixa.enviar(7); }));
    EXPECT_EQ(caixa.receber(), 7);
    emissor.parar();
    EXPECT_FALSE(caixa.fechada());
}

}  // namespace
}  // namespace trelvo::nucleo
