// The bar end to end on a virtual display with a window manager (run under
// com-xvfb): a first start on an empty data folder shows the bar and opens
// the settings window, and quitting ends it with 0 and a log free of errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

using teste::config_visivel;
using teste::janela_visivel;

// Lines of the log at level "erro" (there must be none).
std::vector<std::string> erros_no_log(const fs::path& dados) {
    std::vector<std::string> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto j = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!j.is_object() || j.value("nivel", "") == "erro") r.push_back(l);
    }
    return r;
}

// The commands the running program still answers with "comando ainda não
// disponível", by owner in the owners' order: the one list to shorten when a
// body lands.
// Every command has its body: the line says so with a count of zero.
const std::vector<std::array<const char*, 2>> kSemCorpo = {};

std::string linha_sem_corpo_esperada() {
    std::string grupos;
    std::size_t n = 0;
    for (const auto& g : kSemCorpo) {
        grupos += std::string(grupos.empty() ? ": " : "; ") + g[0] + ": " + g[1];
        n += 1 + static_cast<std::size_t>(std::count(g[1], g[1] + std::strlen(g[1]), ','));
    }
    return "comandos sem corpo (" + std::to_string(n) + ")" + grupos;
}

// The start-up lines that list the commands without a body.
std::vector<std::string> linhas_sem_corpo(const fs::path& dados) {
    std::vector<std::string> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto j = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (j.is_object() && j.value("origem", "") == "ipc" && j.value("msg", "").starts_with("comandos sem corpo"))
            r.push_back(j.value("msg", ""));
    }
    return r;
}

TEST(PontaAPonta, ProgramaAbreBarraEConfiguracoesESaiComZero) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    const auto env = teste::pastas_do_usuario(*tmp);
    teste::LogSeFalhar log(*tmp / "Trelvo" / "trelvo.log", [] { return ::testing::Test::HasFailure(); });
    teste::Filho bar({TRELVO_EXE}, env);
    ASSERT_GT(bar.pid(), 0);
    ASSERT_TRUE(teste::esperar_ate([] { return janela_visivel("Velunor"); }, 90s)) << "a barra não apareceu";
    ASSERT_TRUE(teste::esperar_ate(config_visivel, 90s)) << "as Configurações não abriram";

    // The installer's close message reaches the bar through its window.
    teste::Filho instalador({TRELVO_EXE, "--fechar-para-instalador"}, env);
    EXPECT_EQ(instalador.esperar(), 0);
    EXPECT_EQ(bar.esperar(), 0);
    EXPECT_EQ(erros_no_log(*tmp / "Trelvo"), std::vector<std::string>{});
    EXPECT_EQ(linhas_sem_corpo(*tmp / "Trelvo"), std::vector<std::string>{linha_sem_corpo_esperada()});
    if (std::getenv("TRELVO_MOSTRAR_LOG"))
        std::fputs(teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log").c_str(), stdout);
}

// A data folder left open to others, a named pipe in place of config.json
// and what killed writes left behind: the bar still starts, closes the folder,
// clears the leftovers and keeps the pipe. A second copy started without the
// session's runtime folder (from ssh, su or cron) finds the first and leaves.
TEST(PontaAPonta, PastaDeDadosHostilESegundaCopiaSemPastaDeExecucao) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    const auto env = teste::pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    fs::create_directories(dados / "cache");
    fs::permissions(dados, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    ASSERT_EQ(::mkfifo((dados / "config.json").c_str(), 0600), 0);
    const pid_t morto = ::fork();
    if (morto == 0) ::_exit(0);
    ::waitpid(morto, nullptr, 0);
    const std::vector<fs::path> restos{
        dados / ("config." + std::to_string(morto) + "-3.tmp"),
        dados / "cache" / ("clima-0123456789abcdef." + std::to_string(morto) + "-0.tmp")};
    for (const auto& r : restos) teste::escrever_arquivo(r, "meio escrito");

    teste::LogSeFalhar log(dados / "trelvo.log", [] { return ::testing::Test::HasFailure(); });
    teste::Filho bar({TRELVO_EXE}, env);
    ASSERT_TRUE(teste::esperar_ate([] { return janela_visivel("Velunor"); }, 90s)) << "a barra não apareceu";
    EXPECT_EQ(fs::status(dados).permissions() & fs::perms::mask, fs::perms::owner_all);
    for (const auto& r : restos) EXPECT_FALSE(fs::exists(r)) << r;
    EXPECT_TRUE(fs::is_fifo(dados / "config.json"));
    EXPECT_NE(
        teste::ler_arquivo(dados / "trelvo.log").find("config.json ilegível, usando o padrão: não é um arquivo comum"),
        std::string::npos);

    auto sem_pasta_de_execucao = env;
    sem_pasta_de_execucao["XDG_RUNTIME_DIR"] = "";
    teste::Filho segunda({TRELVO_EXE}, sem_pasta_de_execucao);
    EXPECT_EQ(segunda.esperar_por(60s), std::optional<int>(0)) << "a segunda cópia abriu outra barra";
    EXPECT_NE(teste::ler_arquivo(dados / "trelvo.log").find("outra cópia já está rodando"), std::string::npos);

    teste::Filho instalador({TRELVO_EXE, "--fechar-para-instalador"}, env);
    EXPECT_EQ(instalador.esperar(), 0);
    EXPECT_EQ(bar.esperar(), 0);
}

TEST(PontaAPonta, SairPelaBandeja) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);

    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    std::atomic<bool> viu_tudo{false};
    // The tray's quit item, chosen once both windows are on screen. No tray
    // host runs under Xvfb, so the item's handler is called as the shell calls
    // it when the item is chosen: on the main thread.
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        const bool ok = teste::esperar_ate([] { return janela_visivel("Velunor") && config_visivel(); }, 90s);
        viu_tudo = ok;
        teste::sair_pela_bandeja(app);
    });
    EXPECT_TRUE(viu_tudo.load());
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(erros_no_log(*tmp / "Trelvo"), std::vector<std::string>{});
}

}  // namespace
