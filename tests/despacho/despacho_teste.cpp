#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

#include "despacho/resposta_gravada.hpp"
#include "nucleo/despacho/despacho.hpp"

using namespace trelvo;
using teste::RespostaGravada;

namespace {

struct Despacho : ::testing::Test {
    PoolBloqueante pool{PoolBloqueante::Opcoes{1, 64, std::chrono::milliseconds(60000)}};
    Despachante d{pool};

    std::shared_ptr<RespostaGravada> chamar(const std::string& nome, const char* args = "{}",
                                            std::optional<JanelaChamadora> janela = JanelaChamadora{"main", 1}) {
        auto r = std::make_shared<RespostaGravada>();
        atender_chamada(d, ChamadaDespacho{nome, Json::parse(args), std::move(janela), r});
        return r;
    }
};

}  // namespace

TEST_F(Despacho, NomeDesconhecidoFicaParaQuemChamou) {
    auto r = std::make_shared<RespostaGravada>();
    EXPECT_FALSE(despachar_comando(d, ChamadaDespacho{"LER_CONFIG", Json::object(), std::nullopt, r}));
    EXPECT_TRUE(r->itens().empty());
    for (const char* nome : {"LER_CONFIG", "ler_config ", "ler", "x"}) {
        auto item = chamar(nome)->unico();
        EXPECT_EQ(item.tipo, "erro");
        EXPECT_EQ(item.valor, std::string("Command ") + nome + " not found");
    }
}

TEST_F(Despacho, UmaRespostaPorChamadaEmCadaDesfecho) {
    std::atomic<int> execucoes{0};
    ASSERT_TRUE(d.instalar("bateria", [&](const ChamadaLida&) -> RespostaComando {
        ++execucoes;
        throw std::runtime_error("quebrou");
    }));
    ASSERT_TRUE(d.instalar("discos", [&](const ChamadaLida&) -> RespostaComando {
        ++execucoes;
        throw 42;
    }));
    ASSERT_TRUE(d.instalar("ativar_janela", [&](const ChamadaLida& c) -> RespostaComando {
        ++execucoes;
        return Json(c.args.inteiro("id"));
    }));
    ASSERT_TRUE(d.instalar("largura_flutuante", [&](const ChamadaLida& c) -> RespostaComando {
        return c.json;  // bodies may read the object as received
    }));
    ASSERT_TRUE(d.instalar("vidro_quadro", [&](const ChamadaLida&) -> RespostaComando {
        return std::vector<std::uint8_t>{1, 2, 3};
    }));
    ASSERT_TRUE(d.instalar("fechar_painel", [&](const ChamadaLida& c) -> RespostaComando {
        ++execucoes;
        return Json(c.janela->rotulo);
    }));
    EXPECT_FALSE(d.instalar("nao_existe", [](const ChamadaLida&) { return RespostaComando(); }));

    struct Caso {
        const char* nome;
        const char* args;
        bool com_janela;
        const char* tipo;
        Json valor;
    };
    const Caso casos[] = {
        {"bateria", "{}", true, "erro", "o comando bateria falhou: quebrou"},  // sync body throws
        {"discos", "{}", true, "erro", "o comando discos falhou"},            // async body throws
        {"ativar_janela", R"({"id":-7})", true, "ok", -7},
        {"ativar_janela", R"({"id":"7"})", true, "erro",
         "invalid args `id` for command `ativar_janela`: invalid type: string \"7\", expected i64"},
        {"vidro_quadro", R"({"versao":3})", true, "bytes", Json::array({1, 2, 3})},
        {"largura_flutuante", R"({"largura":-4,"extra":[1]})", true, "ok", Json::parse(R"({"largura":-4,"extra":[1]})")},
        {"fechar_painel", "{}", true, "ok", "main"},
        {"fechar_painel", "{}", false, "erro", std::string(kSemJanela)},
        {"mixer", "{}", true, "erro", "comando ainda não disponível: mixer"},
        {"ia_uso", R"({"servico":"codex"})", true, "erro", "comando ainda não disponível: ia_uso"},
        {"ia_uso", R"({"servico":"x"})", true, "erro",
         "invalid args `servico` for command `ia_uso`: unknown variant `x`, expected one of `claude`, `codex`"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + c.args);
        auto r = chamar(c.nome, c.args,
                        c.com_janela ? std::optional<JanelaChamadora>(JanelaChamadora{"main", 1}) : std::nullopt);
        ASSERT_TRUE(r->esperar());
        auto item = r->unico();
        EXPECT_EQ(item.tipo, c.tipo);
        EXPECT_EQ(item.valor, c.valor);
    }
    // Bodies ran only for calls whose arguments and window were right.
    EXPECT_EQ(execucoes.load(), 4);
}

