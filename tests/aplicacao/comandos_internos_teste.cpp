#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "aplicacao/fixture_comandos.hpp"
#include "ferramentas/apoio.hpp"
#include "nucleo/despacho/tabela.hpp"
#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo;
using namespace trelvo::aplicacao;
using plataforma::JanelasAtalhoFalsas;
using trelvo::aplicacao::teste::ComandosNucleo;

namespace {

using Janela = JanelasAtalhoFalsas::Janela;
using Lista = std::vector<std::string>;

// Window 20 of app A in front, window 10 of app A behind it, window 30 of
// another app further down; this program is process 7.
void tres_janelas(JanelasAtalhoFalsas& w) {
    w.janelas = {Janela{.id = 20, .processo = 100, .nova = {true, 42}},
                 Janela{.id = 10, .processo = 100, .nova = {true, 42}}, Janela{.id = 30, .processo = 300}};
    w.frente = 20;
    w.shell = 99;
}

// The program log's lines of one origin, once at least `n` are there (or 20 s passed).
std::vector<nucleo::Json> linhas_do_log(const std::filesystem::path& pasta, const std::string& origem, std::size_t n) {
    std::vector<nucleo::Json> escritas;
    (void)::teste::esperar_ate(
        [&] {
            escritas.clear();
            std::ifstream f(pasta / "trelvo.log");
            for (std::string linha; std::getline(f, linha);) {
                auto j = nucleo::Json::parse(linha, nullptr, false);
                if (!j.is_discarded() && j.value("origem", "") == origem) escritas.push_back(j);
            }
            return escritas.size() >= n;
        },
        std::chrono::seconds(20));
    return escritas;
}

}  // namespace

