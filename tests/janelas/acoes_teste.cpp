#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "aplicacao/atalho.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "janelas/acoes.hpp"
#include "janelas/comandos.hpp"
#include "janelas/janelas_do_app.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/falsos/janelas_atalho_falsa.hpp"
#include "plataforma/falsos/lancador_falso.hpp"
#include "plataforma/falsos/tarefas_falsas.hpp"

extern char** environ;

namespace trelvo::janelas {
namespace {

namespace fs = std::filesystem;
using plataforma::AlvoDeLancamento;
using plataforma::FimDaTarefa;
using plataforma::IdentidadeDoExecutavel;
using plataforma::JanelasAtalhoFalsas;
using plataforma::LancadorFalso;
using Janela = JanelasAtalhoFalsas::Janela;
using Lista = std::vector<std::string>;

// Window 20 in front, 10 behind it, 30 minimised; none of this program (7).
void tres_janelas(JanelasAtalhoFalsas& w) {
    w.janelas = {Janela{.id = 20, .processo = 100}, Janela{.id = 10, .processo = 100},
                 Janela{.id = 30, .processo = 300, .minimizada = true}};
    w.frente = 20;
}

TEST(AtivarJanela, AlternaEntreMinimizarEAtivar) {
    struct Caso {
        const char* nome;
        nucleo::IdJanela id, ultima;
        Lista operacoes;
        nucleo::IdJanela ultima_depois;
    };
    const Caso casos[] = {
        {"a última em frente minimiza e é esquecida", 20, 20, {"minimizar 20"}, 0},
        {"outra vem para a frente", 10, 20, {"frente 10 ok"}, 20},
        {"minimizada volta mesmo sendo a última", 30, 30, {"restaurar 30", "frente 30 ok"}, 30},
        {"id que não é janela: nada", 55, 55, {}, 55},
        {"zero: nada", 0, 0, {}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        JanelasAtalhoFalsas w;
        tres_janelas(w);
        std::atomic<nucleo::IdJanela> ultima{c.ultima};
        ativar_janela(w, ultima, c.id);
        EXPECT_EQ(w.operacoes, c.operacoes);
        EXPECT_EQ(ultima.load(), c.ultima_depois);
    }
    // The toggle: a second click on the minimised window brings it back.
    JanelasAtalhoFalsas w;
    tres_janelas(w);
    std::atomic<nucleo::IdJanela> ultima{20};
    ativar_janela(w, ultima, 20);
    ativar_janela(w, ultima, 20);
    EXPECT_EQ(w.operacoes, (Lista{"minimizar 20", "restaurar 20", "frente 20 ok"}));
    EXPECT_FALSE(w.minimizada(20));
}

TEST(ComandosDeJanela, SoAgemEmJanelasListadas) {
    JanelasAtalhoFalsas w;
    tres_janelas(w);
    w.janelas.push_back(Janela{.id = 40, .processo = 400, .listada = false});
    plataforma::TarefasFalsas t;
    t.processos[400] = {"/usr/bin/editor", 1, 40};
    int paineis_fechados = 0;
    const auto fechar_painel = [&] { ++paineis_fechados; };

    for (nucleo::IdJanela id : {40, 99}) {
        focar_janela(w, fechar_painel, id);
        fechar_janela(w, id);
        EXPECT_EQ(encerrar_tarefa(w, t, id), FimDeEncerrar::nao_listada);
    }
    EXPECT_TRUE(w.operacoes.empty()) << testing::PrintToString(w.operacoes);
    EXPECT_EQ(paineis_fechados, 2) << "the panel closes, listed or not";
    EXPECT_TRUE(t.encerrados.empty());

    focar_janela(w, fechar_painel, 30);
    fechar_janela(w, 10);
    EXPECT_EQ(w.operacoes, (Lista{"restaurar 30", "frente 30 ok", "lembrar 30", "fechar 10"}));
    EXPECT_EQ(paineis_fechados, 3);
}

TEST(EncerrarTarefa, Tabela) {
    struct Caso {
        const char* nome;
        std::uint32_t pid;
        std::optional<IdentidadeDoExecutavel> exe;
        std::optional<IdentidadeDoExecutavel> trocado;  // what the id runs when it is ended
        FimDeEncerrar fim;
    };
    const IdentidadeDoExecutavel editor{"/usr/bin/editor", 1, 40};
    const Caso casos[] = {
        {"um programa qualquer", 500, editor, std::nullopt, FimDeEncerrar::encerrada},
        {"o id passou a outro programa", 500, editor, IdentidadeDoExecutavel{"/usr/bin/outro", 1, 41},
         FimDeEncerrar::outro_programa},
        {"o processo já terminou", 500, std::nullopt, std::nullopt, FimDeEncerrar::sumiu},
        {"este programa", 7, editor, std::nullopt, FimDeEncerrar::sem_processo},
        {"processo desconhecido", 0, editor, std::nullopt, FimDeEncerrar::sem_processo},
        {"init", 1, IdentidadeDoExecutavel{"/usr/lib/systemd/systemd", 1, 2}, std::nullopt, FimDeEncerrar::protegido},
        {"o gerenciador de janelas", 600, editor, std::nullopt, FimDeEncerrar::protegido},
        {"o servidor X", 500, IdentidadeDoExecutavel{"/usr/lib/xorg/Xorg", 1, 3}, std::nullopt,
         FimDeEncerrar::protegido},
        {"a sessão", 500, IdentidadeDoExecutavel{"/usr/libexec/gnome-session-binary", 1, 4}, std::nullopt,
         FimDeEncerrar::protegido},
        {"o shell do desktop", 500, IdentidadeDoExecutavel{"/usr/bin/gnome-shell", 1, 5}, std::nullopt,
         FimDeEncerrar::protegido},
        {"nomes comparados em minúsculas", 500, IdentidadeDoExecutavel{"/usr/bin/XFCE4-Panel", 1, 6}, std::nullopt,
         FimDeEncerrar::protegido},
        {"o guardião, substituído no disco", 500, IdentidadeDoExecutavel{"/opt/trelvo/trelvo-guardiao (deleted)", 1, 7},
         std::nullopt, FimDeEncerrar::protegido},
        {"um nome que só contém um protegido", 500, IdentidadeDoExecutavel{"/usr/bin/xorg-helper", 1, 8}, std::nullopt,
         FimDeEncerrar::encerrada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        JanelasAtalhoFalsas w;
        w.janelas = {Janela{.id = 20, .processo = c.pid}};
        w.gerenciador = 600;
        plataforma::TarefasFalsas t;
        if (c.exe) t.processos[c.pid] = *c.exe;
        if (c.trocado) t.trocados_ao_encerrar[c.pid] = *c.trocado;
        EXPECT_EQ(encerrar_tarefa(w, t, 20), c.fim);
        EXPECT_EQ(t.encerrados.size(), c.fim == FimDeEncerrar::encerrada ? 1u : 0u);
    }
}

// The real processes: a child of this test is ended only while it runs the
// executable that was checked.
TEST(EncerrarTarefa, ProcessoRealPorPidfd) {
    auto& t = plataforma::tarefas_do_sistema();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("30"), nullptr};
    ASSERT_EQ(posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    const auto exe = t.identidade(static_cast<std::uint32_t>(pid));
    ASSERT_TRUE(exe);
    EXPECT_TRUE(exe->caminho.ends_with("sleep")) << exe->caminho;

    auto outro = *exe;
    outro.inode += 1;
    EXPECT_EQ(t.encerrar(static_cast<std::uint32_t>(pid), outro), FimDaTarefa::outro_programa);
    EXPECT_EQ(::kill(pid, 0), 0) << "still running";

    EXPECT_EQ(t.encerrar(static_cast<std::uint32_t>(pid), *exe), FimDaTarefa::encerrada);
    int estado = 0;
    ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(estado));
    EXPECT_FALSE(t.identidade(static_cast<std::uint32_t>(pid)));
    EXPECT_EQ(t.encerrar(static_cast<std::uint32_t>(pid), *exe), FimDaTarefa::sumiu);
}

struct Fixar : ::testing::Test {
    PastaTemporaria tmp;
    fs::path pasta = *tmp / "fixados";
    fs::path origem = *tmp / "origem";
    std::atomic<bool> reler{false};

    void SetUp() override { fs::create_directories(origem); }
    fs::path arquivo(const std::string& nome, const std::string& conteudo, fs::perms modo) {
        const fs::path p = origem / nome;
        std::ofstream(p) << conteudo;
        fs::permissions(p, modo);
        return p;
    }
    std::map<std::string, std::string> pins() {
        std::map<std::string, std::string> r;
        if (!fs::exists(pasta)) return r;
        for (const auto& e : fs::directory_iterator(pasta)) {
            std::ifstream f(e.path());
            r[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(f), {});
        }
        return r;
    }
};

TEST_F(Fixar, Tabela) {
    const auto exec = fs::perms::owner_all;
    const auto leitura = fs::perms::owner_read | fs::perms::owner_write;
    const fs::path programa = arquivo("Editor.BIN", "#!/bin/sh\n", exec);
    const fs::path entrada =
        arquivo("notas.desktop", "[Desktop Entry]\nType=Application\nName=Notas\nExec=notas\n", leitura);
    const fs::path texto = arquivo("leia.txt", "oi", leitura);
    fs::create_directories(origem / "pasta.desktop");

    struct Caso {
        std::string caminho;
        std::optional<std::string> erro;  // none: pinned
    };
    const Caso casos[] = {
        {"", std::string(kCaminhoVazio)},
        {"  \"\"\"  ", std::string(kCaminhoVazio)},
        {"relativo/editor", std::string(kCaminhoRelativo)},
        {"C:\\Programas\\editor.exe", std::string(kCaminhoRelativo)},
        {"\\\\servidor\\pasta\\editor.exe", std::string(kCaminhoDeRede)},
        {"//servidor/pasta/editor", std::string(kCaminhoDeRede)},
        {"smb://servidor/editor", std::string(kCaminhoDeRede)},
        {"/dev/null", std::string(kCaminhoDeDispositivo)},
        {(origem / "ausente").string(), std::string(kArquivoAusente)},
        {(origem / "pasta.desktop").string(), std::string(kSoApp)},
        {texto.string(), std::string(kSoApp)},
        {"shell:AppsFolder\\org.gnome.Calculator.desktop", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        reler = false;
        const nucleo::Status s = fixar_caminho(c.caminho, pasta, reler);
        if (c.erro) {
            ASSERT_FALSE(s.ok());
            EXPECT_EQ(s.erro(), *c.erro);
            EXPECT_FALSE(reler.load());
        } else {
            EXPECT_TRUE(s.ok()) << s.erro();
            EXPECT_TRUE(reler.load());
        }
        EXPECT_TRUE(pins().empty()) << "nothing written";
    }
    EXPECT_EQ(fixar_caminho(programa.string(), std::nullopt, reler).erro(), kSemPastaDeFixados);

    // A quoted program gets an entry named after its stem, started in its folder.
    const nucleo::Status primeiro = fixar_caminho(" \"" + programa.string() + "\" ", pasta, reler);
    ASSERT_TRUE(primeiro.ok()) << primeiro.erro();
    EXPECT_TRUE(reler.load());
    // The same again, and a desktop entry twice: each replaces the pin of
    // its name, the second drop's content winning.
    ASSERT_TRUE(fixar_caminho(programa.string(), pasta, reler).ok());
    ASSERT_TRUE(fixar_caminho(entrada.string(), pasta, reler).ok());
    std::ofstream(entrada) << "[Desktop Entry]\nType=Application\nName=Notas 2\nExec=notas\n";
    ASSERT_TRUE(fixar_caminho(entrada.string(), pasta, reler).ok());
    const auto p = pins();
    ASSERT_EQ(p.size(), 2u) << testing::PrintToString(p);
    EXPECT_EQ(p.at("Editor.desktop"), entrada_do_programa("Editor", programa));
    EXPECT_EQ(p.at("notas.desktop"), "[Desktop Entry]\nType=Application\nName=Notas 2\nExec=notas\n");
    // Dropped again from the pinned folder itself: nothing is copied.
    ASSERT_TRUE(fixar_caminho((pasta / "notas.desktop").string(), pasta, reler).ok());
    EXPECT_EQ(pins().size(), 2u);
}

// Pinning a running window: by its application's own launcher when it has
// one, else by its command line and class; twice gives one pin.
TEST_F(Fixar, JanelaPorLancadorOuLinhaDeComando) {
    const auto leitura = fs::perms::owner_read | fs::perms::owner_write;
    const std::string instalada = "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\n";
    const fs::path entrada = arquivo("org.exemplo.Editor.desktop", instalada, leitura);
    fs::create_directories(pasta);
    std::ofstream(pasta / "ja.desktop") << "[Desktop Entry]\nName=Já\nExec=ja\n";
    struct Caso {
        const char* nome;
        JanelaAFixar janela;
        std::string arquivo;                  // the pin written; empty: none
        std::optional<std::string> conteudo;  // its text; none: the installed entry's
        Fixado pino;                          // atalho relative to the pinned folder
    };
    const Caso casos[] = {
        {"an installed application is pinned by its own entry",
         {.nome = "doc.txt - Editor",
          .app = "org.exemplo.Editor.desktop",
          .entrada = entrada,
          .nome_do_app = "Editor",
          .argumentos = {"editor", "doc.txt"},
          .programa = "/usr/bin/editor",
          .classe = "Editor"},
         "org.exemplo.Editor.desktop",
         std::nullopt,
         {.nome = "Editor",
          .atalho = "org.exemplo.Editor.desktop",
          .alvo = "/usr/bin/editor",
          .app = "org.exemplo.Editor.desktop"}},
        {"a window whose launcher is already pinned writes nothing",
         {.nome = "Já",
          .app = "ja.desktop",
          .entrada = pasta / "ja.desktop",
          .nome_do_app = "Já",
          .programa = "/usr/bin/ja"},
         "",
         std::nullopt,
         {.nome = "Já", .atalho = "ja.desktop", .alvo = "/usr/bin/ja", .app = "ja.desktop"}},
        {"without an entry: its command line and class, not its bare program",
         {.nome = "uxterm",
          .argumentos = {"xterm", "-class", "UXTerm", "-title", "a \"b\" $c", "-u8"},
          .programa = "/usr/bin/xterm",
          .classe = "UXTerm"},
         "uxterm.desktop",
         "[Desktop Entry]\nType=Application\nName=uxterm\n"
         "Exec=\"xterm\" \"-class\" \"UXTerm\" \"-title\" \"a \\\\\"b\\\\\" \\\\$c\" \"-u8\"\n"
         "StartupWMClass=UXTerm\n",
         {.nome = "uxterm", .atalho = "uxterm.desktop", .alvo = "/usr/bin/xterm", .app = ""}},
        {"a toolkit id without an installed entry names the file",
         {.nome = "Notas",
          .app = "org.exemplo.Notas.desktop",
          .argumentos = {"/opt/notas/bin/notas"},
          .programa = "/opt/notas/bin/notas",
          .classe = "Notas"},
         "org.exemplo.Notas.desktop",
         "[Desktop Entry]\nType=Application\nName=Notas\nExec=\"/opt/notas/bin/notas\"\nStartupWMClass=Notas\n",
         {.nome = "Notas",
          .atalho = "org.exemplo.Notas.desktop",
          .alvo = "/opt/notas/bin/notas",
          .app = "org.exemplo.Notas.desktop"}},
        {"an unreadable command line falls back to the program; no class, its name",
         {.nome = "", .programa = "/usr/bin/calc"},
         "calc.desktop",
         "[Desktop Entry]\nType=Application\nName=calc\nExec=\"/usr/bin/calc\"\n",
         {.nome = "calc", .atalho = "calc.desktop", .alvo = "/usr/bin/calc", .app = ""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        reler = false;
        const auto antes = pins();
        for (int vez = 0; vez < 2; ++vez) {
            const auto r = fixar_janela(c.janela, pasta, reler);
            ASSERT_TRUE(r.ok()) << r.erro();
            Fixado esperado = c.pino;
            esperado.atalho = (pasta / esperado.atalho).string();
            EXPECT_EQ(r->nome, esperado.nome);
            EXPECT_EQ(r->atalho, esperado.atalho);
            EXPECT_EQ(r->alvo, esperado.alvo);
            EXPECT_EQ(r->app, esperado.app);
            EXPECT_TRUE(reler.load());
        }
        auto depois = pins();
        if (c.arquivo.empty()) {
            EXPECT_EQ(depois, antes);
            continue;
        }
        ASSERT_TRUE(depois.count(c.arquivo)) << testing::PrintToString(depois);
        EXPECT_EQ(depois.at(c.arquivo), c.conteudo.value_or(instalada));
        depois.erase(c.arquivo);
        EXPECT_EQ(depois, antes) << "one pin, however often";
    }

    EXPECT_EQ(fixar_janela({.programa = "/usr/bin/calc"}, std::nullopt, reler).erro(), kSemPastaDeFixados);
    EXPECT_EQ(fixar_janela({.nome = "Sem nada"}, pasta, reler).erro(), kSemPrograma);
}

TEST(EntradaDoPrograma, ExecCitadoSemShell) {
    EXPECT_EQ(entrada_do_programa("Meu \"App\"", "/opt/meu app/$x%1\\b"),
              "[Desktop Entry]\nType=Application\nName=Meu \"App\"\n"
              "Exec=\"/opt/meu app/\\\\$x%%1\\\\\\\\b\"\nPath=/opt/meu app\n");
}

TEST(JanelasDoApp, LancaSoFixadosPublicadosEAppsConhecidos) {
    EstadoJanelas estado;
    EstadoBarra e;
    e.fixados = {Fixado{.nome = "Notas", .atalho = "/dados/fixados/notas.desktop"},
                 Fixado{.nome = "Calc", .atalho = "shell:AppsFolder\\calc.desktop"},
                 Fixado{.nome = "Editor", .atalho = "/usr/bin/editor"},
                 Fixado{.nome = "Estranho", .atalho = "relativo.desktop"}};
    e.janelas = {JanelaAberta{.id = 1, .exe = "/usr/bin/calc", .app = "calc.desktop"},
                 JanelaAberta{.id = 2, .exe = "/usr/bin/editor"}, JanelaAberta{.id = 3}};
    estado.publicar(e);
    auto sistema = std::make_shared<JanelasAtalhoFalsas>();
    auto lancador = std::make_shared<LancadorFalso>();
    JanelasDoApp app(sistema, estado, lancador);
    using T = AlvoDeLancamento::Tipo;

    EXPECT_TRUE(app.abrir_fixado_conhecido("/dados/fixados/notas.desktop").lancou);
    EXPECT_TRUE(app.abrir_fixado_conhecido("shell:AppsFolder\\calc.desktop").lancou);
    EXPECT_TRUE(app.abrir_fixado_conhecido("/usr/bin/editor").lancou);
    for (const char* nada : {"/dados/fixados/NOTAS.desktop", "/usr/bin/outro", "relativo.desktop", ""})
        EXPECT_FALSE(app.abrir_fixado_conhecido(nada).lancou) << nada;
    EXPECT_TRUE(app.abrir_nova_janela(1).lancou);
    EXPECT_TRUE(app.abrir_nova_janela(2).lancou);
    EXPECT_FALSE(app.abrir_nova_janela(3).lancou) << "no application and no program: nothing";
    EXPECT_FALSE(app.abrir_nova_janela(4).lancou) << "not listed";
    EXPECT_EQ(lancador->pedidos, (std::vector<AlvoDeLancamento>{{T::atalho, "/dados/fixados/notas.desktop"},
                                                                {T::aplicativo, "calc.desktop"},
                                                                {T::programa, "/usr/bin/editor"},
                                                                {T::aplicativo, "calc.desktop"},
                                                                {T::programa, "/usr/bin/editor"}}));
    EXPECT_TRUE(app.janela_listada(2));
    EXPECT_FALSE(app.janela_listada(4));
    app.lembrar_janela_ativa(2);
    EXPECT_EQ(estado.ultima_janela_em_frente.load(), 2);
}

std::string ler_log() {
    std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A pin's program that ends with a failure as it starts: the pin is told (for the bar to say so on it)
// and the log says it once, unless a window of the pin is on show; a program of no pin tells nothing.
TEST(JanelasDoApp, FixadoQueTerminaAoIniciarEDito) {
    EstadoJanelas estado;
    EstadoBarra e;
    e.fixados = {Fixado{.nome = "Falha", .atalho = "/dados/fixados/falha.desktop"},
                 Fixado{.nome = "Script", .atalho = "/opt/script", .alvo = "/opt/script"},
                 Fixado{.nome = "Calc", .atalho = "shell:AppsFolder\\calc.desktop", .app = "calc.desktop"},
                 Fixado{.nome = "Editor", .atalho = "/usr/bin/editor", .alvo = "/usr/bin/editor"}};
    // Windows of Calc (its identity in another case) and of Editor (by its program).
    e.janelas = {JanelaAberta{.id = 1, .exe = "/usr/bin/calc", .app = "Calc.desktop"},
                 JanelaAberta{.id = 2, .exe = "/usr/bin/editor"}};
    estado.publicar(e);
    auto lancador = std::make_shared<LancadorFalso>();
    std::vector<std::pair<std::string, std::string>> ditos;
    auto app = std::make_unique<JanelasDoApp>(
        std::make_shared<JanelasAtalhoFalsas>(), estado, lancador,
        [&](const std::string& atalho, std::string_view motivo) { ditos.emplace_back(atalho, motivo); });
    using T = AlvoDeLancamento::Tipo;
    const struct {
        AlvoDeLancamento alvo;
        bool dito;
    } casos[] = {
        {{T::atalho, "/dados/fixados/falha.desktop"}, true},
        {{T::programa, "/opt/script"}, true},
        {{T::aplicativo, "calc.desktop"}, false},   // its window is on show
        {{T::programa, "/usr/bin/editor"}, false},  // likewise
        {{T::programa, "/usr/bin/de-nenhum-pino"}, false},
        {{T::atalho, "/dados/fixados/FALHA.desktop"}, false},  // another file
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alvo.valor);
        ditos.clear();
        lancador->terminar(c.alvo);
        lancador->terminar(c.alvo, "sinal 11");
        if (c.dito) {
            const std::string atalho = c.alvo.valor;
            EXPECT_EQ(ditos,
                      (std::vector<std::pair<std::string, std::string>>{{atalho, "encerrou"}, {atalho, "encerrou"}}));
            EXPECT_EQ(teste::ocorrencias(ler_log(), atalho + " terminou logo ao iniciar, sem janela (código 1)"), 1u);
        } else {
            EXPECT_TRUE(ditos.empty());
            EXPECT_EQ(teste::ocorrencias(ler_log(), c.alvo.valor + " terminou logo ao iniciar"), 0u);
        }
    }
    EXPECT_NE(ler_log().find(R"("nivel":"aviso","origem":"janelas")"), std::string::npos);
    // Gone, it hears no more.
    app.reset();
    ditos.clear();
    lancador->terminar({T::programa, "/opt/script"});
    EXPECT_TRUE(ditos.empty());
}

// A launcher that answers each target as scripted; anything else does not exist.
class LancadorRoteirizado final : public plataforma::Lancador {
public:
    std::map<std::string, plataforma::Lancamento> roteiro;
    plataforma::Lancamento lancar(const AlvoDeLancamento& a) override {
        const auto i = roteiro.find(a.valor);
        return i == roteiro.end() ? plataforma::Lancamento{} : i->second;
    }
};

TEST(ComandoAbrirFixado, UmPinoQueNaoAbreDizPorque) {
    EstadoJanelas estado;
    EstadoBarra e;
    for (const char* atalho :
         {"/dados/fixados/notas.desktop", "/dados/fixados/lixo.desktop", "/dados/fixados/sem-programa.desktop",
          "/dados/fixados/LIXO.DESKTOP", "shell:AppsFolder\\sumido.desktop", "shell:AppsFolder\\",
          "/home/u/planilha.ods", "/usr/bin/quebrado", "relativo"})
        e.fixados.push_back(Fixado{.nome = "x", .atalho = atalho});
    estado.publicar(e);
    auto lancador = std::make_shared<LancadorRoteirizado>();
    lancador->roteiro["/dados/fixados/notas.desktop"] = {true, plataforma::kLancado};
    lancador->roteiro["/usr/bin/quebrado"] = {true, plataforma::kLancamentoFalhou};
    lancador->roteiro["/dados/fixados/sem-programa.desktop"] = {false, plataforma::kProgramaAusente};

    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 2, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    ServicosDeJanelas servicos;
    servicos.janelas = std::make_shared<JanelasDoApp>(std::make_shared<JanelasAtalhoFalsas>(), estado, lancador);
    instalar_comandos(d, std::move(servicos), estado);

    const struct {
        const char* atalho;
        nucleo::Json resposta;
    } casos[] = {
        {"/dados/fixados/notas.desktop", nullptr},
        {"/dados/fixados/lixo.desktop", "nao-e-atalho"},
        {"/dados/fixados/LIXO.DESKTOP", "nao-e-atalho"},
        {"/dados/fixados/sem-programa.desktop", "app-desconhecido"},
        {"shell:AppsFolder\\sumido.desktop", "app-desconhecido"},
        {"shell:AppsFolder\\", "app-desconhecido"},
        {"/home/u/planilha.ods", "nao-e-programa"},
        {"relativo", "nao-e-programa"},
        {"/usr/bin/quebrado", "falhou"},
        {"/usr/bin/outro", "desafixado"},
    };
    for (const auto& c : casos) {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(
            d, nucleo::ChamadaDespacho{"abrir_fixado", nucleo::Json::object({{"atalho", c.atalho}}), std::nullopt, r});
        ASSERT_TRUE(r->esperar()) << c.atalho;
        const auto u = r->unico();
        EXPECT_EQ(u.tipo, "ok") << c.atalho;
        EXPECT_EQ(u.valor, c.resposta) << c.atalho;
        // The page's contract offers only the declared words: one outside them would reach no text.
        if (u.valor.is_string()) {
            EXPECT_NE(std::ranges::find(nucleo::kMotivosDoFixado, u.valor.get<std::string>()),
                      nucleo::kMotivosDoFixado.end())
                << c.atalho;
        }
    }
}

}  // namespace
}  // namespace trelvo::janelas
