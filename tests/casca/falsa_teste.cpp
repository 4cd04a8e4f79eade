#include "casca/falsa.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "casca/ponte.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo::casca;

namespace {

// Runs f in a thread of its own and waits for it to end.
void em_outra_thread(std::function<void()> f) {
    trelvo::nucleo::Trabalhador outra("outra", "teste");
    ASSERT_TRUE(outra.iniciar(std::move(f)));
    outra.parar();
}

// "lento" answers from the thread of `lento`, which the test owns.
Construcao construcao_basica(trelvo::nucleo::Trabalhador* lento = nullptr) {
    Construcao c;
    c.contexto.info = {"Velunor", "0.9.0", "com.quenmarlabs.trelvo"};
    OpcoesJanela main;
    main.rotulo = "main";
    main.visivel = false;
    c.contexto.janelas.push_back(main);
    c.ao_comando = [lento](ChamadaIpc ch) {
        if (ch.comando == "eco") ch.resposta->ok(trelvo::nucleo::Json{{"rotulo", ch.rotulo}, {"args", ch.args}});
        else if (ch.comando == "bytes") ch.resposta->bytes({9, 8});
        else if (ch.comando == "lento" && lento) {
            auto r = ch.resposta;
            if (auto s = lento->iniciar([r] { r->ok("tarde"); }); !s) r->erro(s.erro());
        } else if (ch.comando != "mudo") ch.resposta->erro("comando desconhecido: " + ch.comando);
    };
    return c;
}

}  // namespace

TEST(AplicacaoFalsaTeste, ConstroiJanelasDeclaradasEFalhaDeConfiguracao) {
    auto c = construcao_basica();
    c.gerenciar(std::make_shared<int>(42));
    bool configurou = false;
    c.configurar = [&](Aplicacao& app) {
        configurou = app.janela("main") != nullptr && *app.estado<int>() == 42;
        return trelvo::nucleo::Status{};
    };
    auto app = AplicacaoFalsa::criar(c);
    ASSERT_TRUE(app.ok());
    EXPECT_TRUE(configurou);
    EXPECT_EQ(*(*app)->janela("main")->visivel(), false);
    EXPECT_EQ((*app)->info().nome, "Velunor");

    auto c2 = construcao_basica();
    c2.configurar = [](Aplicacao&) -> trelvo::nucleo::Status {
        return trelvo::nucleo::erro("janela principal ausente");
    };
    auto falha = AplicacaoFalsa::criar(c2);
    ASSERT_FALSE(falha.ok());
    EXPECT_EQ(falha.erro(), "janela principal ausente");
}

TEST(AplicacaoFalsaTeste, JanelasPorRotuloDeQualquerThreadEFechamento) {
    auto app = *AplicacaoFalsa::criar(construcao_basica());
    OpcoesJanela o;
    o.rotulo = "painel-1";
    o.largura = 280;
    o.altura = 200;
    o.visivel = false;
    trelvo::nucleo::Resultado<std::shared_ptr<Janela>> criada = trelvo::nucleo::erro("");
    em_outra_thread([&] { criada = app->criar_janela(o); });
    ASSERT_TRUE(criada.ok());
    auto repetida = app->criar_janela(o);
    ASSERT_FALSE(repetida.ok());
    EXPECT_EQ(repetida.erro(), "já existe uma janela com o rótulo painel-1");

    auto j = app->janela_falsa("painel-1");
    j->definir_escala(1.5);
    EXPECT_EQ(*j->tamanho_interno(), (Tamanho{420, 300}));
    ASSERT_TRUE(j->definir_tamanho(300, 100).ok());
    ASSERT_TRUE(j->definir_tipo_doca(true).ok());
    ASSERT_TRUE(j->mostrar_sem_foco().ok());
    EXPECT_FALSE(j->definir_tipo_doca(false).ok());  // too late once shown
    EXPECT_EQ(j->operacoes(), (std::vector<std::string>{"tamanho 300x100", "doca 1", "mostrar_sem_foco"}));
    EXPECT_TRUE(*j->visivel());

    std::vector<EventoJanela> vistos;
    j->ao_evento([&](EventoJanela e) { vistos.push_back(e); });
    j->disparar(EventoJanela::foco_perdido);
    ASSERT_TRUE(j->fechar().ok());
    app->processar_fila();
    EXPECT_EQ(vistos, (std::vector<EventoJanela>{EventoJanela::foco_perdido, EventoJanela::fechamento_pedido,
                                                 EventoJanela::destruida}));
    EXPECT_EQ(app->janela("painel-1"), nullptr);
    EXPECT_FALSE(j->focar().ok());
    EXPECT_FALSE(j->escala().ok());

    app->falhar_proxima_criacao("sem memória");
    auto falha = app->criar_janela(o);
    ASSERT_FALSE(falha.ok());
    EXPECT_EQ(falha.erro(), "sem memória");
}

