#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "aplicacao/comandos_config.hpp"
#include "aplicacao/fixture_comandos.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo;
using namespace trelvo::aplicacao;
using trelvo::aplicacao::teste::ComandosNucleo;
using trelvo::aplicacao::teste::config_base;

namespace {

using Mudanca = std::function<void(nucleo::Configuracao&)>;
using Roteiro = std::function<void(trelvo::aplicacao::teste::Gravador&)>;
using Lista = std::vector<std::string>;

bool tem_largura(const nucleo::Json& j) { return j.contains("larguraMonitorBoasVindas"); }

}  // namespace

TEST_F(ComandosNucleo, SalvarConfigAplicaAsDiferencasEmOrdem) {
    struct Caso {
        const char* nome;
        Mudanca antes;          // the held record
        Mudanca novo;           // the record sent, from the held one
        Roteiro roteiro;        // scripted failures
        Lista efeitos;          // up to the reply
        Lista postados;         // what the event loop then runs
        nucleo::Json resposta;  // null, or the error text
        bool novo_em_vigor;
    };
    const Mudanca nada = [](nucleo::Configuracao&) {};
    const Roteiro normal = [](aplicacao::teste::Gravador&) {};
    const Caso casos[] = {
        {"só o tema",
         nada,
         [](nucleo::Configuracao& c) { c.tema = nucleo::Tema::Escuro; },
         normal,
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"ganha tempo-de-tela",
         nada,
         [](nucleo::Configuracao& c) { c.widgets.push_back("tempo-de-tela"); },
         normal,
         {"gravar", "tempo-de-tela on", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"perde tempo-de-tela",
         [](nucleo::Configuracao& c) {
             c.widgets = {"relogio", "tempo-de-tela"};
         },
         [](nucleo::Configuracao& c) { c.widgets = {"relogio"}; },
         normal,
         {"gravar", "tempo-de-tela off", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"mantém tempo-de-tela",
         [](nucleo::Configuracao& c) { c.widgets = {"tempo-de-tela"}; },
         [](nucleo::Configuracao& c) {
             c.widgets = {"tempo-de-tela", "clima"};
         },
         normal,
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"idioma",
         nada,
         [](nucleo::Configuracao& c) { c.idioma = nucleo::IdiomaConfig::En; },
         normal,
         {"gravar", "idioma", "bandeja", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"modo de esconder, bandeja falha",
         nada,
         [](nucleo::Configuracao& c) { c.esconderModo = nucleo::ModoEsconder::Sempre; },
         [](aplicacao::teste::Gravador& g) { g.falha_bandeja = "sem bandeja"; },
         {"gravar", "bandeja", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"sem consentimento",
         nada,
         [](nucleo::Configuracao& c) {
             c.consentimentoRespondido = false;
             c.barraWindows = nucleo::ModoBarraWindows::Oculta;
         },
         normal,
         {"gravar", "barra-windows manter", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"tamanho grande",
         nada,
         [](nucleo::Configuracao& c) { c.tamanho = nucleo::TamanhoBarra::Grande; },
         normal,
         {"gravar", "barra-windows auto", "postar", "postar", "evento config"},
         {"vidro true", "altura 64"},
         nullptr,
         true},
        {"posição base e tamanho pequeno",
         nada,
         [](nucleo::Configuracao& c) {
             c.posicao = nucleo::PosicaoBarra::Base;
             c.tamanho = nucleo::TamanhoBarra::Pequena;
         },
         normal,
         {"gravar", "barra-windows auto", "postar", "postar", "postar", "evento config"},
         {"vidro true", "posicao base", "altura 44"},
         nullptr,
         true},
        {"vidro desligado",
         nada,
         [](nucleo::Configuracao& c) { c.vidro = false; },
         normal,
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro false"},
         nullptr,
         true},
        {"transparência do sistema desligada",
         nada,
         nada,
         [](aplicacao::teste::Gravador& g) { g.transparencia = false; },
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro false"},
         nullptr,
         true},
        {"transparência ilegível conta como ligada",
         nada,
         nada,
         [](aplicacao::teste::Gravador& g) { g.transparencia = std::nullopt; },
         {"gravar", "barra-windows auto", "postar", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        {"laço recusa os posts",
         nada,
         [](nucleo::Configuracao& c) { c.tamanho = nucleo::TamanhoBarra::Grande; },
         [](aplicacao::teste::Gravador& g) { g.recusar_posts = true; },
         {"gravar", "barra-windows auto", "postar recusado", "postar recusado", "evento config"},
         {},
         nullptr,
         true},
        {"iniciar com o Windows",
         nada,
         [](nucleo::Configuracao& c) { c.iniciarComWindows = true; },
         normal,
         {"gravar", "barra-windows auto", "postar", "inicio true", "evento config"},
         {"vidro true"},
         nullptr,
         true},
        // The record is saved and in force, so the windows still hear of it.
        {"início com o Windows falha",
         nada,
         [](nucleo::Configuracao& c) { c.iniciarComWindows = true; },
         [](aplicacao::teste::Gravador& g) { g.falha_inicio = "sem acesso ao registro"; },
         {"gravar", "barra-windows auto", "postar", "inicio true", "evento config"},
         {"vidro true"},
         "sem acesso ao registro",
         true},
        {"gravação falha",
         nada,
         [](nucleo::Configuracao& c) { c.tamanho = nucleo::TamanhoBarra::Grande; },
         [](aplicacao::teste::Gravador& g) { g.falha_gravar = nucleo::erro("disco cheio"); },
         {"gravar"},
         {},
         "disco cheio",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        g->reiniciar();
        nucleo::Configuracao antes = config_base();
        c.antes(antes);
        definir(antes);
        nucleo::Configuracao novo = antes;
        c.novo(novo);
        c.roteiro(*g);

        auto r = chamar("salvar_config", nucleo::Json{{"config", nucleo::Json(novo)}});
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
            EXPECT_EQ(g->eventos_config[0], nucleo::Json(novo));
        } else {
            EXPECT_TRUE(g->eventos_config.empty());
        }
    }
}

// A refused write reaches the page with its kind, whichever command saved: the
// page shows a record too large for the settings file by the kind alone.
TEST_F(ComandosNucleo, GravacaoRecusadaChegaComSeuTipo) {
    nucleo::Configuracao novo = config_base();
    novo.tamanho = nucleo::TamanhoBarra::Grande;
    const std::pair<const char*, nucleo::Json> chamadas[] = {
        {"salvar_config", nucleo::Json{{"config", nucleo::Json(novo)}}},
        {"salvar_widgets", nucleo::Json{{"widgets", nucleo::Json::array({"relogio"})}}},
        {"salvar_boas_vindas", nucleo::Json{{"ajustes", nucleo::Json::object()}}},
        {"salvar_opcoes_widget", nucleo::Json{{"widget", "notas"}, {"mudancas", nucleo::Json{{"texto", "x"}}}}},
    };
    for (const auto& [nome, args] : chamadas) {
        SCOPED_TRACE(nome);
        g->reiniciar();
        g->falha_gravar = nucleo::erro("grande demais", nucleo::TipoDeErro::limite);
        auto r = chamar(nome, args);
        EXPECT_EQ(r.tipo, "erro");
        EXPECT_EQ(r.valor, "grande demais");
        EXPECT_EQ(r.tipo_do_erro, nucleo::TipoDeErro::limite);
        EXPECT_EQ(atual(), config_base());
    }
}

// A failing effect after the record is in force is logged; the save still
// completes and every window hears of it.
TEST_F(ComandosNucleo, EfeitoQueFalhaNaoInterrompeAGravacao) {
    g->lancar_na_barra_windows = true;
    nucleo::Configuracao novo = config_base();
    novo.tamanho = nucleo::TamanhoBarra::Pequena;
    auto r = chamar("salvar_config", nucleo::Json{{"config", nucleo::Json(novo)}});
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_EQ(g->tomar_efeitos(), (Lista{"gravar", "barra-windows auto", "postar", "postar", "evento config"}));
    EXPECT_EQ(atual(), novo);
}

// The settings page asks whether the taskbar modes have anything to act on.
TEST_F(ComandosNucleo, BarraWindowsPresenteRespondeOQueABarraDiz) {
    for (bool presente : {true, false}) {
        g->barra_windows_presente_ = presente;
        auto r = chamar("barra_windows_presente", nucleo::Json::object());
        EXPECT_EQ(r.tipo, "ok");
        EXPECT_EQ(r.valor, nucleo::Json(presente));
    }
}

// What the session keeps out of the settings' reach reaches the page as its record, null for nothing.
TEST_F(ComandosNucleo, LimitesDaSessaoRespondemOQueABarraDiz) {
    auto r = chamar("limites_da_sessao", nucleo::Json::object());
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_EQ(r.valor.dump(), R"({"outrosPaineis":null,"inicioComASessao":null,"reservaDaBorda":null})");
    g->limites = {"sway", "exec /usr/bin/trelvo", std::nullopt};
    r = chamar("limites_da_sessao", nucleo::Json::object());
    EXPECT_EQ(r.valor.dump(),
              R"({"outrosPaineis":"sway","inicioComASessao":"exec /usr/bin/trelvo","reservaDaBorda":null})");
    g->limites = {"wayland", std::nullopt, "compositor"};
    r = chamar("limites_da_sessao", nucleo::Json::object());
    EXPECT_EQ(r.valor.dump(), R"({"outrosPaineis":"wayland","inicioComASessao":null,"reservaDaBorda":"compositor"})");
}

// The look for other panels walks the display's windows and may wait for a
// window manager: the caller (the page's thread) is never held by it.
TEST_F(ComandosNucleo, BarraWindowsPresenteNaoPrendeQuemPergunta) {
    std::promise<void> soltar;
    std::shared_future<void> solto = soltar.get_future().share();
    g->ao_procurar_barra = [solto] { solto.wait(); };
    auto r = std::make_shared<nucleo::teste::RespostaGravada>();
    std::promise<void> voltou;
    std::future<void> volta = voltou.get_future();
    trelvo::nucleo::Trabalhador chamador("chamador", "teste");
    ASSERT_TRUE(chamador.iniciar([&] {
        nucleo::atender_chamada(d, nucleo::ChamadaDespacho{"barra_windows_presente", nucleo::Json::object(),
                                                           nucleo::JanelaChamadora{"config", 9}, r});
        voltou.set_value();
    }));
    // A generous bound: the call only hands the work over.
    EXPECT_EQ(volta.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "quem perguntou ficou preso enquanto se procuravam os painéis";
    soltar.set_value();
    chamador.parar();
    ASSERT_TRUE(r->esperar());
    EXPECT_EQ(r->unico().valor, nucleo::Json(true));
}

TEST_F(ComandosNucleo, RegistroRecebidoComDefeitoNaoMudaNada) {
    auto r = chamar("salvar_config", nucleo::Json{{"config", nucleo::Json{{"tema", "Sistema"}}}});
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor.get<std::string>().rfind("invalid args `config` for command `salvar_config`: ", 0), 0u)
        << r.valor;
    EXPECT_TRUE(g->tomar_efeitos().empty());
    EXPECT_EQ(atual(), config_base());

    // A record without the welcome fields is normalised before it is saved.
    auto ok = chamar("salvar_config", nucleo::Json{{"config", nucleo::Json::object()}});
    EXPECT_EQ(ok.tipo, "ok");
    EXPECT_EQ(atual().boasVindasConcluida, std::optional<bool>(false));
    EXPECT_TRUE(atual().widgetsIniciaisAutomaticos);
}

TEST_F(ComandosNucleo, TravaEnvenenadaRecusaTodaGravacao) {
    estado->travar().envenenar();
    const std::pair<const char*, nucleo::Json> chamadas[] = {
        {"salvar_config", nucleo::Json{{"config", nucleo::Json(config_base())}}},
        {"salvar_widgets", nucleo::Json{{"widgets", nucleo::Json::array()}}},
        {"salvar_boas_vindas", nucleo::Json{{"ajustes", nucleo::Json::object()}}},
        {"salvar_opcoes_widget", nucleo::Json{{"widget", "clima"}, {"mudancas", nucleo::Json::object()}}},
    };
    for (const auto& [nome, args] : chamadas) {
        SCOPED_TRACE(nome);
        auto r = chamar(nome, args);
        EXPECT_EQ(r.tipo, "erro");
        EXPECT_EQ(r.valor, "poisoned lock: another task failed inside");
    }
    EXPECT_TRUE(g->tomar_efeitos().empty());
    EXPECT_FALSE(mesclar_opcoes_widget(ctx, "clima", nucleo::Json::object()).ok());

    // Reading still answers, with the default record.
    nucleo::Configuracao padrao = nucleo::config_padrao();
    auto r = chamar("ler_config", nucleo::Json::object());
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_EQ(r.valor, nucleo::Json(padrao));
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
        nucleo::Configuracao base = config_base();
        base.widgetsIniciaisAutomaticos = c.automaticos;
        base.larguraMonitorBoasVindas = 999.0;  // never held for real; must not leak out
        definir(base);
        g->largura = c.largura;
        auto lida = chamar("ler_config", nucleo::Json::object()).valor;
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
    nucleo::Configuracao base = config_base();
    base.widgetsIniciaisAutomaticos = true;
    definir(base);
    auto r = chamar("salvar_widgets", nucleo::Json{{"widgets", nucleo::Json::array({"clima", "x", "clima"})}});
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_EQ(atual().widgets, (Lista{"clima", "x", "clima"}));
    EXPECT_FALSE(atual().widgetsIniciaisAutomaticos);
    r = chamar("salvar_widgets", nucleo::Json{{"widgets", nucleo::Json::array()}});
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_TRUE(atual().widgets.empty());
    EXPECT_EQ(g->eventos_config.size(), 2u);
    EXPECT_FALSE(tem_largura(g->eventos_config.back()));
}

TEST_F(ComandosNucleo, RegrasDeSalvarBoasVindas) {
    const Lista sugeridos{"relogio", "clima"};
    // A first start: nothing answered yet, the automatic widget list in force.
    const Mudanca inicio = [](nucleo::Configuracao& c) {
        c = nucleo::config_padrao();
        c.widgetsIniciaisAutomaticos = true;
    };
    struct Caso {
        const char* nome;
        Mudanca antes;
        nucleo::Json ajustes;
        Mudanca esperado;  // from the held record
        const char* barra_windows;
    };
    const Caso casos[] = {
        {"só a barra do Windows", inicio, nucleo::Json{{"barraWindows", "auto"}},
         [](nucleo::Configuracao& c) {
             c.barraWindows = nucleo::ModoBarraWindows::Auto;
             c.consentimentoRespondido = true;
         },
         "auto"},
        {"posição, tamanho e cidade", inicio,
         nucleo::Json{
             {"posicao", "base"}, {"tamanho", "grande"}, {"cidade", nucleo::Json{{"nome", "Lisboa"}, {"pais", "PT"}}}},
         [](nucleo::Configuracao& c) {
             c.posicao = nucleo::PosicaoBarra::Base;
             c.tamanho = nucleo::TamanhoBarra::Grande;
             c.cidade = nucleo::cidade_padrao();
             c.cidade.nome = "Lisboa";
             c.cidade.pais = "PT";
             c.cidade.uf = "";
         },
         "manter"},
        {"concluir com sugestão", inicio,
         nucleo::Json{{"concluir", true}, {"widgetsSugeridos", nucleo::Json(sugeridos)}},
         [&](nucleo::Configuracao& c) {
             c.widgets = sugeridos;
             c.widgetsIniciaisAutomaticos = false;
             c.boasVindasConcluida = true;
         },
         "manter"},
        {"sugestão sem concluir é ignorada", inicio, nucleo::Json{{"widgetsSugeridos", nucleo::Json(sugeridos)}},
         [](nucleo::Configuracao&) {}, "manter"},
        {"sugestão com widgets já escolhidos é ignorada",
         [&](nucleo::Configuracao& c) {
             inicio(c);
             c.widgetsIniciaisAutomaticos = false;
             c.widgets = {"notas"};
         },
         nucleo::Json{{"concluir", true}, {"widgetsSugeridos", nucleo::Json(sugeridos)}},
         [](nucleo::Configuracao& c) { c.boasVindasConcluida = true; }, "manter"},
        {"já concluída: nada se aplica", [](nucleo::Configuracao& c) { c = config_base(); },
         nucleo::Json{{"barraWindows", "oculta"}, {"posicao", "base"}, {"concluir", true}},
         [](nucleo::Configuracao&) {}, "auto"},
        {"sem boasVindasConcluida, decide o consentimento",
         [](nucleo::Configuracao& c) {
             c = config_base();
             c.boasVindasConcluida = std::nullopt;
         },
         nucleo::Json{{"tamanho", "grande"}}, [](nucleo::Configuracao&) {}, "auto"},
        {"consentimento e concluir juntos", inicio, nucleo::Json{{"barraWindows", "oculta"}, {"concluir", true}},
         [](nucleo::Configuracao& c) {
             c.barraWindows = nucleo::ModoBarraWindows::Oculta;
             c.consentimentoRespondido = true;
             c.widgetsIniciaisAutomaticos = false;
             c.boasVindasConcluida = true;
         },
         "oculta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        g->reiniciar();
        nucleo::Configuracao antes;
        c.antes(antes);
        definir(antes);
        nucleo::Configuracao esperado = antes;
        c.esperado(esperado);

        auto r = chamar("salvar_boas_vindas", nucleo::Json{{"ajustes", c.ajustes}});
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

    auto r = chamar("salvar_boas_vindas", nucleo::Json{{"ajustes", nucleo::Json{{"concluir", nullptr}}}});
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
        nucleo::Configuracao antes = config_base();
        antes.opcoesWidgets["agenda"] = nucleo::Json{{"k", 1}};
        if (c.entrada) antes.opcoesWidgets["clima"] = nucleo::Json::parse(*c.entrada);
        definir(antes);
        auto r = chamar("salvar_opcoes_widget",
                        nucleo::Json{{"widget", "clima"}, {"mudancas", nucleo::Json::parse(c.mudancas)}});
        EXPECT_EQ(r.tipo, "ok");
        const auto depois = atual();
        EXPECT_EQ(nucleo::json_compacto(depois.opcoesWidgets.at("clima")), c.esperado);
        EXPECT_EQ(depois.opcoesWidgets.at("agenda"), (nucleo::Json{{"k", 1}}));
        // Only the save and the event: no taskbar mode, no posts, no tray.
        EXPECT_EQ(g->tomar_efeitos(), (Lista{"gravar", "evento config"}));
    }

    // A failed save changes nothing and sends nothing.
    g->reiniciar();
    g->falha_gravar = nucleo::erro("somente leitura");
    const auto antes = atual();
    auto r = chamar("salvar_opcoes_widget", nucleo::Json{{"widget", "clima"}, {"mudancas", nucleo::Json{{"novo", 1}}}});
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, "somente leitura");
    EXPECT_EQ(atual(), antes);
    EXPECT_TRUE(g->eventos_config.empty());

    r = chamar("salvar_opcoes_widget", nucleo::Json{{"widget", "clima"}, {"mudancas", nucleo::Json::array()}});
    EXPECT_EQ(r.valor,
              "invalid args `mudancas` for command `salvar_opcoes_widget`: invalid type: sequence, expected a map");
}

TEST_F(ComandosNucleo, WidgetEmUso) {
    nucleo::Configuracao c = config_base();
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
