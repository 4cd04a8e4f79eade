// Screen time over a fake clock and a fake window in front: what counts,
// the day and hour keys, retention, the file and its saves.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/falsos/ferramentas_falsas.hpp"
#include "sistema/ferramentas/tempo_de_tela.hpp"

namespace trelvo::sistema {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using plataforma::JanelaDeUso;

constexpr std::uint32_t kProprio = 4242;

// 2025-03-14 09:00 UTC.
constexpr std::chrono::system_clock::time_point kInicio{std::chrono::seconds(1741942800)};

HoraLocal em_utc(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char dia[48];
    std::snprintf(dia, sizeof dia, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return {dia, tm.tm_hour};
}

std::string ler(const fs::path& p) {
    std::ifstream f(p);
    return {std::istreambuf_iterator<char>(f), {}};
}

struct Cenario {
    PastaTemporaria pasta;
    plataforma::PrimeiroPlanoFalso fonte;
    nucleo::RelogioFalso relogio{kInicio};
    std::unique_ptr<TempoDeTela> t;
    fs::path arquivo() const { return *pasta / "dados" / "tempo-de-tela.json"; }
    Cenario() { recriar(); }
    void recriar() {
        t.reset();
        TempoDeTela::Opcoes op;
        op.arquivo = arquivo();
        op.pid_proprio = kProprio;
        op.local = em_utc;
        op.thread = false;  // the test takes every sample
        t = std::make_unique<TempoDeTela>(fonte, relogio, op);
    }
    void amostras(int n, const std::string& caminho) {
        fonte.definir(JanelaDeUso{10, caminho, false});
        for (int i = 0; i < n; ++i) {
            relogio.avancar(5s);
            t->amostrar();
        }
    }
};

TEST(TempoDeTela, SoContaQuemEstaNaFrenteComAlguemNaMaquina) {
    struct Caso {
        const char* nome;
        std::optional<JanelaDeUso> janela;
        std::optional<std::uint64_t> ocioso;
        std::string esperado;  // the app credited, "" for none
    } casos[] = {
        {"ocioso no limite conta", JanelaDeUso{10, "/usr/bin/code", false}, 120000, "code"},
        {"ocioso além do limite", JanelaDeUso{10, "/usr/bin/code", false}, 120001, ""},
        {"ocioso desconhecido conta", JanelaDeUso{10, "/usr/bin/code", false}, std::nullopt, "code"},
        {"nenhuma janela", std::nullopt, 0, ""},
        {"a própria barra", JanelaDeUso{kProprio, "/opt/trelvo/trelvo", false}, 0, ""},
        {"a área de trabalho", JanelaDeUso{10, "/usr/bin/nautilus", true}, 0, ""},
        {"caminho ilegível", JanelaDeUso{10, "", false}, 0, ""},
        {"só o .EXE maiúsculo sai", JanelaDeUso{10, "C:\\Jogos\\GAME.EXE", false}, 0, "GAME"},
        {"outras caixas ficam", JanelaDeUso{10, "C:\\tmp\\Setup.Exe", false}, 0, "Setup.Exe"},
        {"nome fora do UTF-8 reparado", JanelaDeUso{10, "/opt/jogo\xFF\xC3(", false}, 0, "jogo\uFFFD\uFFFD("},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Cenario s;
        s.fonte.definir(c.janela, c.ocioso);
        s.t->amostrar();
        const nucleo::Json r = s.t->consultar(false);
        if (c.esperado.empty()) {
            EXPECT_EQ(r["total"], 0);
            EXPECT_TRUE(r["apps"].empty());
        } else {
            EXPECT_EQ(r["apps"].dump(), nucleo::Json::array({{{"nome", c.esperado}, {"segundos", 5}}}).dump());
        }
    }
}

TEST(TempoDeTela, RespostaOrdenaAppsEDivideOsDiasEAsHoras) {
    Cenario s;
    s.amostras(2, "/usr/bin/firefox");
    s.amostras(3, "/usr/bin/code");
    s.amostras(1, "/usr/bin/b");
    s.relogio.avancar(1h);  // 10:00
    s.amostras(2, "/usr/bin/b");
    const nucleo::Json r = s.t->consultar(false);
    EXPECT_EQ(r.dump(), R"({"total":40,"apps":[{"nome":"b","segundos":15},{"nome":"code","segundos":15},)"
                        R"({"nome":"firefox","segundos":10}],"dias":[["2025-03-14",40]],)"
                        R"("horas":[0,0,0,0,0,0,0,0,0,30,10,0,0,0,0,0,0,0,0,0,0,0,0,0],"horaAgora":10})");

    // The next day: today is empty, the earlier day still listed.
    s.relogio.avancar(24h);
    const nucleo::Json amanha = s.t->consultar(false);
    EXPECT_EQ(amanha["total"], 0);
    EXPECT_TRUE(amanha["apps"].empty());
    EXPECT_EQ(amanha["horas"], nucleo::Json(std::vector<int>(24, 0)));
    EXPECT_EQ(amanha["dias"].dump(), R"([["2025-03-14",40]])");
}

TEST(TempoDeTela, GuardaSeteDiasPorAppEDoisPorHora) {
    Cenario s;
    for (int d = 0; d < 8; ++d) {
        s.amostras(1, "/usr/bin/code");
        s.relogio.avancar(24h);
    }
    const nucleo::Json r = s.t->consultar(false);
    ASSERT_EQ(r["dias"].size(), 7u);
    EXPECT_EQ(r["dias"][0][0], "2025-03-15");  // the 14th left on the eighth day
    s.t->ligar(false);                         // nothing was switched on: still saves what is pending
    const auto salvo = ler_registro_tempo_de_tela(ler(s.arquivo()));
    ASSERT_TRUE(salvo);
    ASSERT_EQ(salvo->horas.size(), 2u);
    EXPECT_EQ(salvo->horas.begin()->first, "2025-03-20");
}

TEST(TempoDeTela, GravaACadaDozeAmostrasEAoDesligar) {
    Cenario s;
    s.t->ligar(true);
    s.amostras(11, "/usr/bin/code");
    EXPECT_FALSE(fs::exists(s.arquivo()));
    s.amostras(1, "/usr/bin/code");
    ASSERT_TRUE(fs::exists(s.arquivo()));
    EXPECT_EQ(ler(s.arquivo()).substr(0, 37), R"({"dias":{"2025-03-14":{"code":60}},"h)");
    s.amostras(2, "/usr/bin/code");
    s.t->ligar(false);
    EXPECT_FALSE(s.t->ligado());
    // A new process reads what the last one saved.
    s.recriar();
    EXPECT_EQ(s.t->consultar(false)["total"], 70);
    EXPECT_TRUE(fs::exists(s.arquivo()));
    EXPECT_FALSE(fs::exists(s.arquivo().parent_path() / "tempo-de-tela.tmp"));
}

// A program file named in Latin-1 must not stop the saves of the day.
TEST(TempoDeTela, NomeForaDoUtf8NaoImpedeAGravacao) {
    Cenario s;
    s.t->ligar(true);
    s.amostras(6, "/usr/bin/code");
    s.amostras(6,
               "/opt/ca\xE7"
               "a");
    ASSERT_TRUE(fs::exists(s.arquivo()));
    const auto salvo = ler_registro_tempo_de_tela(ler(s.arquivo()));
    ASSERT_TRUE(salvo);
    EXPECT_EQ(salvo->dias.at("2025-03-14").at("code"), 30u);
    EXPECT_EQ(salvo->dias.at("2025-03-14")
                  .at("ca\uFFFD"
                      "a"),
              30u);
}

TEST(TempoDeTela, ArquivoIlegivelFicaDeLadoEOProximoOSubstitui) {
    const std::string grande = R"({"dias":{},"outra":")" + std::string(kMaiorTempoDeTela, 'a') + R"("})";
    const std::string ilegiveis[] = {
        grande,
        R"({"dias":{"2025-03-14":{"code":"muito"}}})",
        R"({"dias":{"2025-03-14":{"code":-5}}})",
        R"({"dias":{"2025-03-14":{"code":1.5}}})",
        R"({"dias":{},"dias":{}})",
        "\xEF\xBB\xBF{\"dias\":{}}",
        R"({"horas":{}})",
        R"({"dias":{}} x)",
    };
    // One after another in the same folder: each bad file is kept beside
    // the copies of the earlier ones.
    Cenario s;
    const auto primeiro = s.arquivo().parent_path() / "tempo-de-tela.ilegivel.json";
    int n = 0;
    for (const std::string& texto : ilegiveis) {
        SCOPED_TRACE(texto.substr(0, 60));
        teste::escrever_arquivo(s.arquivo(), texto);
        s.recriar();
        EXPECT_EQ(s.t->consultar(false)["total"], 0);
        const auto ao_lado = nucleo::nome_de_lado(primeiro, ++n);
        EXPECT_EQ(ler(ao_lado), texto);
        s.t->ligar(true);
        s.amostras(12, "/usr/bin/code");
        EXPECT_EQ(ler(ao_lado), texto);
        EXPECT_TRUE(ler_registro_tempo_de_tela(ler(s.arquivo())));
        s.t->parar();
    }
    EXPECT_EQ(ler(primeiro), ilegiveis[0]);

    // A folder in its place is never moved nor saved over.
    fs::remove(s.arquivo());
    fs::create_directories(s.arquivo() / "dentro");
    s.recriar();
    EXPECT_EQ(s.t->consultar(false)["total"], 0);
    s.t->ligar(true);
    s.amostras(12, "/usr/bin/code");
    s.t->parar();
    EXPECT_TRUE(fs::is_directory(s.arquivo() / "dentro"));
}

TEST(TempoDeTela, LeArquivoSemHorasEApagaOHistorico) {
    Cenario s;
    teste::escrever_arquivo(s.arquivo(),
                            R"( {"dias":{"2025-03-13":{"x":10},"2025-03-14":{"Code":915,"chrome":340}},"outra":1} )");
    nucleo::Json r = s.t->consultar(false);
    EXPECT_EQ(r["total"], 1255);
    EXPECT_EQ(r["apps"][0]["nome"], "Code");
    EXPECT_EQ(r["horas"], nucleo::Json(std::vector<int>(24, 0)));
    EXPECT_EQ(r["dias"].dump(), R"([["2025-03-13",10],["2025-03-14",1255]])");

    s.t->ligar(true);
    r = s.t->consultar(true);
    EXPECT_EQ(r["total"], 0);
    EXPECT_TRUE(r["dias"].empty());
    EXPECT_FALSE(fs::exists(s.arquivo()));
    EXPECT_TRUE(s.t->ligado());  // wiping does not touch sampling
    s.amostras(11, "/usr/bin/code");
    EXPECT_FALSE(fs::exists(s.arquivo()));
    s.amostras(1, "/usr/bin/code");
    EXPECT_EQ(
        ler(s.arquivo()),
        R"({"dias":{"2025-03-14":{"code":60}},"horas":{"2025-03-14":[0,0,0,0,0,0,0,0,0,60,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})");
}

TEST(TempoDeTela, ThreadAmostraEParaComUltimaGravacao) {
    // On the real clock: the thread takes its first sample 5 s after the switch-on.
    PastaTemporaria pasta;
    plataforma::PrimeiroPlanoFalso fonte;
    fonte.definir(JanelaDeUso{10, "/usr/bin/code", false});
    nucleo::RelogioSistema relogio;
    TempoDeTela::Opcoes op;
    op.arquivo = *pasta / "tempo-de-tela.json";
    TempoDeTela t(fonte, relogio, op);
    t.ligar(true);
    t.ligar(true);  // no second thread, no earlier sample
    ASSERT_TRUE(teste::esperar_ate([&] { return t.consultar(false)["total"] == 5; }, 8s));
    t.parar();
    EXPECT_FALSE(t.ligado());
    EXPECT_NE(ler(op.arquivo).find(R"("code":5)"), std::string::npos);
    t.ligar(true);  // after the exit steps the thread does not come back
    EXPECT_EQ(t.consultar(false)["total"], 5);
}

}  // namespace
}  // namespace trelvo::sistema
