// The dispatcher installed in the headless shell, with the core's real
// configuration writer, end to end from a page call to its reply.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "aplicacao/casca_ponte.hpp"
#include "casca/falsa.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "nucleo/pastas.hpp"

using namespace trelvo;
using namespace trelvo::aplicacao;
using casca::AplicacaoFalsa;
using Valor = casca::RespostaIpc::Valor;

namespace {

struct DespachoNaCasca : ::testing::Test {
    std::shared_ptr<EstadoConfig> estado;
    std::shared_ptr<DespachoDoApp> despacho;
    std::shared_ptr<AplicacaoFalsa> app;

    void SetUp() override {
        nucleo::Configuracao c = nucleo::config_padrao();
        c.widgetsIniciaisAutomaticos = true;
        estado = std::make_shared<EstadoConfig>(c);
        // Effects with empty slots: start with the session is left out here.
        despacho = criar_despacho(estado, std::make_shared<EfeitosConfigDoNucleo>());
        casca::Construcao k;
        for (const char* rotulo : {"main", "config"}) {
            casca::OpcoesJanela o;
            o.rotulo = rotulo;
            k.contexto.janelas.push_back(o);
        }
        k.ao_comando = despacho->manipulador();
        auto criado = AplicacaoFalsa::criar(std::move(k));
        ASSERT_TRUE(criado.ok()) << criado.erro();
        app = *criado;
        despacho->app->ligar(app.get());
        app->janela_falsa("main")->definir_monitor_atual(casca::Monitor{0, 0, 2560, 1440, 2.0});
    }
    void TearDown() override { despacho->app->ligar(nullptr); }