TEST_F(ComandosNucleo, AgirPorAtalhoCenarios) {
    struct Caso {
        const char* nome;
        std::function<void(JanelasAtalhoFalsas&)> montar;
        const char* args;
        const char* resposta;  // the exact reply
        Lista operacoes;       // what was asked of the windows
        bool painel_fechado;
    };
    const auto nada = [](JanelasAtalhoFalsas& w) { tres_janelas(w); };
    const Caso casos[] = {
        {"sem janelas e sem fixado",
         nada,
         R"({"ids":[],"fixado":null,"nova":false})",
         R"({"acao":"sem_janela","hwnd":null,"antes":{"frente":20,"ativa":null,"minimizada":null},
             "depois":{"frente":20,"ativa":null,"minimizada":null},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":false})",
         {},
         false},
        {"fixado conhecido",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.fixados["C:\\a.lnk"] = {true, 42};
         },
         R"({"ids":[],"fixado":"C:\\a.lnk","nova":false})",
         R"({"acao":"abrir_fixado","hwnd":null,"antes":{"frente":20,"ativa":null,"minimizada":null},
             "depois":{"frente":20,"ativa":null,"minimizada":null},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":42,"focoAposMinimizar":[],"ok":true})",
         {"fixado C:\\a.lnk"},
         false},
        {"fixado desconhecido",
         nada,
         R"({"ids":[],"fixado":"C:\\x.lnk","nova":false})",
         R"({"acao":"abrir_fixado","hwnd":null,"antes":{"frente":20,"ativa":null,"minimizada":null},
             "depois":{"frente":20,"ativa":null,"minimizada":null},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":false})",
         {"fixado C:\\x.lnk"},
         false},
        {"fixado cujo lançamento falha",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.fixados["C:\\a.lnk"] = {true, 2};
         },
         R"({"ids":[],"fixado":"C:\\a.lnk","nova":true})",
         R"({"acao":"abrir_fixado","hwnd":null,"antes":{"frente":20,"ativa":null,"minimizada":null},
             "depois":{"frente":20,"ativa":null,"minimizada":null},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":2,"focoAposMinimizar":[],"ok":false})",
         {"fixado C:\\a.lnk"},
         false},
        {"a segunda janela está na frente: é minimizada",
         nada,
         R"({"ids":[10,20],"fixado":null,"nova":false})",
         R"({"acao":"minimizar","hwnd":20,"antes":{"frente":20,"ativa":true,"minimizada":false},
             "depois":{"frente":10,"ativa":false,"minimizada":true},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[[10,true]],
             "ok":true})",
         {"minimizar 20", "frente 10 ok"},
         false},
        {"nova janela usa a primeira válida e fecha o painel",
         nada,
         R"({"ids":[10,20],"fixado":"C:\\a.lnk","nova":true})",
         R"({"acao":"nova_janela","hwnd":10,"antes":{"frente":20,"ativa":false,"minimizada":false},
             "depois":{"frente":20,"ativa":false,"minimizada":false},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":42,"focoAposMinimizar":[],"ok":true})",
         {"nova 10"},
         true},
        {"a única janela está na frente mas minimizada: é ativada",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.achar(20)->minimizada = true;
             w.teclas = 1;
         },
         R"({"ids":[20],"fixado":null,"nova":false})",
         R"({"acao":"ativar","hwnd":20,"antes":{"frente":20,"ativa":true,"minimizada":true},
             "depois":{"frente":20,"ativa":true,"minimizada":false},"winAntesAtivacao":1,
             "setForegroundWindow":true,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":true})",
         {"restaurar 20", "frente 20 ok"},
         false},
        {"janela atrás é trazida à frente",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.frente = 30;
             w.teclas = 3;
         },
         R"({"ids":[10,20],"fixado":null,"nova":false})",
         R"({"acao":"ativar","hwnd":10,"antes":{"frente":30,"ativa":false,"minimizada":false},
             "depois":{"frente":10,"ativa":true,"minimizada":false},"winAntesAtivacao":3,
             "setForegroundWindow":true,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":true})",
         {"frente 10 ok"},
         false},
        {"frente recusada uma vez: segunda tentativa lembrada",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.frente = 30;
             w.achar(10)->recusas_de_frente = 1;
         },
         R"({"ids":[10],"fixado":null,"nova":false})",
         R"({"acao":"ativar","hwnd":10,"antes":{"frente":30,"ativa":false,"minimizada":false},
             "depois":{"frente":10,"ativa":true,"minimizada":false},"winAntesAtivacao":0,
             "setForegroundWindow":false,"focarJanela":true,"shellExecute":null,"focoAposMinimizar":[],"ok":true})",
         {"frente 10 recusada", "frente 10 ok", "lembrar 10"},
         false},
        {"frente recusada sempre",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.frente = 30;
             w.achar(10)->recusas_de_frente = 5;
         },
         R"({"ids":[10],"fixado":null,"nova":false})",
         R"({"acao":"ativar","hwnd":10,"antes":{"frente":30,"ativa":false,"minimizada":false},
             "depois":{"frente":30,"ativa":false,"minimizada":false},"winAntesAtivacao":0,
             "setForegroundWindow":false,"focarJanela":false,"shellExecute":null,"focoAposMinimizar":[],
             "ok":false})",
         {"frente 10 recusada", "frente 10 recusada", "lembrar 10"},
         false},
        {"nenhuma outra janela alternável: tenta a área de trabalho uma vez",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.achar(10)->alternavel = false;
             w.achar(30)->alternavel = false;
         },
         R"({"ids":[20],"fixado":null,"nova":false})",
         R"({"acao":"minimizar","hwnd":20,"antes":{"frente":20,"ativa":true,"minimizada":false},
             "depois":{"frente":99,"ativa":false,"minimizada":true},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[[99,true]],
             "ok":true})",
         {"minimizar 20", "frente 99 ok"},
         false},
        {"outro programa já tomou a frente: ninguém é chamado",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.frente_apos_minimizar = 30;
         },
         R"({"ids":[20],"fixado":null,"nova":false})",
         R"({"acao":"minimizar","hwnd":20,"antes":{"frente":20,"ativa":true,"minimizada":false},
             "depois":{"frente":30,"ativa":false,"minimizada":true},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":true})",
         {"minimizar 20"},
         false},
        {"sucessora recusa: a área de trabalho é a seguinte",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.achar(10)->recusas_de_frente = 1;
         },
         R"({"ids":[20],"fixado":null,"nova":false})",
         R"({"acao":"minimizar","hwnd":20,"antes":{"frente":20,"ativa":true,"minimizada":false},
             "depois":{"frente":99,"ativa":false,"minimizada":true},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,
             "focoAposMinimizar":[[10,false],[99,true]],"ok":true})",
         {"minimizar 20", "frente 10 recusada", "frente 99 ok"},
         false},
        {"minimizar recusado",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.recusar_minimizar = true;
         },
         R"({"ids":[20],"fixado":null,"nova":false})",
         R"({"acao":"minimizar","hwnd":20,"antes":{"frente":20,"ativa":true,"minimizada":false},
             "depois":{"frente":20,"ativa":true,"minimizada":false},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":false})",
         {"minimizar 20"},
         false},
        {"ids fora da lista de janelas",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.achar(10)->listada = false;
         },
         R"({"ids":[10,77],"fixado":"C:\\a.lnk","nova":false})",
         R"({"acao":"sem_janela","hwnd":null,"antes":{"frente":20,"ativa":null,"minimizada":null},
             "depois":{"frente":20,"ativa":null,"minimizada":null},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":false})",
         {},
         false},
        {"janela some entre a escolha e a ação",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.some_apos_verificacoes[10] = 1;
         },
         R"({"ids":[10],"fixado":null,"nova":false})",
         R"({"acao":"sem_janela","hwnd":10,"antes":{"frente":20,"ativa":null,"minimizada":null},
             "depois":{"frente":20,"ativa":null,"minimizada":null},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":false})",
         {},
         false},
        {"nova janela de um alvo que acabou de fechar: a janela nova abre assim mesmo",
         [](JanelasAtalhoFalsas& w) {
             tres_janelas(w);
             w.some_apos_verificacoes[10] = 1;
         },
         R"({"ids":[10],"fixado":null,"nova":true})",
         R"({"acao":"nova_janela","hwnd":10,"antes":{"frente":20,"ativa":null,"minimizada":null},
             "depois":{"frente":20,"ativa":null,"minimizada":null},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":42,"focoAposMinimizar":[],"ok":true})",
         {"nova 10"},
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        g->reiniciar();
        *janelas = JanelasAtalhoFalsas{};
        c.montar(*janelas);
        auto r = chamar("agir_por_atalho", nucleo::Json::parse(c.args), "main");
        ASSERT_EQ(r.tipo, "ok") << r.valor;
        EXPECT_EQ(nucleo::json_compacto(r.valor), nucleo::json_compacto(nucleo::Json::parse(c.resposta)));
        EXPECT_EQ(janelas->operacoes, c.operacoes);
        EXPECT_EQ(g->tomar_efeitos(), c.painel_fechado ? Lista{"fechar-painel false"} : Lista{});
    }
}

