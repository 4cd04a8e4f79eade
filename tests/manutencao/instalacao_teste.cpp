// Installing a release: the refusals, the download and its checks against a
// loopback update server, the whole hand-off in a process of its own
// (taskbar given back, the installer started with its arguments, the
// process ended with 0), and the installers of earlier runs removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "ferramentas/pasta_temporaria.hpp"
#include "manutencao/atualizacao.hpp"
#include "manutencao/minisign.hpp"
#include "manutencao/servidor_de_atualizacao.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"

extern char** environ;

using namespace trelvo;
using namespace trelvo::manutencao;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kInstalador = "#!/bin/sh\necho instalador de teste\n";

class Instalacao : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LOCALAPPDATA", tmp->c_str(), 1);
        chave = trelvo::manutencao::teste::gerar_chave(*tmp, "k");
        publicar("1.0.0", kInstalador, "timestamp:1\tversion:1.0.0");
        agente = servidor.agente();
        auto config = ler_config_atualizador(
            nucleo::Json{{"endpoints", {trelvo::manutencao::teste::kEndpoint}}, {"pubkey", chave.pubkey()}});
        ASSERT_TRUE(config) << config.erro();
        AmbienteAtualizador aa;
        aa.agente = agente.get();
        aa.versao_atual = "0.9.0";
        aa.alvo = {"linux", "x86_64", std::nullopt};
        aa.argumentos = {"--exemplo"};
        aa.antes_de_sair = [this] { chamadas.push_back("restaurar"); };
        aa.pasta_do_instalador = [this] { return std::optional(*tmp / "instaladores"); };
        aa.iniciar = [this](const fs::path& p, const std::vector<std::string>& args) {
            chamadas.push_back("iniciar");
            iniciado = p;
            argumentos = args;
            conteudo_iniciado = trelvo::manutencao::teste::ler_tudo(p);
            return iniciar_ok;
        };
        aa.sair = [this](int codigo) { chamadas.push_back("sair " + std::to_string(codigo)); };
        atualizador = std::make_shared<Atualizador>(*config, aa);
        amb.estado = std::make_shared<Atualizacao>();
        amb.atualizador = atualizador;
        amb.tela_cheia = [this] { return tela_cheia.at(std::min(consultas_tela_cheia++, tela_cheia.size() - 1)); };
        amb.reaplicar_barra_windows = [this] { chamadas.push_back("reaplicar"); };
    }
    void TearDown() override { ::unsetenv("LOCALAPPDATA"); }

    // Puts an installer and a manifest naming it on the server.
    void publicar(const std::string& versao, const std::string& bytes, const std::string& comentario,
                  std::optional<std::uint64_t> tamanho = std::nullopt) {
        const auto arquivo = *tmp / "instalador.sh";
        trelvo::manutencao::teste::gravar_tudo(arquivo, bytes);
        const auto assinatura = trelvo::manutencao::teste::assinar(chave, arquivo, comentario);
        servidor.definir("/velunor/download/instalador.sh", {200, {}, bytes});
        nucleo::Json entrada{{"url", std::string(trelvo::manutencao::teste::kPastaDownload) + "instalador.sh"},
                             {"signature", assinatura}};
        if (tamanho) entrada["size"] = *tamanho;
        servidor.manifesto({{"version", versao}, {"platforms", {{"linux-x86_64", entrada}}}});
    }
    void guardar_lancamento() {
        auto r = atualizador->consultar();
        ASSERT_TRUE(r && *r) << (r ? "sem lançamento" : r.erro());
        *amb.estado->pendente.travar() = **r;
    }
    std::string log() { return trelvo::manutencao::teste::ler_tudo(*tmp / "Trelvo" / "trelvo.log"); }
    std::size_t downloads() { return servidor.pedidos_de("/velunor/download/instalador.sh"); }

    PastaTemporaria tmp;
    trelvo::manutencao::teste::ChaveMinisign chave;
    trelvo::manutencao::teste::ServidorDeAtualizacao servidor;
    std::unique_ptr<nucleo::AgenteHttp> agente;
    std::shared_ptr<Atualizador> atualizador;
    AmbienteInstalacao amb;
    std::vector<bool> tela_cheia{false};
    std::size_t consultas_tela_cheia = 0;
    bool iniciar_ok = true;
    std::vector<std::string> chamadas;
    fs::path iniciado;
    std::vector<std::string> argumentos;
    std::string conteudo_iniciado;
};

}  // namespace

