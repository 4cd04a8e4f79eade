// Disks: the loss estimate, the day numbers, and the history file with its
// day roll-over, write gate, atomic replacement and unreadable file kept aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/falsos/medidores_falsos.hpp"
#include "sistema/discos.hpp"

using namespace trelvo;
using namespace trelvo::sistema;
using namespace trelvo::plataforma;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string ler(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void escrever(const fs::path& p, const std::string& t) { std::ofstream(p, std::ios::binary | std::ios::trunc) << t; }

MapaDeDias dias(std::initializer_list<std::pair<const char*, std::uint64_t>> v) {
    MapaDeDias m;
    for (const auto& [k, x] : v) m[k] = x;
    return m;
}

TEST(NumeroDoDia, ContaDesde1970) {
    EXPECT_EQ(numero_do_dia("1970-01-01"), 0);
    EXPECT_EQ(numero_do_dia("1970-03-01"), 59);
    EXPECT_EQ(numero_do_dia("2000-03-01"), 11017);
    EXPECT_EQ(numero_do_dia("2026-12-13"), 20800);
    EXPECT_EQ(numero_do_dia("1969-12-31"), -1);
    EXPECT_EQ(numero_do_dia("2026-1-5"), numero_do_dia("2026-01-05"));
    for (const char* k : {"", "2026-12", "2026-12-x", "hoje", "2026--12-13", "2026-12-13-1"})
        EXPECT_EQ(numero_do_dia(k), std::nullopt) << k;
}

TEST(PerdaPorDia, MinimosQuadrados) {
    constexpr std::uint64_t G = 1000000000;
    EXPECT_DOUBLE_EQ(*perda_por_dia(dias({{"2026-12-11", 100 * G}, {"2026-12-12", 99 * G}, {"2026-12-13", 98 * G}})),
                     1e9);
    EXPECT_EQ(perda_por_dia(dias({{"2026-12-12", 99 * G}, {"2026-12-13", 98 * G}})), std::nullopt);
    EXPECT_EQ(perda_por_dia(dias({{"2026-12-13", 98 * G}})), std::nullopt);
    EXPECT_LT(*perda_por_dia(dias({{"2026-12-01", 10 * G}, {"2026-12-05", 12 * G}, {"2026-12-09", 14 * G}})), 0);
    // Keys that are no date: skipped, so only two points remain.
    EXPECT_EQ(perda_por_dia(dias({{"2026-12-12", 9}, {"2026-12-13", 8}, {"lixo", 7}})), std::nullopt);

    // Of 31 entries only the newest 30 are looked at; a key that is no date
    // still counts toward them.
    MapaDeDias m;
    for (int d = 1; d <= 30; ++d) m["2026-11-" + std::string(d < 10 ? "0" : "") + std::to_string(d)] = 1000 - d;
    m["2026-10-01"] = 999999;  // the oldest: never looked at
    EXPECT_DOUBLE_EQ(*perda_por_dia(m), 1.0);
    m["zz-nao-e-data"] = 0;  // the newest by key order: pushes 2026-11-01 out
    EXPECT_EQ(ponto_do_historico_discos(m).size(), 29u);
    EXPECT_DOUBLE_EQ(*perda_por_dia(m), 1.0);
}

TEST(HistoricoJson, LeituraEEscrita) {
    HistoricoDiscos h{{"/", dias({{"2026-12-12", 5}, {"2026-12-13", 18446744073709551615ull}})}, {"/home", {}}};
    const std::string texto = historico_para_json(h);
    EXPECT_EQ(texto, R"({"discos":{"/":{"2026-12-12":5,"2026-12-13":18446744073709551615},"/home":{}}})");
    auto lido = historico_de_json(texto);
    ASSERT_TRUE(lido);
    EXPECT_EQ(*lido, h);
    EXPECT_TRUE(historico_de_json("\xEF\xBB\xBF{\"discos\":{},\"outro\":1}"));
    for (const char* ruim : {"", "{", "[]", R"({"outro":{}})", R"({"discos":[]})", R"({"discos":{"/":[]}})",
                             R"({"discos":{"/":{"2026-12-13":-1}}})", R"({"discos":{"/":{"2026-12-13":1.5}}})",
                             "{\"discos\":{\"\xFF\":{}}}"})
        EXPECT_FALSE(historico_de_json(ruim)) << ruim;
}

struct Historico : ::testing::Test {
    PastaTemporaria pasta;
    fs::path arquivo = *pasta / "Trelvo" / "discos-historico.json";
    DiscosFalsos leitor;
    nucleo::RelogioFalso relogio;
    ServicoDiscos s{leitor, relogio, [this] { return std::optional(arquivo); }};

    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        ::setenv("LOCALAPPDATA", pasta->c_str(), 1);                                 // the log
        relogio.definir_parede(std::chrono::system_clock::from_time_t(1797156000));  // 2026-12-13 10:00 UTC
        leitor.lista = {{"/", "", 100, 1000}};
    }
    void livre(std::uint64_t v) { leitor.lista[0].livre = v; }
    std::string log() { return ler(*pasta / "Trelvo" / "trelvo.log"); }
};