TEST_F(ComandosNucleo, ComandosSimplesDoDespacho) {
    tres_janelas(*janelas);
    struct Caso {
        const char* nome;
        const char* args;
        const char* rotulo;
        const char* tipo;
        nucleo::Json valor;
        Lista efeitos;    // on the recording fakes, up to the reply
        Lista postados;   // what the event loop then runs
        Lista operacoes;  // asked of the windows
    };
    const Caso casos[] = {
        {"sair", "{}", "config", "ok", nullptr, {"sair 0"}, {}, {}},
        {"nova_janela", R"({"id":10})", "main", "ok", nullptr, {"fechar-painel false"}, {}, {"nova 10"}},
        {"nova_janela", R"({"id":5})", "main", "ok", nullptr, {"fechar-painel false"}, {}, {"nova 5"}},
        {"aplicar_ocultar_barra",
         R"({"oculta":true,"modo":"cobrindo","ocultaSemTeclaWindows":false})",
         "main",
         "ok",
         nullptr,
         {"postar"},
         {"ocultacao true cobrindo"},
         {}},
        {"aplicar_ocultar_barra",
         R"({"oculta":true,"modo":"cobrindo"})",
         "main",
         "erro",
         "invalid args `ocultaSemTeclaWindows` for command `aplicar_ocultar_barra`: command aplicar_ocultar_barra "
         "missing required key ocultaSemTeclaWindows",
         {},
         {},
         {}},
        {"aplicar_ocultar_barra",
         R"({"oculta":false,"modo":"às vezes","ocultaSemTeclaWindows":true})",
         "main",
         "erro",
         "invalid args `modo` for command `aplicar_ocultar_barra`: unknown variant `às vezes`, expected one of "
         "`nunca`, `sempre`, `cobrindo`",
         {},
         {},
         {}},
        {"programar_avisos_agenda", R"({"pedidos":[]})", "config", "erro", "aviso da agenda fora da barra", {}, {}, {}},
        {"programar_avisos_agenda",
         R"({"pedidos":[["k",{"tipo":"pausa"}]]})",
         "main",
         "ok",
         nullptr,
         {"avisos"},
         {},
         {}},
        {"programar_avisos_agenda",
         R"({"pedidos":[{"chave":"k"}]})",
         "main",
         "erro",
         "invalid args `pedidos` for command `programar_avisos_agenda`: missing field `aviso`",
         {},
         {},
         {}},
        // The reminder family's destination check answers false by design; only
        // its argument is checked.
        {"agenda_aviso_destino_teste", R"({"argumento":"x"})", "painel-2", "ok", false, {}, {}, {}},
        {"agenda_aviso_destino_teste",
         R"({"argumento":5})",
         "painel-2",
         "erro",
         "invalid args `argumento` for command `agenda_aviso_destino_teste`: invalid type: integer `5`, expected a "
         "string",
         {},
         {},
         {}},
        {"idioma_windows",
         "{}",
         "main",
         "ok",
         nucleo::Json::parse(R"({"interface":"pt-PT","formato":"en-GB","hora24":true,"segundos":false})"),
         {},
         {},
         {}},
        {"widget_log",
         R"({"widget":"clima","nivel":"aviso"})",
         "main",
         "erro",
         "invalid args `msg` for command `widget_log`: command widget_log missing required key msg",
         {},
         {},
         {}},
    };
    idioma = IdiomaWindows{"pt-PT", "en-GB", true, false};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + c.args);
        g->reiniciar();
        janelas->operacoes.clear();
        auto r = chamar(c.nome, nucleo::Json::parse(c.args), c.rotulo);
        EXPECT_EQ(r.tipo, c.tipo);
        EXPECT_EQ(r.valor, c.valor);
        EXPECT_EQ(g->tomar_efeitos(), c.efeitos);
        g->rodar_postados();
        EXPECT_EQ(g->tomar_efeitos(), c.postados);
        EXPECT_EQ(janelas->operacoes, c.operacoes);
    }
    // The reminder list reaches the worker in its object form.
    g->reiniciar();
    chamar("programar_avisos_agenda", nucleo::Json::parse(R"({"pedidos":[["k",{"tipo":"pausa"}]]})"), "main");
    ASSERT_EQ(g->avisos.size(), 1u);
    EXPECT_EQ(g->avisos[0], nucleo::Json::parse(R"([{"chave":"k","aviso":{"tipo":"pausa"}}])"));
    // The worker's own error text is the reply.
    g->falha_agenda = "sending on a closed channel";
    EXPECT_EQ(chamar("programar_avisos_agenda", nucleo::Json::parse(R"({"pedidos":[]})"), "main").valor,
              "sending on a closed channel");
}