    Valor invocar(const std::string& rotulo, const std::string& comando, nucleo::Json args = nucleo::Json::object()) {
        auto f = app->invocar(rotulo, comando, std::move(args));
        EXPECT_EQ(f.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return f.get();
    }
    std::vector<nucleo::Json> eventos_config() {
        std::vector<nucleo::Json> r;
        for (const auto& e : app->eventos())
            if (e.nome == "config") r.push_back(e.payload);
        return r;
    }
};

}  // namespace

TEST_F(DespachoNaCasca, ChamadasDaPaginaRecebemUmaResposta) {
    auto lida = invocar("main", "ler_config");
    ASSERT_EQ(lida.tipo, Valor::Tipo::json);
    EXPECT_EQ(lida.json["larguraMonitorBoasVindas"], 1280.0);  // 2560 physical pixels at scale 2

    struct Caso {
        const char* comando;
        nucleo::Json args;
        Valor::Tipo tipo;
        nucleo::Json valor;  // JSON reply or error text
    };
    const Caso casos[] = {
        {"nao_existe", nucleo::Json::object(), Valor::Tipo::erro, "Command nao_existe not found"},
        {"Ler_config", nucleo::Json::object(), Valor::Tipo::erro, "Command Ler_config not found"},
        {"bateria", nucleo::Json::object(), Valor::Tipo::erro, "comando ainda não disponível: bateria"},
        {"agenda_aviso_destino_teste", nucleo::Json{{"argumento", "x"}}, Valor::Tipo::json, false},
        {"programar_avisos_agenda", nucleo::Json{{"pedidos", nucleo::Json::array()}}, Valor::Tipo::erro,
         "comando ainda não disponível: programar_avisos_agenda"},
        {"agir_por_atalho", nucleo::Json{{"ids", nucleo::Json::array({5})}, {"fixado", nullptr}, {"nova", false}},
         Valor::Tipo::json,
         nucleo::Json::parse(R"({"acao":"sem_janela","hwnd":null,"antes":{"frente":0,"ativa":null,"minimizada":null},
             "depois":{"frente":0,"ativa":null,"minimizada":null},"winAntesAtivacao":null,
             "setForegroundWindow":null,"focarJanela":null,"shellExecute":null,"focoAposMinimizar":[],"ok":false})")},
        {"aplicar_ocultar_barra", nucleo::Json{{"oculta", true}, {"modo", "sempre"}, {"ocultaSemTeclaWindows", false}},
         Valor::Tipo::json, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando);
        auto v = invocar("main", c.comando, c.args);
        EXPECT_EQ(v.tipo, c.tipo);
        if (c.tipo == Valor::Tipo::erro) EXPECT_EQ(v.erro, c.valor.get<std::string>());
        else EXPECT_EQ(v.json, c.valor);
    }
    app->processar_fila();  // the posted hide-state hook runs on the loop and does nothing yet
}

TEST_F(DespachoNaCasca, AssincronoRespondeDeOutraThread) {
    despacho->despachante->instalar<"discos">([] { return nucleo::RespostaComando(nucleo::Json("pronto")); });
    auto v = invocar("config", "discos");
    EXPECT_EQ(v.tipo, Valor::Tipo::json);
    EXPECT_EQ(v.json, "pronto");
}

TEST_F(DespachoNaCasca, GravarWidgetsEscreveOArquivoEAvisaAsJanelas) {
    auto v = invocar("config", "salvar_widgets", nucleo::Json{{"widgets", nucleo::Json::array({"clima", "relogio"})}});
    ASSERT_EQ(v.tipo, Valor::Tipo::json) << v.erro;
    auto caminho = nucleo::caminho_config();
    ASSERT_TRUE(caminho);
    std::ifstream f(*caminho);
    std::stringstream ss;
    ss << f.rdbuf();
    auto lido = nucleo::config_de_json(ss.str());
    ASSERT_TRUE(lido.ok()) << lido.erro();
    EXPECT_EQ(lido->widgets, (std::vector<std::string>{"clima", "relogio"}));
    auto eventos = eventos_config();
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_FALSE(eventos[0].contains("larguraMonitorBoasVindas"));
    EXPECT_EQ(eventos[0]["widgets"], nucleo::Json::array({"clima", "relogio"}));

    // Start with Windows is not there yet: the record is saved and announced,
    // and the reply says so.
    nucleo::Configuracao c = lido.valor();
    c.iniciarComWindows = true;
    v = invocar("config", "salvar_config", nucleo::Json{{"config", nucleo::Json(c)}});
    EXPECT_EQ(v.tipo, Valor::Tipo::erro);
    EXPECT_EQ(v.erro, "início ao entrar na sessão ainda não disponível");
    EXPECT_TRUE(estado->travar()->iniciarComWindows);
    EXPECT_EQ(eventos_config().size(), 2u);
}

TEST_F(DespachoNaCasca, SairPedeASaidaComZero) {
    auto v = invocar("main", "sair");
    EXPECT_EQ(v.tipo, Valor::Tipo::json);
    app->processar_fila();
    EXPECT_EQ(app->codigo_de_saida(), std::optional<int>(0));
}

TEST(ChamadaDaCasca, RotuloVazioEhChamadaSemJanela) {
    casca::ChamadaIpc c;
    c.comando = "fechar_painel";
    c.args = nucleo::Json::object();
    auto d = chamada_da_casca(c);
    EXPECT_FALSE(d.janela.has_value());
    c.rotulo = "painel-2";
    c.janela_nativa = 77;
    d = chamada_da_casca(c);
    ASSERT_TRUE(d.janela.has_value());
    EXPECT_EQ(d.janela->rotulo, "painel-2");
    EXPECT_EQ(d.janela->janela_nativa, 77u);
}

// With the system's effects, a saved iniciarComWindows switches start with the
// session (in this test's own configuration folder).
TEST(DespachoDoSistema, IniciarComWindowsCriaERemoveAEntrada) {
    auto estado = std::make_shared<EstadoConfig>(nucleo::config_padrao());
    auto despacho = criar_despacho(estado);
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr);
    const auto pasta = std::filesystem::path(xdg) / "autostart";
    for (bool ligar : {true, false}) {
        SCOPED_TRACE(ligar);
        nucleo::Configuracao c = nucleo::config_padrao();
        c.iniciarComWindows = ligar;
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(*despacho->despachante,
                                nucleo::ChamadaDespacho{"salvar_config", nucleo::Json{{"config", nucleo::Json(c)}},
                                                        nucleo::JanelaChamadora{"config", 1}, r});
        EXPECT_EQ(r->unico().tipo, "ok") << r->unico().valor;
        EXPECT_EQ(std::filesystem::exists(pasta) && !std::filesystem::is_empty(pasta), ligar);
    }
}

namespace {

// A configuration writer that holds each write until the test opens it, and
// notes the thread it ran on.
class EfeitosComPortao final : public EfeitosConfig {
public:
    nucleo::Status gravar_config(const nucleo::Configuracao& c) override {
        std::unique_lock lk(m_);
        threads_.push_back(std::this_thread::get_id());
        // Bounded, so that a write on the caller's thread fails the test
        // instead of hanging it.
        cv_.wait_for(lk, std::chrono::seconds(5), [this] { return aberto_; });
        gravados_.push_back(c.widgets);
        return nucleo::Status::sucesso();
    }
    void ligar_tempo_de_tela(bool) override {}
    nucleo::Status atualizar_menu_bandeja() override { return nucleo::Status::sucesso(); }
    nucleo::Status definir_inicio_com_windows(bool) override { return nucleo::Status::sucesso(); }