TEST_F(Historico, UmValorPorDiaEOVirarDoDia) {
    auto d = s.ler_discos();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].diasDeHistorico, 1u);
    EXPECT_EQ(d[0].perdaPorDia, std::nullopt);
    EXPECT_EQ(ler(arquivo), R"({"discos":{"/":{"2026-12-13":100}}})");

    // Later that day: today's value replaced.
    relogio.avancar(11h);
    livre(95);
    d = s.ler_discos();
    EXPECT_EQ(d[0].diasDeHistorico, 1u);
    EXPECT_EQ(ler(arquivo), R"({"discos":{"/":{"2026-12-13":95}}})");

    // Past midnight: a new day.
    relogio.avancar(3h);
    livre(90);
    d = s.ler_discos();
    EXPECT_EQ(d[0].diasDeHistorico, 2u);
    relogio.avancar(24h);
    livre(85);
    d = s.ler_discos();
    EXPECT_EQ(d[0].diasDeHistorico, 3u);
    EXPECT_DOUBLE_EQ(*d[0].perdaPorDia, 5);
    EXPECT_EQ(ler(arquivo), R"({"discos":{"/":{"2026-12-13":95,"2026-12-14":90,"2026-12-15":85}}})");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(d)),
              R"([{"letra":"/","nome":"","livre":85,"total":1000,"perdaPorDia":5.0,"diasDeHistorico":3}])");
}

TEST_F(Historico, GravaNoMaximoUmaVezA600SegundosMasResponde) {
    s.ler_discos();
    relogio.avancar(599s);
    livre(50);
    EXPECT_EQ(s.ler_discos()[0].livre, 50u);
    EXPECT_EQ(ler(arquivo), R"({"discos":{"/":{"2026-12-13":100}}})");
    relogio.avancar(1s);
    s.ler_discos();
    EXPECT_EQ(ler(arquivo), R"({"discos":{"/":{"2026-12-13":50}}})");
}

TEST_F(Historico, NoventaDiasEVolumesAusentesGuardados) {
    std::string dias90;
    for (int i = 0; i < 90; ++i) {
        char k[16];
        std::snprintf(k, sizeof k, "2026-%02d-%02d", 9 + i / 30, 1 + i % 30);
        dias90 += std::string(i ? "," : "") + "\"" + k + "\":1";
    }
    fs::create_directories(arquivo.parent_path());
    escrever(arquivo, R"({"discos":{"/":{)" + dias90 + R"(},"/mnt/pen":{"2026-01-01":7}}})");
    auto d = s.ler_discos();
    EXPECT_EQ(d[0].diasDeHistorico, 90u);
    auto h = historico_de_json(ler(arquivo));
    ASSERT_TRUE(h);
    EXPECT_EQ((*h)["/"].size(), 90u);
    EXPECT_EQ((*h)["/"].begin()->first, "2026-09-02");  // the oldest went
    EXPECT_EQ((*h)["/"].rbegin()->first, "2026-12-13");
    EXPECT_EQ((*h)["/mnt/pen"], dias({{"2026-01-01", 7}}));
}

// The file is replaced, never rewritten in place: a link to the old file
// keeps the old bytes, and no temporary file is left behind.
TEST_F(Historico, GravacaoAtomica) {
    s.ler_discos();
    const fs::path antigo = *pasta / "antigo";
    fs::create_hard_link(arquivo, antigo);
    relogio.avancar(700s);
    livre(42);
    s.ler_discos();
    EXPECT_EQ(ler(antigo), R"({"discos":{"/":{"2026-12-13":100}}})");
    EXPECT_EQ(ler(arquivo), R"({"discos":{"/":{"2026-12-13":42}}})");
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(arquivo.parent_path())) nomes.push_back(e.path().filename());
    EXPECT_EQ(nomes, (std::vector<std::string>{"discos-historico.json"}));
}

TEST_F(Historico, ArquivoIlegivelFicaGuardadoAoLado) {
    fs::create_directories(arquivo.parent_path());
    const std::string grande = R"({"discos":{},"x":")" + std::string(kMaiorHistoricoDiscos, 'a') + "\"}";
    const std::string ilegiveis[] = {"{\"discos\":{\"/\":{\"2026-12-01\":", "não é json", grande};
    // Bad files in a row: each is kept, none replacing an earlier copy.
    for (std::size_t n = 1; n <= std::size(ilegiveis); ++n) {
        const std::string& ruim = ilegiveis[n - 1];
        SCOPED_TRACE(ruim.substr(0, 40));
        escrever(arquivo, ruim);
        relogio.avancar(700s);
        auto d = s.ler_discos();
        EXPECT_EQ(d[0].diasDeHistorico, 1u);
        const auto copia = nucleo::nome_de_lado(arquivo.string() + ".corrompido", static_cast<int>(n));
        EXPECT_EQ(ler(copia), ruim);
        EXPECT_EQ(ler(arquivo), R"({"discos":{"/":{"2026-12-13":100}}})");
        EXPECT_NE(log().find("discos-historico.json ilegível, guardado como " + copia.filename().string()),
                  std::string::npos)
            << log();
    }
    for (std::size_t n = 1; n <= std::size(ilegiveis); ++n)
        EXPECT_EQ(ler(nucleo::nome_de_lado(arquivo.string() + ".corrompido", static_cast<int>(n))), ilegiveis[n - 1]);
}

TEST_F(Historico, ArquivoQueNaoSeLeNaoESubstituido) {
    fs::create_directories(arquivo / "dentro");  // a folder in its place: nothing to copy
    auto d = s.ler_discos();
    EXPECT_EQ(d[0].diasDeHistorico, 1u);
    EXPECT_TRUE(fs::is_directory(arquivo / "dentro"));
    EXPECT_FALSE(fs::exists(arquivo.string() + ".corrompido"));
    EXPECT_NE(log().find("discos-historico.json não pôde ser lido e fica como está"), std::string::npos) << log();
}

TEST_F(Historico, SemVolumesAindaGravaOQueLeu) {
    leitor.lista.clear();
    fs::create_directories(arquivo.parent_path());
    escrever(arquivo, R"({"discos":{"/mnt/x":{"2026-12-01":3}},"outro":1})");
    EXPECT_TRUE(s.ler_discos().empty());
    EXPECT_EQ(ler(arquivo), R"({"discos":{"/mnt/x":{"2026-12-01":3}}})");
}

}  // namespace
