// Installing a release: the refusals, the download and its checks against a
// loopback update server, and the whole hand-off in a process of its own
// (taskbar given back, the installer started with its arguments, the
// process ended with 0).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "ferramentas/pasta_temporaria.hpp"
#include "manutencao/atualizacao.hpp"
#include "manutencao/minisign.hpp"
#include "manutencao/servidor_de_atualizacao.hpp"
#include "plataforma/processos/barra_tarefas.hpp"

extern char** environ;

using namespace trelvo;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kInstalador = "#!/bin/sh\necho instalador de teste\n";

class Instalacao : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LOCALAPPDATA", tmp->c_str(), 1);
        chave = teste::gerar_chave(*tmp, "k");
        publicar("1.0.0", kInstalador, "timestamp:1\tversion:1.0.0");
        agente = servidor.agente();
        auto config = ler_config_atualizador(Json{{"endpoints", {teste::kEndpoint}}, {"pubkey", chave.pubkey()}});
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
            conteudo_iniciado = teste::ler_tudo(p);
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
        teste::gravar_tudo(arquivo, bytes);
        const auto assinatura = teste::assinar(chave, arquivo, comentario);
        servidor.definir("/velunor/download/instalador.sh", {200, {}, bytes});
        Json entrada{{"url", std::string(teste::kPastaDownload) + "instalador.sh"}, {"signature", assinatura}};
        if (tamanho) entrada["size"] = *tamanho;
        servidor.manifesto({{"version", versao}, {"platforms", {{"linux-x86_64", entrada}}}});
    }
    void guardar_lancamento() {
        auto r = atualizador->consultar();
        ASSERT_TRUE(r && *r) << (r ? "sem lançamento" : r.erro());
        *amb.estado->pendente.travar() = **r;
    }
    std::string log() { return teste::ler_tudo(*tmp / "Trelvo" / "trelvo.log"); }
    std::size_t downloads() { return servidor.pedidos_de("/velunor/download/instalador.sh"); }

    PastaTemporaria tmp;
    teste::ChaveMinisign chave;
    teste::ServidorDeAtualizacao servidor;
    std::unique_ptr<AgenteHttp> agente;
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
    EXPECT_EQ(instalar_atualizacao(amb, "main").erro(), "falhou");
    EXPECT_EQ(instalar_atualizacao(amb, "painel-1").erro(), "falhou");
    AmbienteInstalacao sem = amb;
    sem.estado = nullptr;
    EXPECT_EQ(instalar_atualizacao(sem, "config").erro(), "falhou");
    sem = amb;
    sem.atualizador = nullptr;
    EXPECT_EQ(instalar_atualizacao(sem, "config").erro(), "falhou");
    // Nothing stored.
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "falhou");
    EXPECT_FALSE(amb.estado->instalando.load());

    guardar_lancamento();
    // Another call running: busy, and its flag stays set.
    amb.estado->instalando = true;
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "ocupado");
    EXPECT_TRUE(amb.estado->instalando.load());
    amb.estado->instalando = false;
    // A full-screen application in front: no download is even made.
    tela_cheia = {true};
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "tela-cheia");
    EXPECT_EQ(downloads(), 0u);
    EXPECT_FALSE(amb.estado->instalando.load());
    EXPECT_TRUE(chamadas.empty());
    EXPECT_EQ(log().find("atualizacao"), std::string::npos) << "recusas não são registradas";
}

TEST_F(Instalacao, FalhasDepoisDoDownloadMantemALancamento) {
    guardar_lancamento();
    // Full screen starts during the download: the bytes are dropped, the next call downloads again.
    tela_cheia = {false, true};
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "tela-cheia");
    EXPECT_EQ(downloads(), 1u);
    tela_cheia = {false};
    consultas_tela_cheia = 0;

    // Bytes that don't match the signature.
    servidor.definir("/velunor/download/instalador.sh", {200, {}, kInstalador + "#"});
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "falhou");
    EXPECT_NE(log().find("assinatura não confere"), std::string::npos) << log();
    // A download larger than the manifest says.
    publicar("1.0.0", kInstalador, "timestamp:1\tversion:1.0.0", kInstalador.size() - 1);
    guardar_lancamento();
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "falhou");
    EXPECT_NE(log().find("resposta grande demais"), std::string::npos) << log();
    // Signed for another version than announced.
    publicar("1.0.0", kInstalador, "timestamp:1\tversion:0.9.9");
    guardar_lancamento();
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "falhou");
    // The server fails.
    servidor.definir("/velunor/download/instalador.sh", {503, {}, ""});
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "falhou");
    EXPECT_TRUE(chamadas.empty()) << "nada baixado chegou a ser iniciado";

    // The installer can't be started: the taskbar mode is applied again and the file goes.
    publicar("1.0.0", kInstalador, "timestamp:1\tversion:1.0.0");
    guardar_lancamento();
    iniciar_ok = false;
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "falhou");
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
    std::thread t([&] {
        auto s = instalar_atualizacao(amb, "config");
        primeira = s ? "ok" : s.erro();
    });
    ASSERT_TRUE(teste::esperar([&] { return amb.estado->instalando.load(); }, 5s));
    EXPECT_EQ(instalar_atualizacao(amb, "config").erro(), "ocupado");
    t.join();
    EXPECT_EQ(primeira, "ok");
    EXPECT_EQ(downloads(), 1u);
}

// The real hand-off, in a process of its own: a simulated taskbar that the
// bar had hidden, a shell-script installer that writes down its arguments and
// the taskbar as it finds it, and the process ending with 0.
TEST_F(Instalacao, EntregaCompletaEmOutroProcesso) {
    const fs::path barra = *tmp / "barra.json";
    const fs::path saida = *tmp / "registro-do-instalador.txt";
    BarraTarefasSimulada::criar(barra, 1, false, 1);
    teste::gravar_tudo(*tmp / "Trelvo" / "barra-windows.estado", "2");
    const std::string script =
        "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo ---; cat \"$TRELVO_BARRA_SIMULADA\"; } "
        "> \"$SAIDA_DO_INSTALADOR.tmp\" && mv \"$SAIDA_DO_INSTALADOR.tmp\" \"$SAIDA_DO_INSTALADOR\"\n";
    publicar("1.0.0", script, "timestamp:1\tversion:1.0.0");
    const fs::path ca = *tmp / "ca.pem";
    teste::gravar_tudo(ca, servidor.https().ca_pem());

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

    ASSERT_TRUE(teste::esperar([&] { return fs::exists(saida); }, 10s)) << "o instalador não rodou";
    const std::string registro = teste::ler_tudo(saida);
    const auto corte = registro.find("---\n");
    ASSERT_NE(corte, std::string::npos) << registro;
    EXPECT_EQ(registro.substr(0, corte), "/P\n/UPDATE\n--exemplo\ndois termos\n");
    // The taskbar the installer found: back in its saved state and shown.
    const Json barra_vista = Json::parse(registro.substr(corte + 4));
    EXPECT_EQ(barra_vista.value("estado", -1), 2) << barra_vista.dump();
    EXPECT_EQ(barra_vista.value("visivel", false), true) << barra_vista.dump();
    EXPECT_FALSE(fs::exists(*tmp / "Trelvo" / "barra-windows.estado"));
}