TEST_F(Instalacao, EntregaAoInstaladorVerificado) {
    guardar_lancamento();
    auto s = instalar_atualizacao(amb, "config");
    ASSERT_TRUE(s) << s.erro();
    EXPECT_EQ(chamadas, (std::vector<std::string>{"restaurar", "iniciar", "sair 0"}));
    EXPECT_EQ(argumentos, (std::vector<std::string>{"/P", "/UPDATE", "--exemplo"}));
    EXPECT_EQ(conteudo_iniciado, kInstalador);
    EXPECT_EQ(iniciado.parent_path(), *tmp / "instaladores");
    EXPECT_EQ(fs::status(iniciado).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(*tmp / "instaladores").permissions() & fs::perms::all, fs::perms::owner_all);
    const auto pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.back().alvo, "/velunor/download/instalador.sh");
    EXPECT_EQ(pedidos.back().cabecalhos.at("accept"), "application/octet-stream");
}

TEST_F(Instalacao, RecusasSemDownload) {
    // Not from the settings window, or no updater: refused, the busy flag left alone.
    EXPECT_EQ(instalar_atualizacao(amb, "main").erro(), kAtualizacaoFalhou);
    EXPECT_EQ(instalar_atualizacao(amb, "painel-1").erro(), kAtualizacaoFalhou);
    AmbienteInstalacao sem = amb;
    sem.estado = nullptr;
    EXPECT_EQ(instalar_atualizacao(sem, "config").erro(), kAtualizacaoFalhou);
    sem = amb;
    sem.atualizador = nullptr;
    EXPECT_EQ(instalar_atualizacao(sem, "config").erro(), kAtualizacaoFalhou);
    // Nothing stored.
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), kAtualizacaoFalhou);
    EXPECT_FALSE(amb.estado->instalando.load());

    guardar_lancamento();
    // Another call running: busy, and its flag stays set.
    amb.estado->instalando = true;
    EXPECT_EQ(instalar_atualizacao(amb, "config").falha().tipo, nucleo::TipoDeErro::ocupado);
    EXPECT_TRUE(amb.estado->instalando.load());
    amb.estado->instalando = false;
    // A full-screen application in front: no download is even made.
    tela_cheia = {true};
    EXPECT_EQ(instalar_atualizacao(amb, "config").falha().tipo, nucleo::TipoDeErro::adiado);
    EXPECT_EQ(downloads(), 0u);
    EXPECT_FALSE(amb.estado->instalando.load());
    EXPECT_TRUE(chamadas.empty());
    EXPECT_EQ(log().find("atualizacao"), std::string::npos) << "recusas não são registradas";
}

TEST_F(Instalacao, FalhasDepoisDoDownloadMantemALancamento) {
    guardar_lancamento();
    // Full screen starts during the download: the bytes are dropped, the next call downloads again.
    tela_cheia = {false, true};
    EXPECT_EQ(instalar_atualizacao(amb, "config").falha().tipo, nucleo::TipoDeErro::adiado);
    EXPECT_EQ(downloads(), 1u);
    tela_cheia = {false};
    consultas_tela_cheia = 0;

    // Bytes that don't match the signature.
    servidor.definir("/velunor/download/instalador.sh", {200, {}, kInstalador + "#"});
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), kAtualizacaoFalhou);
    EXPECT_NE(log().find("assinatura não confere"), std::string::npos) << log();
    // A download larger than the manifest says.
    publicar("1.0.0", kInstalador, "timestamp:1\tversion:1.0.0", kInstalador.size() - 1);
    guardar_lancamento();
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), kAtualizacaoFalhou);
    EXPECT_NE(log().find("resposta grande demais"), std::string::npos) << log();
    // Signed for another version than announced.
    publicar("1.0.0", kInstalador, "timestamp:1\tversion:0.9.9");
    guardar_lancamento();
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), kAtualizacaoFalhou);
    // The server fails.
    servidor.definir("/velunor/download/instalador.sh", {503, {}, ""});
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), kAtualizacaoFalhou);
    EXPECT_TRUE(chamadas.empty()) << "nada baixado chegou a ser iniciado";

    // The installer can't be started: the taskbar mode is applied again and the file goes.
    publicar("1.0.0", kInstalador, "timestamp:1\tversion:1.0.0");
    guardar_lancamento();
    iniciar_ok = false;
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), kAtualizacaoFalhou);
    EXPECT_EQ(chamadas, (std::vector<std::string>{"restaurar", "iniciar", "reaplicar"}));
    EXPECT_FALSE(fs::exists(iniciado));
    EXPECT_NE(log().find("o instalador não pôde ser iniciado"), std::string::npos) << log();

    // Through all of it the release stays on offer and the flag is clear.
    EXPECT_EQ(atualizacao_disponivel(amb.estado), "1.0.0");
    EXPECT_FALSE(amb.estado->instalando.load());
}