TEST(AplicacaoFalsaTeste, EventosParaTodasParaUmRotuloEOuvintes) {
    auto app = *AplicacaoFalsa::criar(construcao_basica());
    for (auto r : {"painel-2", "outra"}) {
        OpcoesJanela o;
        o.rotulo = r;
        ASSERT_TRUE(app->criar_janela(o).ok());
    }
    std::vector<std::string> ouvidos;
    auto id = app->ouvir("x", [&](const EventoApp& e) { ouvidos.push_back(e.nome + ":" + e.alvo.value_or("*")); });
    app->emitir("x", 1);
    app->emitir_para("main", "x", 2);
    ASSERT_TRUE(app->emitir_da_pagina("painel-2", "x", 3, std::nullopt).ok());
    EXPECT_FALSE(app->emitir_da_pagina("outra", "x", 4, std::nullopt).ok());
    app->processar_fila();
    EXPECT_EQ(ouvidos, (std::vector<std::string>{"x:*", "x:main", "x:*"}));
    EXPECT_EQ(app->janela_falsa("main")->eventos_recebidos().size(), 3u);
    EXPECT_EQ(app->janela_falsa("painel-2")->eventos_recebidos().size(), 2u);
    // Windows outside the permitted labels listen to nothing.
    EXPECT_TRUE(app->janela_falsa("outra")->eventos_recebidos().empty());
    app->deixar_de_ouvir(id);
    app->emitir("x", 5);
    app->processar_fila();
    EXPECT_EQ(ouvidos.size(), 3u);
}

TEST(AplicacaoFalsaTeste, InvocarRespondeJsonErroBytesEDeOutraThread) {
    trelvo::nucleo::Trabalhador lento("lento", "teste");
    auto app = *AplicacaoFalsa::criar(construcao_basica(&lento));
    auto eco = app->invocar("main", "eco", trelvo::nucleo::Json{{"a", 1}}).get();
    EXPECT_EQ(eco.json, (trelvo::nucleo::Json{{"rotulo", "main"}, {"args", {{"a", 1}}}}));
    auto err = app->invocar("main", "nada").get();
    EXPECT_EQ(err.tipo, RespostaIpc::Valor::Tipo::erro);
    EXPECT_EQ(err.erro, "comando desconhecido: nada");
    EXPECT_EQ(app->invocar("main", "bytes").get().bytes, (std::vector<std::uint8_t>{9, 8}));
    EXPECT_EQ(app->invocar("main", "lento").get().json, "tarde");
    lento.parar();
    EXPECT_EQ(app->invocar("main", "mudo").get().erro, "sem resposta");

    std::future<RespostaIpc::Valor> f;
    em_outra_thread([&] { f = app->invocar("main", "eco"); });
    EXPECT_EQ(app->processar_fila(), 1u);
    EXPECT_EQ(f.get().json["rotulo"], "main");
}

