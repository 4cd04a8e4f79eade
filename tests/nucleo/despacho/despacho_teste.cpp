#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;
using trelvo::nucleo::teste::RespostaGravada;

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
    d.instalar<"bateria">([&]() -> RespostaComando {
        ++execucoes;
        throw std::runtime_error("quebrou");
    });
    d.instalar<"discos">([&]() -> RespostaComando {
        ++execucoes;
        throw 42;
    });
    d.instalar<"ativar_janela">([&](const Chamada<"ativar_janela">& c) -> RespostaComando {
        ++execucoes;
        return Json(c.arg<"id">());
    });
    d.instalar<"largura_flutuante">(
        [&](const Chamada<"largura_flutuante">& c) -> RespostaComando { return Json(c.arg<"largura">()); });
    d.instalar<"vidro_quadro">([&]() -> RespostaComando { return std::vector<std::uint8_t>{1, 2, 3}; });
    d.instalar<"fechar_painel">([&](const Chamada<"fechar_painel">& c) -> RespostaComando {
        ++execucoes;
        return Json(c.janela().rotulo);
    });

    struct Caso {
        const char* nome;
        const char* args;
        bool com_janela;
        const char* tipo;
        Json valor;
    };
    const Caso casos[] = {
        {"bateria", "{}", true, "erro", "o comando bateria falhou: quebrou"},  // sync body throws
        {"discos", "{}", true, "erro", "o comando discos falhou"},             // async body throws
        {"ativar_janela", R"({"id":-7})", true, "ok", -7},
        {"ativar_janela", R"({"id":"7"})", true, "erro",
         "invalid args `id` for command `ativar_janela`: invalid type: string \"7\", expected i64"},
        {"vidro_quadro", R"({"versao":3})", true, "bytes", Json::array({1, 2, 3})},
        {"largura_flutuante", R"({"largura":-4,"extra":[1]})", true, "ok", -4},  // undeclared keys are ignored
        {"fechar_painel", "{}", true, "ok", "main"},
        {"fechar_painel", "{}", false, "erro", std::string(kSemJanela)},
        {"mixer", "{}", true, "erro", "comando ainda não disponível: mixer"},
        {"ia_uso", R"({"servico":"codex","forcar":false,"parada":true})", true, "erro",
         "comando ainda não disponível: ia_uso"},
        // Both flags say what the caller wants: a call without them is refused.
        {"ia_uso", R"({"servico":"codex"})", true, "erro",
         "invalid args `forcar` for command `ia_uso`: command ia_uso missing required key forcar"},
        {"ia_uso", R"({"servico":"codex","forcar":true})", true, "erro",
         "invalid args `parada` for command `ia_uso`: command ia_uso missing required key parada"},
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

// The kind goes with the text whatever form the body answers in; the
// dispatcher's own refusals are plain failures.
TEST_F(Despacho, OErroLevaSeuTipo) {
    d.instalar<"conexoes">([]() -> RespostaComando { return erro("sem rede", TipoDeErro::rede); });
    d.instalar<"cores_sistema">([]() -> RespostaComando { return Status(erro("sem tela", TipoDeErro::ausente)); });
    d.instalar<"discos">(
        []() -> RespostaComando { return Resultado<Json>(erro("sem servidor", TipoDeErro::indisponivel)); });
    d.instalar<"bateria">([]() -> RespostaComando { return erro("quebrou"); });
    const std::pair<const char*, TipoDeErro> casos[] = {
        {"conexoes", TipoDeErro::rede}, {"cores_sistema", TipoDeErro::ausente}, {"discos", TipoDeErro::indisponivel},
        {"bateria", TipoDeErro::falha}, {"mixer", TipoDeErro::falha},
    };
    for (const auto& [nome, tipo] : casos) {
        auto r = chamar(nome, "{}", JanelaChamadora{"main", 1});
        ASSERT_TRUE(r->esperar()) << nome;
        const auto item = r->unico();
        EXPECT_EQ(item.tipo, "erro") << nome;
        EXPECT_EQ(nome_do_tipo(item.tipo_do_erro), nome_do_tipo(tipo)) << nome;
    }
}

TEST_F(Despacho, SincronoNaThreadQueEntregaAssincronoNoPool) {
    const auto aqui = std::this_thread::get_id();
    std::atomic<bool> sync_aqui{false}, async_aqui{true};
    d.instalar<"bateria">([&] {
        sync_aqui = std::this_thread::get_id() == aqui;
        return RespostaComando();
    });
    d.instalar<"discos">([&] {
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

// Commands that wait on the Secret Service, the disk, D-Bus or another process
// answer from the pool: the thread that hands them over (the GTK main loop)
// is free again before their bodies end.
TEST_F(Despacho, QuemEsperaPeloSistemaNaoPrendeQuemEntrega) {
    std::counting_semaphore<64> solta(0);
    const auto corpo = [&solta] {
        (void)solta.try_acquire_for(std::chrono::seconds(5));
        return RespostaComando();
    };
    d.instalar<"segredo_existe">(corpo);
    d.instalar<"suporte_revelar">(corpo);
    d.instalar<"suporte_escrever">(corpo);
    d.instalar<"ia_claude_ligar">(corpo);
    d.instalar<"ia_claude_desligar">(corpo);
    d.instalar<"ia_reinicios_semanais">(corpo);
    d.instalar<"abrir_pagina">(corpo);
    d.instalar<"abrir_reuniao">(corpo);
    d.instalar<"tema_windows">(corpo);
    d.instalar<"camera">(corpo);
    const std::pair<const char*, const char*> casos[] = {
        {"segredo_existe", R"({"widget":"clima","nome":"chave"})"},
        {"suporte_revelar", R"({"caminho":"/tmp/relatorio.zip"})"},
        {"suporte_escrever", R"({"assunto":"a","corpo":"b"})"},
        {"ia_claude_ligar", "{}"},
        {"ia_claude_desligar", "{}"},
        {"ia_reinicios_semanais", "{}"},
        {"abrir_pagina", R"({"url":"https://example.com/"})"},
        {"abrir_reuniao", R"({"url":"https://example.com/r"})"},
        {"tema_windows", R"({"escuro":true})"},
        {"camera", R"({"liberar":false})"},
    };
    std::vector<std::shared_ptr<RespostaGravada>> respostas;
    for (const auto& [nome, args] : casos) {
        SCOPED_TRACE(nome);
        const auto t0 = std::chrono::steady_clock::now();
        respostas.push_back(chamar(nome, args));
        EXPECT_TRUE(respostas.back()->itens().empty());
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    }
    solta.release(static_cast<std::ptrdiff_t>(respostas.size()));
    for (auto& r : respostas) EXPECT_TRUE(r->esperar());
}

// Tasks that block (like network calls waiting on one lock) never starve the
// others: each new task finds a thread even while all earlier ones wait.
TEST_F(Despacho, PoolCresceQuandoTodasAsThreadsEsperam) {
    constexpr int n = 24;
    std::latch todas_comecaram(n);
    d.instalar<"widget_http">([&](const Chamada<"widget_http">& c) {
        todas_comecaram.count_down();
        todas_comecaram.wait();  // only returns once all n run at the same time
        return RespostaComando(Json(c.arg<"widget">()));
    });
    std::vector<std::shared_ptr<RespostaGravada>> rs;
    for (int i = 0; i < n; ++i) rs.push_back(chamar("widget_http", R"({"widget":"w","validadeSeg":1})"));
    // Another async command is answered while the n tasks are still waiting.
    d.instalar<"discos">([] { return RespostaComando(Json("livre")); });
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
        void erro(std::string, TipoDeErro) override { throw std::runtime_error("fechado"); }
        void bytes(std::vector<std::uint8_t>) override { throw std::runtime_error("fechado"); }
    };
    d.instalar<"bateria">([] { return RespostaComando(); });
    EXPECT_TRUE(
        despachar_comando(d, ChamadaDespacho{"bateria", Json::object(), std::nullopt, std::make_shared<CanalRuim>()}));
}

TEST_F(Despacho, ListaOsComandosAindaSemCorpo) {
    EXPECT_EQ(d.sem_manipulador().size(), kTotalComandos);
    d.instalar<"sair">([] { return RespostaComando(); });
    EXPECT_TRUE(d.instalado("sair"));
    EXPECT_EQ(d.sem_manipulador().size(), kTotalComandos - 1);
    EXPECT_EQ(descrever_comandos_sem_corpo(d).rfind(
                  "comandos sem corpo (" + std::to_string(kTotalComandos - 1) +
                      "): despacho: agenda_aviso_destino_teste, "
                      "agir_por_atalho, aplicar_ocultar_barra, nova_janela, "
                      "programar_avisos_agenda; configuração: barra_windows_presente, ler_config, ",
                  0),
              0u);
    // By owner in the owners' order, then in the table's order.
    EXPECT_EQ(descrever_comandos_sem_corpo({"suporte_revelar", "bateria", "ia_uso", "abrir_pagina", "acao_windows"}),
              "comandos sem corpo (5): widgets do sistema: acao_windows, bateria; serviços online e agenda: "
              "abrir_pagina; uso de IA: ia_uso; atualizações e diagnóstico: suporte_revelar");
    EXPECT_EQ(descrever_comandos_sem_corpo({}), "comandos sem corpo (0)");
}

// Extra threads end once idle; the minimum stays. The wait is bounded and
// only for the outcome, not for a duration.
TEST(PoolBloqueante, ThreadsExtrasTerminamQuandoOciosas) {
    PoolBloqueante pool{PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(1)}};
    constexpr int n = 4;
    std::latch juntas(n);
    for (int i = 0; i < n; ++i)
        pool.executar([&] {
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

// A thread that left its loop may still be ending (its thread-locals going);
// handing in a task never waits for it: the main thread hands commands in.
TEST(PoolBloqueante, EntregarNaoEsperaThreadQueTermina) {
    PoolBloqueante pool{PoolBloqueante::Opcoes{0, 8, std::chrono::milliseconds(1)}};
    std::promise<void> entregue;
    auto visto = std::make_shared<std::atomic<bool>>(false);
    struct AoSair {
        AoSair(std::shared_future<void> f_, std::shared_ptr<std::atomic<bool>> visto_)
            : f(std::move(f_)), visto(std::move(visto_)) {}
        std::shared_future<void> f;
        std::shared_ptr<std::atomic<bool>> visto;
        ~AoSair() { visto->store(f.wait_for(std::chrono::seconds(5)) == std::future_status::ready); }
    };
    std::shared_future<void> f = entregue.get_future().share();
    std::latch rodou(1);
    pool.executar([&] {
        thread_local std::optional<AoSair> ao_sair;
        ao_sair.emplace(f, visto);
        rodou.count_down();
    });
    rodou.wait();
    for (int i = 0; i < 5000 && pool.threads() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(pool.threads(), 0u);  // the thread left its loop and is ending
    std::latch feito(1);
    EXPECT_TRUE(pool.executar([&] { feito.count_down(); }));
    entregue.set_value();
    feito.wait();
    EXPECT_EQ(pool.parar(std::chrono::seconds(10)), 0u);
    EXPECT_TRUE(*visto);
}

// Every argument type reaches the body in its C++ form, bound at compile time
// to the command's row: the static_asserts are the contract, the values show
// that each key reads its own position.
TEST_F(Despacho, CorposLeemCadaTipoNaSuaForma) {
    using std::is_same_v;
    Json visto;
    d.instalar<"abrir_painel">([&](const Chamada<"abrir_painel">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"widget">()), const std::string&>);
        static_assert(is_same_v<decltype(c.arg<"centro">()), std::int32_t>);
        static_assert(is_same_v<decltype(c.arg<"largura">()), double>);
        static_assert(is_same_v<decltype(c.arg<"olhada">()), std::optional<bool>>);
        static_assert(is_same_v<decltype(c.arg<"menuApp">()), std::optional<Json>>);
        visto = Json{c.arg<"widget">(),
                     c.arg<"centro">(),
                     c.arg<"largura">(),
                     c.arg<"altura">(),
                     c.arg<"olhada">().value_or(false),
                     c.arg<"menuApp">().value_or("nenhum")};
        return nullptr;
    });
    d.instalar<"widget_http">([&](const Chamada<"widget_http">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"validadeSeg">()), std::uint64_t>);
        static_assert(is_same_v<decltype(c.arg<"revalidarDesde">()), std::optional<std::uint64_t>>);
        static_assert(is_same_v<decltype(c.arg<"url">()), std::optional<std::string>>);
        visto = Json{c.arg<"validadeSeg">(), c.arg<"revalidarDesde">().value_or(0), c.arg<"url">().value_or("-"),
                     c.arg<"urlSegredo">().value_or("-")};
        return nullptr;
    });
    d.instalar<"mixer_definir">([&](const Chamada<"mixer_definir">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"pid">()), std::uint32_t>);
        static_assert(is_same_v<decltype(c.arg<"nivel">()), std::optional<std::uint8_t>>);
        visto = Json{c.arg<"pid">(), c.arg<"nivel">().value_or(0), c.arg<"mudo">().has_value()};
        return nullptr;
    });
    d.instalar<"atalho_do_webview">([&](const Chamada<"atalho_do_webview">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"n">()), std::uint8_t>);
        static_assert(is_same_v<decltype(c.janela()), const JanelaChamadora&>);
        visto = Json{c.arg<"n">(), c.arg<"nova">(), c.janela().rotulo, c.janela().janela_nativa};
        return nullptr;
    });
    d.instalar<"aplicar_ocultar_barra">([&](const Chamada<"aplicar_ocultar_barra">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"modo">()), ModoEsconder>);
        visto = Json{c.arg<"modo">() == ModoEsconder::Cobrindo, c.arg<"ocultaSemTeclaWindows">()};
        return nullptr;
    });
    d.instalar<"notificacoes">([&](const Chamada<"notificacoes">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"widget">()), std::optional<std::string>>);
        visto = Json{c.arg<"widget">().value_or("-"), c.arg<"pedir">().value_or(false)};
        return nullptr;
    });
    d.instalar<"miniaturas">([&](const Chamada<"miniaturas">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"lugares">()), const std::vector<LugarMiniatura>&>);
        const auto& l = c.arg<"lugares">().at(0);
        visto = Json{l.id, l.x, l.y, l.largura, l.altura};
        return nullptr;
    });
    d.instalar<"agir_por_atalho">([&](const Chamada<"agir_por_atalho">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"ids">()), const std::vector<std::int64_t>&>);
        visto = Json{c.arg<"ids">(), c.arg<"fixado">().value_or("-"), c.arg<"nova">()};
        return nullptr;
    });
    d.instalar<"salvar_opcoes_widget">([&](const Chamada<"salvar_opcoes_widget">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"mudancas">()), const Json&>);
        visto = Json{c.arg<"widget">(), c.arg<"mudancas">()};
        return nullptr;
    });
    d.instalar<"ia_uso">([&](const Chamada<"ia_uso">& c) -> RespostaComando {
        static_assert(is_same_v<decltype(c.arg<"servico">()), const std::string&>);
        visto = Json{c.arg<"servico">(), c.arg<"forcar">(), c.arg<"parada">()};
        return nullptr;
    });

    struct Caso {
        const char* nome;
        const char* args;
        Json esperado;
    };
    const Caso casos[] = {
        {"abrir_painel",
         R"({"widget":"clima","centro":-12,"largura":300.5,"altura":200,"olhada":true,"menuApp":{"a":1}})",
         Json::parse(R"(["clima",-12,300.5,200.0,true,{"a":1}])")},
        {"abrir_painel", R"({"widget":"x","centro":0,"largura":1,"altura":2,"menuApp":null})",
         Json::parse(R"(["x",0,1.0,2.0,false,"nenhum"])")},
        {"widget_http", R"({"widget":"w","validadeSeg":60,"revalidarDesde":7,"urlSegredo":"u"})",
         Json::parse(R"([60,7,"-","u"])")},
        {"mixer_definir", R"({"pid":4000000000,"nivel":255})", Json::parse("[4000000000,255,false]")},
        {"atalho_do_webview", R"({"n":10,"nova":true})", Json::parse(R"([10,true,"main",1])")},
        {"aplicar_ocultar_barra", R"({"oculta":true,"modo":"cobrindo","ocultaSemTeclaWindows":true})",
         Json::parse("[true,true]")},
        {"notificacoes", R"({"widget":"whatsapp"})", Json::parse(R"(["whatsapp",false])")},
        {"miniaturas", R"({"lugares":[{"id":-5,"x":1,"y":2,"largura":3,"altura":4}]})", Json::parse("[-5,1,2,3,4]")},
        {"agir_por_atalho", R"({"ids":[9007199254740993],"nova":false})",
         Json::parse(R"([[9007199254740993],"-",false])")},
        {"salvar_opcoes_widget", R"({"widget":"notas","mudancas":{"z":1,"a":2}})",
         Json::parse(R"(["notas",{"z":1,"a":2}])")},
        {"ia_uso", R"({"servico":"codex","forcar":true,"parada":false})", Json::parse(R"(["codex",true,false])")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + c.args);
        visto = nullptr;
        auto r = chamar(c.nome, c.args);
        ASSERT_TRUE(r->esperar());
        EXPECT_EQ(r->unico().tipo, "ok") << r->unico().valor;
        EXPECT_EQ(visto, c.esperado);
    }
}