TEST_F(ComandosNucleo, SemCanalDaAgendaOComandoAindaNaoExiste) {
    nucleo::Despachante outro{pool};
    auto sem_agenda = ctx;
    sem_agenda.agenda = nullptr;
    instalar_comandos(outro, sem_agenda);
    auto r = std::make_shared<nucleo::teste::RespostaGravada>();
    nucleo::atender_chamada(
        outro, nucleo::ChamadaDespacho{"programar_avisos_agenda", nucleo::Json{{"pedidos", nucleo::Json::array()}},
                                       nucleo::JanelaChamadora{"main", 1}, r});
    EXPECT_EQ(r->unico().valor, "comando ainda não disponível: programar_avisos_agenda");
}

// The page's log lines leave the calling (main) thread at once, even while the log file is held
// by a slow write, and reach the file afterwards in the order of the calls.
TEST_F(ComandosNucleo, WidgetLogEscreveNoLogForaDaChamadaEEmOrdem) {
    constexpr int kLinhas = 30;
    auto pasta = nucleo::pasta_de_dados();
    ASSERT_TRUE(pasta);
    auto respostas = std::make_shared<nucleo::teste::RespostaGravada>();
    trelvo::nucleo::Trabalhador pagina("pagina", "teste");
    bool responderam = false;
    {
        std::lock_guard trava(nucleo::trava_do_log());
        ASSERT_TRUE(pagina.iniciar([&] {
            for (int i = 0; i < kLinhas; ++i) {
                const std::string msg = i == 0 ? "linha\nquebrada" : "linha " + std::to_string(i);
                nucleo::atender_chamada(
                    d, nucleo::ChamadaDespacho{"widget_log",
                                               nucleo::Json{{"widget", "clima<b>"}, {"nivel", "Aviso"}, {"msg", msg}},
                                               nucleo::JanelaChamadora{"main", 9}, respostas});
            }
        }));
        responderam = respostas->esperar(kLinhas);
    }
    pagina.parar();
    EXPECT_TRUE(responderam) << "the calls waited for the log file";
    for (const auto& r : respostas->itens()) {
        EXPECT_EQ(r.tipo, "ok");
        EXPECT_EQ(r.valor, nullptr);
    }
    const auto escritas = linhas_do_log(*pasta, "widget:climab", kLinhas);
    ASSERT_GE(escritas.size(), static_cast<std::size_t>(kLinhas)) << escritas.size() << " lines written";
    EXPECT_EQ(escritas[0]["nivel"], "info");
    EXPECT_EQ(escritas[0]["msg"], "linha\nquebrada");
    for (int i = 1; i < kLinhas; ++i) EXPECT_EQ(escritas[i]["msg"], "linha " + std::to_string(i)) << i;
}

