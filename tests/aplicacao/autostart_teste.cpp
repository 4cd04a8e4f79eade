#include "aplicacao/autostart.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/pacote_falso.hpp"

using namespace trelvo;
using namespace trelvo::aplicacao;
namespace fs = std::filesystem;

TEST(Autostart, CitacaoDoExec) {
    struct Caso {
        const char* caminho;
        const char* exec;
    } casos[] = {
        {"/opt/trelvo/trelvo", R"("/opt/trelvo/trelvo")"},
        {"/home/ana maria/Meus Programas/trelvo", R"("/home/ana maria/Meus Programas/trelvo")"},
        {"/x/\"q\"/trelvo", R"("/x/\\"q\\"/trelvo")"},
        {"/x/$HOME/trelvo", R"("/x/\\$HOME/trelvo")"},
        {"/x/a\\b/trelvo", R"("/x/a\\\\b/trelvo")"},
        {"/x/`id`/trelvo", R"("/x/\\`id\\`/trelvo")"},
        {"/x/100%/trelvo", R"("/x/100%%/trelvo")"},
        {"/x/'a';&|<>*?#()~/trelvo", R"("/x/'a';&|<>*?#()~/trelvo")"},
        {"/x/a\tb/trelvo", R"("/x/a\tb/trelvo")"},
    };
    for (const auto& c : casos) EXPECT_EQ(citar_argumento_exec(c.caminho), c.exec) << c.caminho;
}

// sway hands what follows "exec" to the shell: a path with anything else goes in single quotes, so
// no space, quote or "$" of it is read by the shell.
TEST(Autostart, LinhaDoSway) {
    const std::pair<const char*, const char*> casos[] = {
        {"/usr/bin/trelvo", "exec /usr/bin/trelvo"},
        {"/home/ana/.local/bin/trelvo-2.1_b+c", "exec /home/ana/.local/bin/trelvo-2.1_b+c"},
        {"/opt/o app/trelvo", "exec '/opt/o app/trelvo'"},
        {"/opt/$HOME;rm/trelvo", "exec '/opt/$HOME;rm/trelvo'"},
        {"/opt/d'ana/trelvo", "exec '/opt/d'\\''ana/trelvo'"},
    };
    for (const auto& [caminho, linha] : casos) EXPECT_EQ(linha_de_inicio_no_sway(caminho), linha) << caminho;
}

namespace {

class AutostartTeste : public ::testing::Test {
protected:
    DependenciasAutostart dep() {
        return {pacote_, [this] { return exe_; }, [this] { return std::optional(*tmp_ / "autostart"); }};
    }
    fs::path entrada() { return *tmp_ / "autostart" / "trelvo.desktop"; }
    teste::PastaTemporaria tmp_;
    plataforma::PacoteFalso pacote_;
    std::optional<fs::path> exe_ = fs::path("/home/ana maria/$app \"x\"/trelvo");
};

}  // namespace

TEST_F(AutostartTeste, LigarGravaAEntradaEDesligarApaga) {
    pacote_.com_pacote = false;
    ASSERT_TRUE(definir_inicio_com_windows(true, dep()));
    EXPECT_EQ(teste::ler_arquivo(entrada()), entrada_de_autostart(*exe_));
    // The name the session's startup list shows is the one the user knows.
    EXPECT_NE(teste::ler_arquivo(entrada()).find("\nName=Velunor\n"), std::string::npos);
    EXPECT_NE(teste::ler_arquivo(entrada()).find("\nExec=\"/home/ana maria/\\\\$app \\\\\"x\\\\\"/trelvo\"\n"),
              std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(*tmp_ / "autostart"), {}), 1);

    // A copy that moved points the entry at its new place.
    exe_ = "/opt/nova/trelvo";
    ASSERT_TRUE(definir_inicio_com_windows(true, dep()));
    EXPECT_NE(teste::ler_arquivo(entrada()).find("Exec=\"/opt/nova/trelvo\""), std::string::npos);

    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(definir_inicio_com_windows(false, dep())) << i;
        EXPECT_FALSE(fs::exists(entrada()));
    }
    EXPECT_EQ(pacote_.pedidos, 0);
}

TEST_F(AutostartTeste, Falhas) {
    pacote_.com_pacote = false;
    exe_.reset();
    auto r = definir_inicio_com_windows(true, dep());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), "não foi possível obter o caminho do executável");

    exe_ = "/opt/trelvo/trelvo";
    teste::escrever_arquivo(*tmp_ / "autostart", "ocupado por um arquivo");
    EXPECT_FALSE(definir_inicio_com_windows(true, dep()));
    EXPECT_TRUE(definir_inicio_com_windows(false, dep()));
}

TEST_F(AutostartTeste, ComPacoteUsaATarefaDeInicio) {
    ASSERT_TRUE(definir_inicio_com_windows(true, dep()));
    EXPECT_EQ(pacote_.ultima_tarefa, "TrelvoInicio");
    EXPECT_TRUE(pacote_.ligada);
    ASSERT_TRUE(definir_inicio_com_windows(false, dep()));
    EXPECT_FALSE(pacote_.ligada);
    EXPECT_FALSE(fs::exists(*tmp_ / "autostart"));

    pacote_.falha = "tarefa não encontrada";
    auto r = definir_inicio_com_windows(true, dep());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), "tarefa não encontrada");
}