// The program's exit: what was accepted still runs and is joined, nothing new
// is taken, and a task that outlasts the wait is left running (and counted)
// instead of holding the exit.
TEST(PoolBloqueante, PararJuntaOQueFoiAceitoEDeixaOQueNaoTermina) {
    PoolBloqueante pool{PoolBloqueante::Opcoes{2, 8, std::chrono::milliseconds(60000)}};
    std::atomic<int> feitas{0};
    std::latch comecou(1);
    std::atomic<bool> soltar{false};
    ASSERT_TRUE(pool.executar([&] {
        comecou.count_down();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++feitas;
    }));
    ASSERT_TRUE(pool.executar([&] { ++feitas; }));
    comecou.wait();
    EXPECT_EQ(pool.parar(std::chrono::milliseconds(30000)), 0u);
    EXPECT_EQ(feitas.load(), 2);
    EXPECT_EQ(pool.threads(), 0u);
    EXPECT_FALSE(pool.executar([&] { ++feitas; }));

    PoolBloqueante presa{PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    std::latch presa_comecou(1);
    ASSERT_TRUE(presa.executar([&] {
        presa_comecou.count_down();
        while (!soltar.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    presa_comecou.wait();
    EXPECT_EQ(presa.parar(std::chrono::milliseconds(20)), 1u);
    soltar.store(true);  // the destructor joins it
}