// A panel's page starts afresh at each opening, so its once-only warning comes
// again; the log keeps the first. Other levels are written every time.
TEST_F(ComandosNucleo, WidgetLogEscreveCadaAvisoUmaVez) {
    auto pasta = nucleo::pasta_de_dados();
    ASSERT_TRUE(pasta);
    auto respostas = std::make_shared<nucleo::teste::RespostaGravada>();
    const struct {
        const char* janela;
        const char* nivel;
        const char* msg;
    } chamadas[] = {
        {"painel-1", "aviso", "volume: servidor de som indisponível"},
        {"painel-2", "aviso", "volume: servidor de som indisponível"},
        {"painel-3", "aviso", "volume: servidor de som indisponível"},
        {"painel-3", "aviso", "volume_saidas: servidor de som indisponível"},
        {"painel-1", "info", "aberto"},
        {"painel-2", "info", "aberto"},
        {"painel-2", "erro", "quebrou"},
        {"painel-3", "erro", "quebrou"},
    };
    for (const auto& c : chamadas)
        nucleo::atender_chamada(
            d, nucleo::ChamadaDespacho{"widget_log",
                                       nucleo::Json{{"widget", "somunico"}, {"nivel", c.nivel}, {"msg", c.msg}},
                                       nucleo::JanelaChamadora{c.janela, 9}, respostas});
    ASSERT_TRUE(respostas->esperar(std::size(chamadas)));
    std::vector<std::string> escritas;
    for (const auto& j : linhas_do_log(*pasta, "widget:somunico", 6))
        escritas.push_back(j.value("nivel", "") + " " + j.value("msg", ""));
    EXPECT_EQ(escritas, (std::vector<std::string>{"aviso volume: servidor de som indisponível",
                                                  "aviso volume_saidas: servidor de som indisponível", "info aberto",
                                                  "info aberto", "erro quebrou", "erro quebrou"}));
}

TEST_F(ComandosNucleo, ComandosDoNucleoInstaladosOsOutrosAindaNao) {
    const Lista esperados{"agenda_aviso_destino_teste",
                          "agir_por_atalho",
                          "aplicar_ocultar_barra",
                          "barra_windows_presente",
                          "idioma_windows",
                          "ler_config",
                          "limites_da_sessao",
                          "nova_janela",
                          "programar_avisos_agenda",
                          "rascunho_opcoes_widget",
                          "sair",
                          "salvar_boas_vindas",
                          "salvar_config",
                          "salvar_opcoes_widget",
                          "salvar_widgets",
                          "widget_log"};
    for (const auto& nome : esperados) EXPECT_TRUE(d.instalado(nome)) << nome;
    EXPECT_EQ(d.sem_manipulador().size(), nucleo::kTotalComandos - esperados.size());
}