TEST(AplicacaoFalsaTeste, BandejaFilaESaida) {
    auto app = *AplicacaoFalsa::criar(construcao_basica());
    std::vector<std::string> escolhidos;
    int cliques = 0;
    OpcoesBandeja b;
    b.id = "velunor";
    b.dica = "Velunor";
    b.menu = {{"bandeja-config", "Configurações"}, ItemMenu::separacao(), {"bandeja-sair", "Sair do Velunor"}};
    b.ao_escolher = [&](const std::string& id) { escolhidos.push_back(id); };
    b.ao_clicar = [&](const EventoBandeja& e) { cliques += e.botao == EventoBandeja::Botao::esquerdo; };
    ASSERT_TRUE(app->criar_bandeja(b).ok());
    EXPECT_FALSE(app->criar_bandeja(b).ok());
    auto t = app->bandeja_falsa("velunor");
    t->escolher("bandeja-sair");
    t->clicar({});
    t->clicar({EventoBandeja::Botao::direito, EventoBandeja::Tipo::solto});
    ASSERT_TRUE(app->bandeja("velunor")->definir_menu({{"x", "X"}}).ok());
    app->processar_fila();
    EXPECT_EQ(escolhidos, std::vector<std::string>{"bandeja-sair"});
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(t->menu().size(), 1u);

    std::vector<std::string> ordem;
    for (int i = 0; i < 3; ++i) app->no_principal([&, i] { ordem.push_back(std::to_string(i)); });
    em_outra_thread([&] { app->sair(7); });
    std::vector<TipoEventoExecucao> run;
    int codigo = app->executar([&](Aplicacao&, const EventoExecucao& e) { run.push_back(e.tipo); });
    EXPECT_EQ(codigo, 7);
    EXPECT_EQ(ordem, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(run, (std::vector<TipoEventoExecucao>{TipoEventoExecucao::pronto, TipoEventoExecucao::saida_pedida,
                                                    TipoEventoExecucao::saida}));
    // After shutdown a post is dropped.
    EXPECT_FALSE(app->no_principal([] {}));
}

TEST(AplicacaoFalsaTeste, FecharESairEsperamAPaginaGravar) {
    auto app = *AplicacaoFalsa::criar(construcao_basica());
    OpcoesJanela o;
    o.rotulo = "painel-1";
    ASSERT_TRUE(app->criar_janela(o).ok());
    auto j = app->janela_falsa("painel-1");
    std::vector<std::string> vistos;
    std::function<void()> gravou;
    j->definir_pagina_descarrega([&](std::function<void()> f) {
        vistos.push_back("pagina");
        gravou = std::move(f);
    });
    j->ao_evento([&](EventoJanela e) { vistos.push_back(e == EventoJanela::destruida ? "destruida" : "fechamento"); });

    // The close waits for the page; a second close meanwhile asks nothing more.
    ASSERT_TRUE(j->fechar().ok());
    ASSERT_TRUE(j->fechar().ok());
    app->processar_fila();
    EXPECT_EQ(vistos, std::vector<std::string>{"pagina"});
    EXPECT_NE(app->janela("painel-1"), nullptr);
    gravou();
    gravou();  // a late second answer changes nothing
    app->processar_fila();
    EXPECT_EQ(vistos, (std::vector<std::string>{"pagina", "fechamento", "destruida"}));
    EXPECT_EQ(app->janela("painel-1"), nullptr);

    // At exit every page writes before the run events, here answering from a thread of its own. That
    // thread holds on to its answer until it is stopped, after the shell is gone: the shell may be
    // destroyed as soon as its run returned, while the thread is still leaving its post.
    auto principal = app->janela_falsa("main");
    std::vector<std::string> ordem;
    trelvo::nucleo::Trabalhador pagina("pagina", "teste");
    principal->definir_pagina_descarrega([&](std::function<void()> f) {
        ordem.push_back("pagina");
        auto responder = [&pagina, f = std::move(f)] {
            f();
            while (pagina.dormir_por(std::chrono::hours(1))) {}
        };
        ASSERT_TRUE(pagina.iniciar(std::move(responder)));
    });
    app->sair(0);
    int codigo = app->executar([&](Aplicacao&, const EventoExecucao& e) {
        if (e.tipo != TipoEventoExecucao::pronto)
            ordem.push_back(e.tipo == TipoEventoExecucao::saida ? "saida" : "saida_pedida");
    });
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(ordem, (std::vector<std::string>{"pagina", "saida_pedida", "saida"}));
    std::weak_ptr<AplicacaoFalsa> fraca = app;
    app.reset();
    EXPECT_TRUE(fraca.expired());
    pagina.parar();
}

TEST(AplicacaoFalsaTeste, ConsultasDaPaginaRespondemAJanela) {
    auto app = *AplicacaoFalsa::criar(construcao_basica());
    auto j = app->janela_falsa("main");
    j->definir_escala(1.25);
    struct Caso {
        std::optional<Monitor> atual;
        const char* nome;
        const char* resposta;  // compact JSON, or the error's text when the query fails
        bool ok;
    };
    const Caso casos[] = {
        {std::nullopt, "monitorAtual", "null", true},
        {Monitor{-1920, 40, 2560, 1440, 1.25}, "monitorAtual",
         R"({"x":-1920,"y":40,"largura":2560,"altura":1440,"escala":1.25})", true},
        {std::nullopt, "monitorPrimario", R"({"x":0,"y":0,"largura":1920,"altura":1080,"escala":1.25})", true},
        {std::nullopt, "escala", "1.25", true},
        {std::nullopt, "monitores", "consulta desconhecida: monitores", false},
    };
    for (const auto& c : casos) {
        j->definir_monitor_atual(c.atual);
        auto r = responder_consulta(*j, c.nome);
        ASSERT_EQ(r.ok(), c.ok) << c.nome;
        EXPECT_EQ(r.ok() ? trelvo::nucleo::json_compacto(*r) : r.erro(), c.resposta) << c.nome;
    }
}

// The main loop's timers: each runs once on the main thread when its clock says it is due, soonest
// first; a cancelled one never runs; after the exit they are refused and the waiting ones dropped.
TEST(AplicacaoFalsaTeste, TemporizadoresPeloRelogioCancelamentoESaida) {
    using namespace std::chrono_literals;
    trelvo::nucleo::RelogioFalso relogio;
    auto app = AplicacaoFalsa::criar(construcao_basica()).valor();
    app->usar_relogio(relogio);
    std::vector<std::string> rodaram;
    auto anotar = [&](std::string nome) {
        return [&rodaram, &app, nome] {
            EXPECT_TRUE(app->na_thread_principal());
            rodaram.push_back(nome);
        };
    };
    ASSERT_TRUE(app->depois(700ms, anotar("700")));
    ASSERT_TRUE(app->depois(300ms, anotar("300")));
    auto cancelado = app->depois(300ms, anotar("cancelado"));
    em_outra_thread([&] { ASSERT_TRUE(app->depois(1500ms, anotar("1500, de outra thread"))); });
    cancelado.cancelar();
    EXPECT_EQ(app->temporizadores(), (std::vector<std::chrono::milliseconds>{300ms, 700ms, 1500ms}));

    relogio.avancar(299ms);
    EXPECT_EQ(app->rodar_temporizadores(), 0u);
    relogio.avancar(500ms);
    EXPECT_EQ(app->rodar_temporizadores(), 2u);
    EXPECT_EQ(rodaram, (std::vector<std::string>{"300", "700"}));
    cancelado.cancelar();  // already dropped: nothing to undo

    // One set while another runs, already due, runs in the same turn.
    ASSERT_TRUE(app->depois(0ms, [&] { app->depois(0ms, anotar("de dentro")); }));
    EXPECT_EQ(app->rodar_temporizadores(), 2u);
    EXPECT_EQ(rodaram.back(), "de dentro");

    // The run loop: the exit drops the 1500 ms one still waiting and refuses new ones.
    app->sair(0);
    app->executar(nullptr);
    EXPECT_FALSE(app->depois(0ms, anotar("depois da saida")));
    relogio.avancar(1h);
    EXPECT_EQ(app->rodar_temporizadores(), 0u);
    EXPECT_EQ(rodaram.size(), 3u);
}

// On the process's clock the run loop wakes for a timer on time, with nothing else to do.
TEST(AplicacaoFalsaTeste, LacoAcordaParaOTemporizador) {
    using namespace std::chrono_literals;
    auto app = AplicacaoFalsa::criar(construcao_basica()).valor();
    std::atomic<bool> rodou{false};
    app->depois(20ms, [&] {
        rodou = true;
        app->sair(0);
    });
    EXPECT_EQ(app->executar(nullptr), 0);
    EXPECT_TRUE(rodou.load());
}
