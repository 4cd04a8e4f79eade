// The real program started while another copy holds the single-instance lock,
// and started when the lock can't be made at all.
#include <gtest/gtest.h>

#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"
#include "plataforma/instancia.hpp"

namespace fs = std::filesystem;

namespace {

// The lock a copy on that display takes, in the test's own lock folder.
fs::path trava(const fs::path& tmp, const char* display) {
    return tmp / "run" /
           ("trelvo-" + trelvo::plataforma::tela_da_instancia(display, std::getenv("WAYLAND_DISPLAY")) + ".instancia");
}

}  // namespace

TEST(SegundaCopia, SaiComUmaLinhaSemMexerEmNada) {
    teste::PastaTemporaria tmp;
    const fs::path dados = *tmp / "Trelvo";
    const fs::path config = dados / "config.json";
    const fs::path barra = *tmp / "barra.json";
    const std::string conteudo =
        "{\"barraWindows\": \"oculta\", \"consentimentoRespondido\": true,}";  // not even valid
    teste::escrever_arquivo(config, conteudo);
    const auto antes = fs::last_write_time(config);
    trelvo::plataforma::BarraTarefasSimulada::criar(barra, 0, true, 1);
    const std::string barra_antes = teste::ler_arquivo(barra);

    // The first copy, on the same display.
    ASSERT_EQ(trelvo::plataforma::tomar_trava_de_instancia(trava(*tmp, std::getenv("DISPLAY"))),
              trelvo::plataforma::EstadoInstancia::unica);

    for (const char* extra : {"", "--Restaurar"}) {
        SCOPED_TRACE(extra);
        fs::remove(dados / "trelvo.log");
        std::vector<std::string> argv{TRELVO_EXE};
        if (*extra) argv.push_back(extra);
        teste::Filho f(argv, {{"LOCALAPPDATA", tmp->string()},
                              {"TRELVO_PASTA_DA_INSTANCIA", (*tmp / "run").string()},
                              {"TRELVO_BARRA_SIMULADA", barra.string()}});
        EXPECT_EQ(f.esperar(), 0);
        auto l = teste::linhas(teste::ler_arquivo(dados / "trelvo.log"));
        ASSERT_EQ(l.size(), 1u);
        EXPECT_NE(l[0].find("\"nivel\":\"info\",\"origem\":\"barra-windows\""), std::string::npos);
        EXPECT_NE(l[0].find("\"msg\":\"outra cópia já está rodando; esta sai sem mexer em nada\""), std::string::npos);
        EXPECT_EQ(teste::ler_arquivo(config), conteudo);
        EXPECT_EQ(fs::last_write_time(config), antes);
        EXPECT_FALSE(fs::exists(dados / "config.json.corrompido"));
        EXPECT_EQ(teste::ler_arquivo(barra), barra_antes);
    }
}

TEST(SegundaCopia, SemTravaPossivelDizPorQueENaoAbre) {
    teste::PastaTemporaria tmp;
    teste::escrever_arquivo(*tmp / "run", "um arquivo no lugar da pasta");
    teste::Filho f({TRELVO_EXE}, {{"LOCALAPPDATA", tmp->string()},
                                  {"TRELVO_PASTA_DA_INSTANCIA", (*tmp / "run").string()},
                                  {"TRELVO_BARRA_SIMULADA", (*tmp / "barra.json").string()}});
    EXPECT_EQ(f.esperar(), 1);
    auto l = teste::linhas(teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log"));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NE(l[0].find("\"nivel\":\"erro\""), std::string::npos) << l[0];
    EXPECT_NE(l[0].find("a trava de cópia única falhou"), std::string::npos) << l[0];
    EXPECT_FALSE(fs::exists(*tmp / "Trelvo" / "config.json"));
}

// The one-shot modes of the real program work while a bar runs and never
// start one.
TEST(ModosDoPrograma, CodigosDeSaida) {
    struct Caso {
        std::vector<std::string> args;
        int codigo;
        bool restaura;
    } casos[] = {
        {{"--restaurar"}, 0, true},
        {{"--aviso-agenda", "velunor-aviso://aviso/00112233445566778899aabbccddeeff"}, 0, false},
        {{"--aviso-agenda", "lixo"}, 0, false},
        {{"--lancar-guardiao", "1"}, 0, false},
        {{"--fechar-para-instalador"}, 1, false},  // no display: the close message can't be registered
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args[0]);
        teste::PastaTemporaria tmp;
        const fs::path barra = *tmp / "barra.json";
        const fs::path estado = *tmp / "Trelvo" / "barra-windows.estado";
        trelvo::plataforma::BarraTarefasSimulada::criar(barra, 1, false, 0);
        teste::escrever_arquivo(estado, "2");
        // A bar is running.
        ASSERT_EQ(trelvo::plataforma::tomar_trava_de_instancia(trava(*tmp, "")),
                  trelvo::plataforma::EstadoInstancia::unica);
        std::vector<std::string> argv{TRELVO_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        teste::Filho f(argv, {{"LOCALAPPDATA", tmp->string()},
                              {"TRELVO_PASTA_DA_INSTANCIA", (*tmp / "run").string()},
                              {"DISPLAY", ""},
                              {"TRELVO_BARRA_SIMULADA", barra.string()}});
        EXPECT_EQ(f.esperar(), c.codigo);
        auto foto = trelvo::plataforma::BarraTarefasSimulada::ler(barra);
        EXPECT_EQ(foto.visivel, c.restaura);
        EXPECT_EQ(foto.estado, c.restaura ? 2 : 1);
        EXPECT_EQ(fs::exists(estado), !c.restaura);
        EXPECT_FALSE(fs::exists(*tmp / "Trelvo" / "config.json"));
    }
}