TEST_F(Despacho, SincronoNaThreadQueEntregaAssincronoNoPool) {
    const auto aqui = std::this_thread::get_id();
    std::atomic<bool> sync_aqui{false}, async_aqui{true};
    d.instalar("bateria", [&](const ChamadaLida&) {
        sync_aqui = std::this_thread::get_id() == aqui;
        return RespostaComando();
    });
    d.instalar("discos", [&](const ChamadaLida&) {
        async_aqui = std::this_thread::get_id() == aqui;
        return RespostaComando();
    });
    auto a = chamar("bateria");
    EXPECT_EQ(a->itens().size(), 1u);  // already answered on return
    auto b = chamar("discos");
    ASSERT_TRUE(b->esperar());
    EXPECT_TRUE(sync_aqui);
    EXPECT_FALSE(async_aqui);
    EXPECT_EQ(b->unico().valor, Json());
}

// Tasks that block (like network calls waiting on one lock) never starve the
// others: each new task finds a thread even while all earlier ones wait.
TEST_F(Despacho, PoolCresceQuandoTodasAsThreadsEsperam) {
    constexpr int n = 24;
    std::latch todas_comecaram(n);
    d.instalar("widget_http", [&](const ChamadaLida& c) {
        todas_comecaram.count_down();
        todas_comecaram.wait();  // only returns once all n run at the same time
        return RespostaComando(Json(c.args.texto("widget")));
    });
    std::vector<std::shared_ptr<RespostaGravada>> rs;
    for (int i = 0; i < n; ++i)
        rs.push_back(chamar("widget_http", R"({"widget":"w","validadeSeg":1})"));
    // Another async command is answered while the n tasks are still waiting.
    d.instalar("discos", [](const ChamadaLida&) { return RespostaComando(Json("livre")); });
    for (auto& r : rs) {
        ASSERT_TRUE(r->esperar());
        EXPECT_EQ(r->unico().valor, "w");
    }
    EXPECT_GE(pool.threads(), static_cast<std::size_t>(n));
}

TEST(PoolBloqueante, TarefaQueFalhaNaoDerrubaOPool) {
    PoolBloqueante pool{PoolBloqueante::Opcoes{1, 1, std::chrono::milliseconds(60000)}};
    std::latch feito(1);
    EXPECT_TRUE(pool.executar([] { throw std::runtime_error("x"); }));
    EXPECT_TRUE(pool.executar([&] { feito.count_down(); }));
    feito.wait();
    EXPECT_EQ(pool.threads(), 1u);
}

TEST_F(Despacho, CanalQueLancaNaoDerrubaODespacho) {
    struct CanalRuim final : CanalResposta {
        void ok(Json) override { throw std::runtime_error("fechado"); }
        void erro(std::string) override { throw std::runtime_error("fechado"); }
        void bytes(std::vector<std::uint8_t>) override { throw std::runtime_error("fechado"); }
    };
    d.instalar("bateria", [](const ChamadaLida&) { return RespostaComando(); });
    EXPECT_TRUE(despachar_comando(d, ChamadaDespacho{"bateria", Json::object(), std::nullopt,
                                                     std::make_shared<CanalRuim>()}));
}

TEST_F(Despacho, ListaOsComandosAindaSemCorpo) {
    EXPECT_EQ(d.sem_manipulador().size(), 94u);
    d.instalar("sair", [](const ChamadaLida&) { return RespostaComando(); });
    EXPECT_TRUE(d.instalado("sair"));
    EXPECT_EQ(d.sem_manipulador().size(), 93u);
}

// Extra threads end once idle; the minimum stays. The wait is bounded and
// only for the outcome, not for a duration.
TEST(PoolBloqueante, ThreadsExtrasTerminamQuandoOciosas) {
    PoolBloqueante pool{PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(1)}};
    constexpr int n = 4;
    std::latch juntas(n);
    for (int i = 0; i < n; ++i) pool.executar([&] {
        juntas.count_down();
        juntas.wait();
    });
    juntas.wait();  // n threads existed at once
    for (int i = 0; i < 5000 && pool.threads() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(pool.threads(), 1u);
    // And it still takes work afterwards.
    std::latch feito(1);
    EXPECT_TRUE(pool.executar([&] { feito.count_down(); }));
    feito.wait();
}