    void abrir() {
        {
            std::lock_guard lk(m_);
            aberto_ = true;
        }
        cv_.notify_all();
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard lk(m_);
        return threads_;
    }
    std::vector<std::vector<std::string>> gravados() {
        std::lock_guard lk(m_);
        return gravados_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool aberto_ = false;
    std::vector<std::thread::id> threads_;
    std::vector<std::vector<std::string>> gravados_;
};

struct Respondido {
    Valor valor;
    std::size_t eventos_config;  // "config" events sent when the reply left
};

}  // namespace

// The shell calls the handler on its main thread: a save hands its file work
// (and the flush to disk) to the writer and returns at once; each reply and
// its "config" event follow the write, in the order the page asked.
TEST(GravacaoDaConfig, ForaDaThreadPrincipalENaOrdemDosPedidos) {
    auto estado = std::make_shared<EstadoConfig>(nucleo::config_padrao());
    auto efeitos = std::make_shared<EfeitosComPortao>();
    auto despacho = criar_despacho(estado, efeitos);
    casca::Construcao k;
    casca::OpcoesJanela o;
    o.rotulo = "config";
    k.contexto.janelas.push_back(o);
    auto criado = AplicacaoFalsa::criar(std::move(k));
    ASSERT_TRUE(criado.ok()) << criado.erro();
    std::shared_ptr<AplicacaoFalsa> app = *criado;
    despacho->app->ligar(app.get());
    const auto manipulador = despacho->manipulador();
    auto contar_config = [app] {
        std::size_t n = 0;
        for (const auto& e : app->eventos()) n += e.nome == "config";
        return n;
    };
    auto salvar = [&](std::vector<std::string> widgets) {
        auto p = std::make_shared<std::promise<Respondido>>();
        auto f = p->get_future();
        casca::ChamadaIpc c;
        c.comando = "salvar_widgets";
        c.args = nucleo::Json{{"widgets", widgets}};
        c.rotulo = "config";
        c.resposta = std::make_shared<casca::RespostaIpc>([p, contar_config](Valor v) {
            p->set_value({std::move(v), contar_config()});
        });
        manipulador(std::move(c));
        return f;
    };

    auto a = salvar({"a"});
    auto b = salvar({"b"});
    EXPECT_EQ(a.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(b.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    efeitos->abrir();
    const Respondido ra = a.get(), rb = b.get();
    EXPECT_EQ(ra.valor.tipo, Valor::Tipo::json);
    EXPECT_EQ(ra.valor.json, nullptr);
    EXPECT_EQ(rb.valor.json, nullptr);
    EXPECT_EQ(ra.eventos_config, 1u);
    EXPECT_EQ(rb.eventos_config, 2u);
    EXPECT_EQ(efeitos->gravados(), (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
    for (auto t : efeitos->threads()) EXPECT_NE(t, std::this_thread::get_id());
    EXPECT_EQ(estado->travar()->widgets, std::vector<std::string>{"b"});

    // The exit steps finish a save already asked for before they return.
    auto c = salvar({"c"});
    despacho->parar();
    EXPECT_EQ(c.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    EXPECT_EQ(estado->travar()->widgets, std::vector<std::string>{"c"});
    // Later ones (the program is ending) are still saved, on the caller's thread.
    auto d = salvar({"d"});
    EXPECT_EQ(d.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    EXPECT_EQ(efeitos->threads().back(), std::this_thread::get_id());
    EXPECT_EQ(estado->travar()->widgets, std::vector<std::string>{"d"});
    despacho->app->ligar(nullptr);
}

// A page reports what it holds and has not saved yet (a note being typed): when it goes without
// saving it (its window closed or loaded again while its last save could not be confirmed), the
// back end writes the last report; a save carrying the same values leaves nothing to write.
TEST_F(DespachoNaCasca, OQueAPaginaInformouESaiuSemGravarEGravado) {
    struct Caso {
        const char* nome;
        bool salvar;            // the page's delayed save of the first report went through
        bool informar_depois;   // then another report, not saved
        bool fechar;            // closed instead of loaded again
        nucleo::Json esperado;  // the note's text in the record afterwards
    };
    const Caso casos[] = {
        {"informado e não gravado, recarregada", false, false, false, "primeiro"},
        {"informado e não gravado, fechada", false, false, true, "primeiro"},
        {"gravado", true, false, false, "primeiro"},
        {"gravado e informado de novo", true, true, false, "segundo"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string rotulo = "painel-" + std::to_string(++n);
        casca::OpcoesJanela o;
        o.rotulo = rotulo;
        ASSERT_TRUE(app->criar_janela(o).ok());
        auto janela = app->janela_falsa(rotulo);
        std::function<void()> gravou;  // the page never confirms its last save
        janela->definir_pagina_descarrega([&](std::function<void()> f) { gravou = std::move(f); });
        const auto nota = [](const char* texto) {
            return nucleo::Json{{"notas", nucleo::Json::array({nucleo::Json{{"id", "n0"}, {"texto", texto}}})},
                                {"atual", "n0"}};
        };
        const auto informar = [&](const char* texto) {
            auto v =
                invocar(rotulo, "rascunho_opcoes_widget", nucleo::Json{{"widget", "notas"}, {"mudancas", nota(texto)}});
            ASSERT_EQ(v.tipo, Valor::Tipo::json) << v.erro;
        };
        informar("primeiro");
        if (c.salvar) {
            auto v = invocar(rotulo, "salvar_opcoes_widget",
                             nucleo::Json{{"widget", "notas"}, {"mudancas", nota("primeiro")}});
            ASSERT_EQ(v.tipo, Valor::Tipo::json) << v.erro;
        }
        if (c.informar_depois) informar("segundo");
        // Another window's save meanwhile: the report is laid over it, not over the page's.
        ASSERT_EQ(invocar("config", "salvar_opcoes_widget",
                          nucleo::Json{{"widget", "notas"}, {"mudancas", nucleo::Json{{"fonte", 14}}}})
                      .tipo,
                  Valor::Tipo::json);
        const auto eventos_antes = eventos_config().size();
        ASSERT_TRUE(c.fechar ? janela->fechar().ok() : janela->reciclar().ok());
        app->processar_fila();
        ASSERT_TRUE(gravou) << "a página não foi chamada a gravar";
        gravou();  // the shell's wait ran out
        app->processar_fila();
        // Queued after the page's end: answered once what came before it is done.
        ASSERT_EQ(invocar("main", "salvar_opcoes_widget",
                          nucleo::Json{{"widget", "outro"}, {"mudancas", nucleo::Json::object()}})
                      .tipo,
                  Valor::Tipo::json);
        const nucleo::Json opcoes = estado->travar()->opcoesWidgets["notas"];
        EXPECT_EQ(opcoes["notas"][0]["texto"], c.esperado) << opcoes.dump();
        EXPECT_EQ(opcoes["fonte"], 14);
        // Written only when something was left; each write is announced.
        const bool sobrou = !c.salvar || c.informar_depois;
        EXPECT_EQ(eventos_config().size() - eventos_antes, sobrou ? 2u : 1u);
    }
}

TEST_F(DespachoNaCasca, RascunhoGrandeDemaisERecusado) {
    casca::OpcoesJanela o;
    o.rotulo = "painel-9";
    ASSERT_TRUE(app->criar_janela(o).ok());
    auto v = invocar(
        "painel-9", "rascunho_opcoes_widget",
        nucleo::Json{{"widget", "notas"}, {"mudancas", nucleo::Json{{"texto", std::string(kMaiorRascunho, 'a')}}}});
    ASSERT_EQ(v.tipo, Valor::Tipo::erro);
    EXPECT_NE(v.erro.find("grande demais"), std::string::npos) << v.erro;
    for (int i = 0; i < static_cast<int>(kRascunhosPorJanela); ++i)
        ASSERT_EQ(invocar("painel-9", "rascunho_opcoes_widget",
                          nucleo::Json{{"widget", "w" + std::to_string(i)}, {"mudancas", nucleo::Json{{"a", 1}}}})
                      .tipo,
                  Valor::Tipo::json);
    v = invocar("painel-9", "rascunho_opcoes_widget",
                nucleo::Json{{"widget", "mais-um"}, {"mudancas", nucleo::Json{{"a", 1}}}});
    ASSERT_EQ(v.tipo, Valor::Tipo::erro);
    EXPECT_NE(v.erro.find("rascunhos demais"), std::string::npos) << v.erro;
}

namespace {

nucleo::Json nota(const std::string& texto) {
    return nucleo::Json{{"notas", nucleo::Json::array({nucleo::Json{{"id", "n0"}, {"texto", texto}}})},
                        {"atual", "n0"}};
}

// The note's text in config.json as the disk has it.
std::string nota_no_disco() {
    auto caminho = nucleo::caminho_config();
    if (!caminho) return "(sem caminho)";
    std::ifstream f(*caminho);
    std::stringstream ss;
    ss << f.rdbuf();
    auto lido = nucleo::config_de_json(ss.str());
    if (!lido.ok()) return "(ilegível: " + lido.erro() + ")";
    auto it = lido->opcoesWidgets.find("notas");
    if (it == lido->opcoesWidgets.end()) return "(nenhuma)";
    const nucleo::Json& o = it->second;
    if (!o.is_object() || !o.contains("notas") || !o["notas"].is_array() || o["notas"].empty()) return "(nenhuma)";
    return o["notas"][0].value("texto", "(sem texto)");
}

}  // namespace

// Several windows report and save the same note (a panel closed while its page could not confirm,
// the note opened again in another panel, the program ended): whatever each page last reported
// and did not save is written, and an older report never overwrites text saved or reported after
// it, whichever window goes first.
TEST_F(DespachoNaCasca, RascunhoMaisVelhoNuncaSobrescreveOMaisNovo) {
    struct Passo {
        char acao;  // 'i' reports, 's' saves, 'f' closes the window; 'x' ends the program
        int janela;
        const char* texto;
    };
    struct Caso {
        const char* nome;
        std::vector<Passo> passos;
        const char* esperado;  // on disk at the end
    };
    const Caso casos[] = {
        {"a página nunca confirma e o programa termina",
         {{'i', 1, "pri"}, {'i', 1, "primeiro"}, {'x', 0, ""}},
         "primeiro"},
        {"salvo noutra janela depois do relato", {{'i', 1, "velho"}, {'s', 2, "novo"}, {'f', 1, ""}}, "novo"},
        {"salvo noutra janela depois do relato, e o fim", {{'i', 1, "velho"}, {'s', 2, "novo"}, {'x', 0, ""}}, "novo"},
        {"relatado noutra janela depois, que fecha antes",
         {{'i', 1, "velho"}, {'i', 2, "novo"}, {'f', 2, ""}, {'f', 1, ""}},
         "novo"},
        {"relatado noutra janela depois, que fecha depois",
         {{'i', 1, "velho"}, {'i', 2, "novo"}, {'f', 1, ""}, {'f', 2, ""}},
         "novo"},
        {"relatado noutra janela depois, e o fim", {{'i', 1, "velho"}, {'i', 2, "novo"}, {'x', 0, ""}}, "novo"},
        {"relatado depois de uma gravação de outra janela",
         {{'s', 2, "antes"}, {'i', 1, "depois"}, {'x', 0, ""}},
         "depois"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(
            invocar("config", "salvar_opcoes_widget", nucleo::Json{{"widget", "notas"}, {"mudancas", nota("")}}).tipo,
            Valor::Tipo::json);
        std::map<int, std::string> rotulos;
        std::vector<std::function<void()>> confirmacoes;  // the pages never answer
        const auto janela = [&](int i) {
            if (auto it = rotulos.find(i); it != rotulos.end()) return it->second;
            casca::OpcoesJanela o;
            o.rotulo = "painel-r" + std::to_string(++n);
            EXPECT_TRUE(app->criar_janela(o).ok());
            app->janela_falsa(o.rotulo)->definir_pagina_descarrega(
                [&](std::function<void()> f) { confirmacoes.push_back(std::move(f)); });
            return rotulos[i] = o.rotulo;
        };
        for (const auto& p : c.passos) {
            if (p.acao == 'x') {
                despacho->parar();
                continue;
            }
            const std::string rotulo = janela(p.janela);
            if (p.acao == 'f') {
                ASSERT_TRUE(app->janela_falsa(rotulo)->fechar().ok());
                app->processar_fila();
                ASSERT_FALSE(confirmacoes.empty());
                confirmacoes.back()();  // the shell's wait ran out
                app->processar_fila();
                // Queued after the page's end: answered once what came before it is done.
                ASSERT_EQ(invocar("main", "ler_config").tipo, Valor::Tipo::json);
                ASSERT_EQ(invocar("main", "salvar_opcoes_widget",
                                  nucleo::Json{{"widget", "outro"}, {"mudancas", nucleo::Json::object()}})
                              .tipo,
                          Valor::Tipo::json);
                continue;
            }
            const auto v = invocar(rotulo, p.acao == 'i' ? "rascunho_opcoes_widget" : "salvar_opcoes_widget",
                                   nucleo::Json{{"widget", "notas"}, {"mudancas", nota(p.texto)}});
            ASSERT_EQ(v.tipo, Valor::Tipo::json) << v.erro;
        }
        EXPECT_EQ(nota_no_disco(), c.esperado);
    }
}