TEST_F(AutostartTeste, MarcadorDoInstalador) {
    const fs::path exe = *tmp_ / "app" / "trelvo";
    fs::create_directories(exe.parent_path());
    EXPECT_FALSE(instalado_pelo_instalador(exe));
    fs::create_directory(exe.parent_path() / "uninstall.exe");
    EXPECT_FALSE(instalado_pelo_instalador(exe));  // a folder is not the marker
    fs::remove(exe.parent_path() / "uninstall.exe");
    teste::escrever_arquivo(exe.parent_path() / "uninstall.exe", "");
    EXPECT_TRUE(instalado_pelo_instalador(exe));
    EXPECT_FALSE(instalado_pelo_instalador(std::nullopt));
}

// The session's launcher reads the entry back to the very same file.
TEST_F(AutostartTeste, EntradaIniciaOProgramaCerto) {
    if (!fs::exists("/usr/bin/gio")) GTEST_SKIP() << "gio ausente";
    pacote_.com_pacote = false;
    // (GLib checks the program before expanding "%%", so no percent sign here.)
    const fs::path pasta = *tmp_ / "Meus Programas \"v2\" $HOME `id` a\\b";
    const fs::path exe = pasta / "trelvo";
    const fs::path marca = *tmp_ / "marca";
    teste::escrever_arquivo(exe, "#!/bin/sh\nprintf '%s' \"$0\" > \"$TRELVO_MARCA\"\n");
    ::chmod(exe.c_str(), 0755);
    exe_ = exe;
    ASSERT_TRUE(definir_inicio_com_windows(true, dep()));
    teste::Filho gio({"/usr/bin/gio", "launch", entrada().string()}, {{"TRELVO_MARCA", marca.string()}});
    EXPECT_EQ(gio.esperar(), 0);
    ASSERT_TRUE(
        teste::esperar_ate([&] { return fs::exists(marca) && fs::file_size(marca) > 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(teste::ler_arquivo(marca), exe.string());
}

// The program an entry names, read back from what we write and from entries
// written by hand.
TEST(Autostart, ProgramaDaEntrada) {
    for (const char* caminho :
         {"/opt/trelvo/trelvo", "/home/ana maria/Meus Programas/trelvo", "/x/\"q\"/trelvo", "/x/$HOME/trelvo",
          "/x/a\\b/trelvo", "/x/`id`/trelvo", "/x/100%/trelvo", "/x/a\tb/trelvo", "/x/a\nb/trelvo"})
        EXPECT_EQ(programa_da_entrada(entrada_de_autostart(caminho)), fs::path(caminho)) << caminho;
    struct Caso {
        const char* texto;
        std::optional<fs::path> programa;
    } casos[] = {
        {"[Desktop Entry]\nExec=/usr/bin/trelvo --x\n", fs::path("/usr/bin/trelvo")},
        {"[Desktop Entry]\nExec=trelvo\n", fs::path("trelvo")},
        // "\s" is a space once the value is read, and an unquoted space ends the argument.
        {"[Desktop Entry]\nExec=/opt/a\\sb/trelvo\n", fs::path("/opt/a")},
        {"[Desktop Entry]\nExec=\n", std::nullopt},
        {"[Desktop Entry]\nExec=\"\"\n", std::nullopt},
        {"[Desktop Entry]\nName=Velunor\n", std::nullopt},
        {"", std::nullopt},
        {"[Desktop Entry]\nExec=\"/sem/fim", fs::path("/sem/fim")},
    };
    for (const auto& c : casos) EXPECT_EQ(programa_da_entrada(c.texto), c.programa) << c.texto;
}

// At start only an entry whose program is gone is written again.
TEST_F(AutostartTeste, RenovarSoAEntradaSemPrograma) {
    pacote_.com_pacote = false;
    const fs::path existe = *tmp_ / "existe" / "trelvo";
    teste::escrever_arquivo(existe, "");
    struct Caso {
        const char* nome;
        std::optional<std::string> antes;
        std::optional<std::string> depois;
    } casos[] = {
        {"sem entrada", std::nullopt, std::nullopt},
        {"programa sumiu", entrada_de_autostart("/opt/sumiu/trelvo"), entrada_de_autostart(*exe_)},
        {"programa existe", entrada_de_autostart(existe), entrada_de_autostart(existe)},
        {"programa relativo", "[Desktop Entry]\nExec=trelvo\n", "[Desktop Entry]\nExec=trelvo\n"},
        {"sem Exec", "[Desktop Entry]\nName=Velunor\n", entrada_de_autostart(*exe_)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(*tmp_ / "autostart");
        if (c.antes) teste::escrever_arquivo(entrada(), *c.antes);
        ASSERT_TRUE(renovar_entrada_sem_programa(dep()));
        if (c.depois) EXPECT_EQ(teste::ler_arquivo(entrada()), *c.depois);
        else EXPECT_FALSE(fs::exists(entrada()));
    }

    // An entry that can't be read is reported and left in place.
    fs::remove_all(*tmp_ / "autostart");
    fs::create_directories(entrada());
    auto r = renovar_entrada_sem_programa(dep());
    ASSERT_FALSE(r);
    EXPECT_NE(r.erro().find("entrada de início automático ilegível"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(entrada()));
}