TEST_F(Instalacao, SegundaChamadaDuranteODownloadEstaOcupada) {
    guardar_lancamento();
    servidor.definir("/velunor/download/instalador.sh", {200, {}, kInstalador, 800ms});
    std::string primeira;
    trelvo::nucleo::Trabalhador t("t", "teste");
    ASSERT_TRUE(t.iniciar([&] {
        auto s = instalar_atualizacao(amb, "config");
        primeira = s ? "ok" : s.erro();
    }));
    ASSERT_TRUE(manutencao::teste::esperar([&] { return amb.estado->instalando.load(); }, 5s));
    EXPECT_EQ(instalar_atualizacao(amb, "config").falha().tipo, nucleo::TipoDeErro::ocupado);
    t.parar();
    EXPECT_EQ(primeira, "ok");
    EXPECT_EQ(downloads(), 1u);
}

// The real hand-off, in a process of its own: a simulated taskbar that the
// bar had hidden, a shell-script installer that writes down its arguments and
// the taskbar as it finds it, and the process ending with 0.
TEST_F(Instalacao, EntregaCompletaEmOutroProcesso) {
    const fs::path barra = *tmp / "barra.json";
    const fs::path saida = *tmp / "registro-do-instalador.txt";
    plataforma::BarraTarefasSimulada::criar(barra, 1, false, 1);
    manutencao::teste::gravar_tudo(*tmp / "Trelvo" / "barra-windows.estado", "2");
    const std::string script =
        "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo ---; cat \"$TRELVO_BARRA_SIMULADA\"; } "
        "> \"$SAIDA_DO_INSTALADOR.tmp\" && mv \"$SAIDA_DO_INSTALADOR.tmp\" \"$SAIDA_DO_INSTALADOR\"\n";
    publicar("1.0.0", script, "timestamp:1\tversion:1.0.0");
    const fs::path ca = *tmp / "ca.pem";
    manutencao::teste::gravar_tudo(ca, servidor.https().ca_pem());

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("TRELVO_BARRA_SIMULADA=" + barra.string());
    env.push_back("SAIDA_DO_INSTALADOR=" + saida.string());
    env.push_back("TESTE_CA=" + ca.string());
    env.push_back("TESTE_CONECTAR=" + servidor.https().conectar_a().at(0));
    env.push_back("TESTE_PUBKEY=" + chave.pubkey());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programa = TRELVO_AJUDANTE_INSTALACAO, a1 = "--exemplo", a2 = "dois termos";
    char* argv[] = {programa.data(), a1.data(), a2.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << "o processo termina com 0 depois de iniciar o instalador";

    ASSERT_TRUE(manutencao::teste::esperar([&] { return fs::exists(saida); }, 10s)) << "o instalador não rodou";
    const std::string registro = manutencao::teste::ler_tudo(saida);
    const auto corte = registro.find("---\n");
    ASSERT_NE(corte, std::string::npos) << registro;
    EXPECT_EQ(registro.substr(0, corte), "/P\n/UPDATE\n--exemplo\ndois termos\n");
    // The taskbar the installer found: back in its saved state and shown.
    const nucleo::Json barra_vista = nucleo::Json::parse(registro.substr(corte + 4));
    EXPECT_EQ(barra_vista.value("estado", -1), 2) << barra_vista.dump();
    EXPECT_EQ(barra_vista.value("visivel", false), true) << barra_vista.dump();
    EXPECT_FALSE(fs::exists(*tmp / "Trelvo" / "barra-windows.estado"));
}

// The installer folder as a later run finds it: the installers an earlier run
// left go; what this run wrote, links (and what they point to) and
// sub-folders stay.
TEST(InstaladoresAntigos, SoOsArquivosDeExecucoesAnterioresSaem) {
    PastaTemporaria tmp;
    ::setenv("LOCALAPPDATA", tmp->c_str(), 1);
    const fs::path pasta = *tmp / "atualizacao";
    const fs::path fora = *tmp / "fora";
    manutencao::teste::gravar_tudo(pasta / "instalador-a1b2c3", "antigo");
    manutencao::teste::gravar_tudo(pasta / "instalador-d4e5f6", "antigo");
    manutencao::teste::gravar_tudo(pasta / "sub" / "instalador-g7h8i9", "antigo, numa sub-pasta");
    manutencao::teste::gravar_tudo(fora / "instalador-fora", "antigo, fora da pasta");
    fs::create_symlink(fora / "instalador-fora", pasta / "atalho-arquivo");
    fs::create_symlink(fora, pasta / "atalho-pasta");
    std::this_thread::sleep_for(30ms);  // the file system's clock is coarser than the wall clock
    const auto inicio = std::chrono::system_clock::now();
    std::this_thread::sleep_for(30ms);
    manutencao::teste::gravar_tudo(pasta / "instalador-j1k2l3", "desta execução");
    // Written now but dated back, as a copy that keeps its times would be.
    manutencao::teste::gravar_tudo(pasta / "instalador-datado", "desta execução");
    const timespec antigo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (pasta / "instalador-datado").c_str(), antigo, 0), 0);

    auto r = remover_instaladores_antigos(pasta, inicio);
    std::sort(r.removidos.begin(), r.removidos.end());
    EXPECT_EQ(r.removidos, (std::vector<std::string>{"instalador-a1b2c3", "instalador-d4e5f6"}));
    EXPECT_TRUE(r.falhas.empty()) << r.falhas.front();

    struct Caso {
        fs::path caminho;
        bool resta;
    };
    const Caso casos[] = {
        {pasta / "instalador-a1b2c3", false},
        {pasta / "instalador-d4e5f6", false},
        {pasta / "instalador-j1k2l3", true},
        {pasta / "instalador-datado", true},
        {pasta / "sub" / "instalador-g7h8i9", true},
        {pasta / "atalho-arquivo", true},
        {pasta / "atalho-pasta", true},
        {fora / "instalador-fora", true},
    };
    for (const auto& c : casos) EXPECT_EQ(fs::exists(fs::symlink_status(c.caminho)), c.resta) << c.caminho;

    const std::string log = manutencao::teste::ler_tudo(*tmp / "Trelvo" / "trelvo.log");
    EXPECT_NE(log.find(R"("nivel":"info","origem":"atualizacao")"), std::string::npos) << log;
    EXPECT_NE(log.find("instaladores antigos removidos: instalador-"), std::string::npos) << log;
    EXPECT_EQ(log.find("aviso"), std::string::npos) << log;

    // A second pass finds nothing more to remove and logs nothing.
    EXPECT_TRUE(remover_instaladores_antigos(pasta, inicio).removidos.empty());
    EXPECT_EQ(manutencao::teste::ler_tudo(*tmp / "Trelvo" / "trelvo.log"), log);
    ::unsetenv("LOCALAPPDATA");
}

