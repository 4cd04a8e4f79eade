#include <gtest/gtest.h>

#include <functional>

#include "aplicacao/comandos_config.hpp"
#include "aplicacao/fixture_comandos.hpp"

using namespace trelvo;
using teste::ComandosNucleo;
using teste::config_base;

namespace {

using Mudanca = std::function<void(Configuracao&)>;
using Roteiro = std::function<void(teste::Gravador&)>;
using Lista = std::vector<std::string>;

bool tem_largura(const Json& j) { return j.contains("larguraMonitorBoasVindas"); }

}  // namespace

TEST_F(ComandosNucleo, SalvarConfigAplicaAsDiferencasEmOrdem) {
    struct Caso {
        const char* nome;
        Mudanca antes;    // the held record
        Mudanca novo;     // the record sent, from the held one
        Roteiro roteiro;  // scripted failures
        Lista efeitos;    // up to the reply
        Lista postados;   // what the event loop then runs
        Json resposta;    // null, or the error text
        bool novo_em_vigor;
    };
    const Mudanca nada = [](Configuracao&) {};
    const Roteiro normal = [](teste::Gravador&) {};
    const Caso casos[] = {
        {"só o tema",
         nada,
         [](Configuracao& c) { c.tema = Tema::Escuro; },
         normal,
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"ganha tempo-de-tela",
         nada,
         [](Configuracao& c) { c.widgets.push_back("tempo-de-tela"); },
         normal,
         {"gravar", "tempo-de-tela on", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"perde tempo-de-tela",
         [](Configuracao& c) {
             c.widgets = {"relogio", "tempo-de-tela"};
         },
         [](Configuracao& c) { c.widgets = {"relogio"}; },
         normal,
         {"gravar", "tempo-de-tela off", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"mantém tempo-de-tela",
         [](Configuracao& c) { c.widgets = {"tempo-de-tela"}; },
         [](Configuracao& c) {
             c.widgets = {"tempo-de-tela", "clima"};
         },
         normal,
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"idioma",
         nada,
         [](Configuracao& c) { c.idioma = IdiomaConfig::En; },
         normal,
         {"gravar", "bandeja", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"modo de esconder, bandeja falha",
         nada,
         [](Configuracao& c) { c.esconderModo = ModoEsconder::Sempre; },
         [](teste::Gravador& g) { g.falha_bandeja = "sem bandeja"; },
         {"gravar", "bandeja", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"sem consentimento",
         nada,
         [](Configuracao& c) {
             c.consentimentoRespondido = false;
             c.barraWindows = ModoBarraWindows::Oculta;
         },
         normal,
         {"gravar", "barra-windows manter", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"tamanho grande",
         nada,
         [](Configuracao& c) { c.tamanho = TamanhoBarra::Grande; },
         normal,
         {"gravar", "barra-windows auto", "postar", "postar", "evento config"},
         {"vidro true", "altura 64"},
         nullptr,
         true},
        {"posição base e tamanho pequeno",
         nada,
         [](Configuracao& c) {
             c.posicao = PosicaoBarra::Base;
             c.tamanho = TamanhoBarra::Pequena;
         },
         normal,
         {"gravar", "barra-windows auto", "postar", "postar", "postar", "evento config"},
         {"vidro true", "posicao base", "altura 44"},
         nullptr,
         true},
        {"vidro desligado",
         nada,
         [](Configuracao& c) { c.vidro = false; },
         normal,
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro false"},
         nullptr,
         true},
        {"transparência do sistema desligada",
         nada,
         nada,
         [](teste::Gravador& g) { g.transparencia = false; },
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro false"},
         nullptr,
         true},
        {"transparência ilegível conta como ligada",
         nada,
         nada,
         [](teste::Gravador& g) { g.transparencia = std::nullopt; },
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"laço recusa os posts",
         nada,
         [](Configuracao& c) { c.tamanho = TamanhoBarra::Grande; },
         [](teste::Gravador& g) { g.recusar_posts = true; },
         {"gravar", "barra-windows auto", "postar recusado", "postar recusado", "evento config"},
         {},
         nullptr,
         true},
        {"iniciar com o Windows",
         nada,
         [](Configuracao& c) { c.iniciarComWindows = true; },
         normal,
         {"gravar", "barra-windows auto", "postar", "inicio true", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        // The record is saved and in force, so the windows still hear of it.
        {"início com o Windows falha",
         nada,
         [](Configuracao& c) { c.iniciarComWindows = true; },
         [](teste::Gravador& g) { g.falha_inicio = "sem acesso ao registro"; },
         {"gravar", "barra-windows auto", "postar", "inicio true", "evento config"},
         {"vidro true"},
         "sem acesso ao registro",
         true},
        {"gravação falha",
         nada,
         [](Configuracao& c) { c.tamanho = TamanhoBarra::Grande; },
         [](teste::Gravador& g) { g.falha_gravar = "disco cheio"; },
         {"gravar"},
         {},
         "disco cheio",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        g->reiniciar();
        Configuracao antes = config_base();
        c.antes(antes);
        definir(antes);
        Configuracao novo = antes;
        c.novo(novo);
        c.roteiro(*g);

        auto r = chamar("salvar_config", Json{{"config", config_para_valor(novo)}});
        EXPECT_EQ(r.tipo, c.resposta.is_null() ? "ok" : "erro");
        EXPECT_EQ(r.valor, c.resposta);
        EXPECT_EQ(g->tomar_efeitos(), c.efeitos);
        g->rodar_postados();
        EXPECT_EQ(g->tomar_efeitos(), c.postados);
        EXPECT_EQ(atual(), c.novo_em_vigor ? novo : antes);
        if (c.novo_em_vigor) {
            ASSERT_EQ(g->gravados.size(), 1u);
            EXPECT_EQ(g->gravados[0], novo);
            ASSERT_EQ(g->eventos_config.size(), 1u);
            EXPECT_EQ(g->eventos_config[0], config_para_valor(novo));
        } else {
            EXPECT_TRUE(g->eventos_config.empty());
        }
    }
}

// A failing effect after the record is in force is logged; the save still
// completes and every window hears of it.
TEST_F(ComandosNucleo, EfeitoQueFalhaNaoInterrompeAGravacao) {
    g->lancar_na_barra_windows = true;
    Configuracao novo = config_base();
    novo.tamanho = TamanhoBarra::Pequena;
    auto r = chamar("salvar_config", Json{{"config", config_para_valor(novo)}});
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_EQ(g->tomar_efeitos(), (Lista{"gravar", "barra-windows auto", "postar", "postar", "evento config"}));
    EXPECT_EQ(atual(), novo);
}

TEST_F(ComandosNucleo, RegistroRecebidoComDefeitoNaoMudaNada) {
    auto r = chamar("salvar_config", Json{{"config", Json{{"tema", "Sistema"}}}});
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor.get<std::string>().rfind("invalid args `config` for command `salvar_config`: ", 0), 0u)
        << r.valor;
    EXPECT_TRUE(g->tomar_efeitos().empty());
    EXPECT_EQ(atual(), config_base());

    // A record without the welcome fields is normalised before it is saved.
    auto ok = chamar("salvar_config", Json{{"config", Json::object()}});
    EXPECT_EQ(ok.tipo, "ok");
    EXPECT_EQ(atual().boasVindasConcluida, std::optional<bool>(false));
    EXPECT_TRUE(atual().widgetsIniciaisAutomaticos);
}

TEST_F(ComandosNucleo, TravaEnvenenadaRecusaTodaGravacao) {
    estado->travar().envenenar();
    const std::pair<const char*, Json> chamadas[] = {
        {"salvar_config", Json{{"config", config_para_valor(config_base())}}},
        {"salvar_widgets", Json{{"widgets", Json::array()}}},
        {"salvar_boas_vindas", Json{{"ajustes", Json::object()}}},
        {"salvar_opcoes_widget", Json{{"widget", "clima"}, {"mudancas", Json::object()}}},
    };
    for (const auto& [nome, args] : chamadas) {
        SCOPED_TRACE(nome);
        auto r = chamar(nome, args);
        EXPECT_EQ(r.tipo, "erro");
        EXPECT_EQ(r.valor, "poisoned lock: another task failed inside");
    }
    EXPECT_TRUE(g->tomar_efeitos().empty());
    EXPECT_FALSE(mesclar_opcoes_widget(ctx, "clima", Json::object()).ok());

    // Reading still answers, with the default record.
    Configuracao padrao = config_padrao();
    auto r = chamar("ler_config", Json::object());
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_EQ(r.valor, config_para_valor(padrao));
}

TEST_F(ComandosNucleo, LarguraDoMonitorSoEnquantoOsWidgetsSaoAutomaticos) {
    struct Caso {
        bool automaticos;
        std::optional<double> largura;
        std::optional<double> esperada;
    };
    const Caso casos[] = {
        {true, 1280.0, 1280.0},
        {true, std::nullopt, std::nullopt},  // no bar window yet
        {false, 1280.0, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.automaticos) + " " + std::to_string(c.largura.value_or(-1)));
        Configuracao base = config_base();
        base.widgetsIniciaisAutomaticos = c.automaticos;
        base.larguraMonitorBoasVindas = 999.0;  // never held for real; must not leak out
        definir(base);
        g->largura = c.largura;
        auto lida = chamar("ler_config", Json::object()).valor;
        EXPECT_EQ(tem_largura(lida), c.esperada.has_value());
        if (c.esperada) {
            EXPECT_EQ(lida["larguraMonitorBoasVindas"], *c.esperada);
        }
        g->eventos_config.clear();
        emitir_config(*g, base);
        ASSERT_EQ(g->eventos_config.size(), 1u);
        EXPECT_EQ(g->eventos_config[0], lida);
    }
}

TEST_F(ComandosNucleo, SalvarWidgets) {
    Configuracao base = config_base();
    base.widgetsIniciaisAutomaticos = true;
    definir(base);
    auto r = chamar("salvar_widgets", Json{{"widgets", Json::array({"clima", "x", "clima"})}});
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_EQ(atual().widgets, (Lista{"clima", "x", "clima"}));
    EXPECT_FALSE(atual().widgetsIniciaisAutomaticos);
    r = chamar("salvar_widgets", Json{{"widgets", Json::array()}});
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_TRUE(atual().widgets.empty());
    EXPECT_EQ(g->eventos_config.size(), 2u);
    EXPECT_FALSE(tem_largura(g->eventos_config.back()));
}

TEST_F(ComandosNucleo, RegrasDeSalvarBoasVindas) {
    const Lista sugeridos{"relogio", "clima"};
    // A first start: nothing answered yet, the automatic widget list in force.
    const Mudanca inicio = [](Configuracao& c) {
        c = config_padrao();
        c.widgetsIniciaisAutomaticos = true;
    };
    struct Caso {
        const char* nome;
        Mudanca antes;
        Json ajustes;
        Mudanca esperado;  // from the held record
        const char* barra_windows;
    };
    const Caso casos[] = {
        {"só a barra do Windows", inicio, Json{{"barraWindows", "auto"}},
         [](Configuracao& c) {
             c.barraWindows = ModoBarraWindows::Auto;
             c.consentimentoRespondido = true;
         },
         "auto"},
        {"posição, tamanho e cidade", inicio,
         Json{{"posicao", "base"}, {"tamanho", "grande"}, {"cidade", Json{{"nome", "Lisboa"}, {"pais", "PT"}}}},
         [](Configuracao& c) {
             c.posicao = PosicaoBarra::Base;
             c.tamanho = TamanhoBarra::Grande;
             c.cidade = cidade_padrao();
             c.cidade.nome = "Lisboa";
             c.cidade.pais = "PT";
             c.cidade.uf = "";
         },
         "manter"},
        {"concluir com sugestão", inicio, Json{{"concluir", true}, {"widgetsSugeridos", Json(sugeridos)}},
         [&](Configuracao& c) {
             c.widgets = sugeridos;
             c.widgetsIniciaisAutomaticos = false;
             c.boasVindasConcluida = true;
         },
         "manter"},
        {"sugestão sem concluir é ignorada", inicio, Json{{"widgetsSugeridos", Json(sugeridos)}}, [](Configuracao&) {},
         "manter"},
        {"sugestão com widgets já escolhidos é ignorada",
         [&](Configuracao& c) {
             inicio(c);
             c.widgetsIniciaisAutomaticos = false;
             c.widgets = {"notas"};
         },
         Json{{"concluir", true}, {"widgetsSugeridos", Json(sugeridos)}},
         [](Configuracao& c) { c.boasVindasConcluida = true; }, "manter"},
        {"já concluída: nada se aplica", [](Configuracao& c) { c = config_base(); },
         Json{{"barraWindows", "oculta"}, {"posicao", "base"}, {"concluir", true}}, [](Configuracao&) {}, "auto"},
        {"sem boasVindasConcluida, decide o consentimento",
         [](Configuracao& c) {
             c = config_base();
             c.boasVindasConcluida = std::nullopt;
         },
         Json{{"tamanho", "grande"}}, [](Configuracao&) {}, "auto"},
        {"consentimento e concluir juntos", inicio, Json{{"barraWindows", "oculta"}, {"concluir", true}},
         [](Configuracao& c) {
             c.barraWindows = ModoBarraWindows::Oculta;
             c.consentimentoRespondido = true;
             c.widgetsIniciaisAutomaticos = false;
             c.boasVindasConcluida = true;
         },
         "oculta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        g->reiniciar();
        Configuracao antes;
        c.antes(antes);
        definir(antes);
        Configuracao esperado = antes;
        c.esperado(esperado);

        auto r = chamar("salvar_boas_vindas", Json{{"ajustes", c.ajustes}});
        EXPECT_EQ(r.tipo, "ok") << r.valor;
        EXPECT_EQ(atual(), esperado);
        // Saved and announced every time, also when nothing changed.
        ASSERT_EQ(g->gravados.size(), 1u);
        ASSERT_EQ(g->eventos_config.size(), 1u);
        EXPECT_EQ(tem_largura(g->eventos_config[0]), esperado.widgetsIniciaisAutomaticos);
        const auto efeitos = g->tomar_efeitos();
        EXPECT_NE(std::find(efeitos.begin(), efeitos.end(), std::string("barra-windows ") + c.barra_windows),
                  efeitos.end());
    }

    auto r = chamar("salvar_boas_vindas", Json{{"ajustes", Json{{"concluir", nullptr}}}});
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor.get<std::string>().rfind("invalid args `ajustes` for command `salvar_boas_vindas`: ", 0), 0u);
}

TEST_F(ComandosNucleo, MesclarOpcoesDeWidget) {
    struct Caso {
        const char* nome;
        std::optional<const char*> entrada;  // the widget's options before, as JSON text
        const char* mudancas;
        const char* esperado;
    };
    const Caso casos[] = {
        {"sem entrada, valor nulo", std::nullopt, R"({"cor":null})", R"({"cor":null})"},
        {"entrada numérica é trocada", "5", R"({"a":1})", R"({"a":1})"},
        {"entrada nula é trocada", "null", R"({"a":1})", R"({"a":1})"},
        {"entrada lista é trocada", "[1,2]", R"({"a":1})", R"({"a":1})"},
        {"chave existente mantém o lugar", R"({"z":1,"m":2,"a":3})", R"({"b":9,"m":"novo"})",
         R"({"z":1,"m":"novo","a":3,"b":9})"},
        {"nenhuma chave some", R"({"x":true})", R"({})", R"({"x":true})"},
        {"mudanças em ordem", R"({})", R"({"b":1,"a":2})", R"({"b":1,"a":2})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        g->reiniciar();
        Configuracao antes = config_base();
        antes.opcoesWidgets["agenda"] = Json{{"k", 1}};
        if (c.entrada) antes.opcoesWidgets["clima"] = Json::parse(*c.entrada);
        definir(antes);
        auto r = chamar("salvar_opcoes_widget", Json{{"widget", "clima"}, {"mudancas", Json::parse(c.mudancas)}});
        EXPECT_EQ(r.tipo, "ok");
        const auto depois = atual();
        EXPECT_EQ(json_compacto(depois.opcoesWidgets.at("clima")), c.esperado);
        EXPECT_EQ(depois.opcoesWidgets.at("agenda"), (Json{{"k", 1}}));
        // Only the save and the event: no taskbar mode, no posts, no tray.
        EXPECT_EQ(g->tomar_efeitos(), (Lista{"gravar", "evento config"}));
    }

    // A failed save changes nothing and sends nothing.
    g->reiniciar();
    g->falha_gravar = "somente leitura";
    const auto antes = atual();
    auto r = chamar("salvar_opcoes_widget", Json{{"widget", "clima"}, {"mudancas", Json{{"novo", 1}}}});
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, "somente leitura");
    EXPECT_EQ(atual(), antes);
    EXPECT_TRUE(g->eventos_config.empty());

    r = chamar("salvar_opcoes_widget", Json{{"widget", "clima"}, {"mudancas", Json::array()}});
    EXPECT_EQ(r.valor,
              "invalid args `mudancas` for command `salvar_opcoes_widget`: invalid type: sequence, expected a map");
}

TEST_F(ComandosNucleo, WidgetEmUso) {
    Configuracao c = config_base();
    c.widgets = {"relogio", "clima"};
    definir(c);
    struct Caso {
        const char* widget;
        std::optional<std::string> painel;
        bool em_uso;
    };
    const Caso casos[] = {
        {"clima", std::nullopt, true},          {"clim", std::nullopt, false},
        {"midia", std::nullopt, false},         {"midia", "midia", true},
        {"midia", "opcoes-widget-midia", true}, {"midia", "opcoes-widget-clima", false},
        {"midia", "barra-menu-midia", false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.widget) + " " + k.painel.value_or("-"));
        g->painel_aberto = k.painel;
        EXPECT_EQ(widget_em_uso(ctx, k.widget), k.em_uso);
    }
    // A poisoned configuration lock only leaves the panel to decide.
    estado->travar().envenenar();
    g->painel_aberto = std::nullopt;
    EXPECT_FALSE(widget_em_uso(ctx, "clima"));
    g->painel_aberto = "clima";
    EXPECT_TRUE(widget_em_uso(ctx, "clima"));
}