// A folder that can't be read as ours is reported at "aviso" and nothing
// inside it, or where it points, is removed.
TEST(InstaladoresAntigos, PastaIlegivelERelatadaSemRemoverNada) {
    struct Caso {
        std::string nome;
        std::function<fs::path(const fs::path&)> preparar;  // gives the folder to clean
        std::string falha;                                  // empty: nothing to report
    };
    const Caso casos[] = {
        {"pasta ausente", [](const fs::path& raiz) { return raiz / "atualizacao"; }, ""},
        {"a pasta é um atalho",
         [](const fs::path& raiz) {
             fs::create_symlink(raiz / "outra", raiz / "atualizacao");
             return raiz / "atualizacao";
         },
         "ilegível"},
        {"a pasta é um arquivo",
         [](const fs::path& raiz) {
             manutencao::teste::gravar_tudo(raiz / "atualizacao", "não é pasta");
             return raiz / "atualizacao";
         },
         "ilegível"},
        {"pasta sem permissão de leitura",
         [](const fs::path& raiz) {
             fs::create_directories(raiz / "atualizacao");
             fs::copy_file(raiz / "outra" / "instalador-antigo", raiz / "atualizacao" / "instalador-antigo");
             fs::permissions(raiz / "atualizacao", fs::perms::none);
             return raiz / "atualizacao";
         },
         "ilegível"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Permissions don't hold the superuser back.
        if (c.nome == "pasta sem permissão de leitura" && ::geteuid() == 0) continue;
        PastaTemporaria tmp;
        ::setenv("LOCALAPPDATA", tmp->c_str(), 1);
        manutencao::teste::gravar_tudo(*tmp / "outra" / "instalador-antigo", "antigo");
        const fs::path pasta = c.preparar(*tmp);
        const auto r = remover_instaladores_antigos(pasta, std::chrono::system_clock::now() + 1h);
        EXPECT_TRUE(r.removidos.empty());
        EXPECT_TRUE(fs::exists(*tmp / "outra" / "instalador-antigo"));
        const std::string log = manutencao::teste::ler_tudo(*tmp / "Trelvo" / "trelvo.log");
        if (c.falha.empty()) {
            EXPECT_TRUE(r.falhas.empty());
            EXPECT_EQ(log, "");
        } else {
            ASSERT_EQ(r.falhas.size(), 1u);
            EXPECT_NE(r.falhas[0].find(c.falha), std::string::npos) << r.falhas[0];
            EXPECT_NE(log.find(R"("nivel":"aviso","origem":"atualizacao")"), std::string::npos) << log;
            EXPECT_NE(log.find(pasta.string()), std::string::npos) << log;
        }
        if (fs::is_directory(fs::symlink_status(pasta)))
            fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::add);
        ::unsetenv("LOCALAPPDATA");
    }
}
