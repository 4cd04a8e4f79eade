// The system widgets' commands through the dispatcher: each answers a value
// in every case, brightness answers its failures as text.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/falsos/medidores_falsos.hpp"
#include "sistema/sistema.hpp"

using namespace trelvo;
using namespace trelvo::sistema;
using namespace trelvo::plataforma;
using namespace std::chrono_literals;

namespace {

class Canal final : public nucleo::CanalResposta {
public:
    void ok(nucleo::Json v) override { guardar("ok", std::move(v)); }
    void erro(std::string t, nucleo::TipoDeErro) override { guardar("erro", std::move(t)); }
    void bytes(std::vector<std::uint8_t>) override { guardar("bytes", nullptr); }
    std::pair<std::string, nucleo::Json> esperar() {
        std::unique_lock lk(m_);
        cv_.wait_for(lk, 20s, [&] { return r_.has_value(); });
        return r_.value_or(std::pair<std::string, nucleo::Json>{"nenhuma", nullptr});
    }

private:
    void guardar(std::string tipo, nucleo::Json v) {
        std::lock_guard lk(m_);
        r_.emplace(std::move(tipo), std::move(v));
        cv_.notify_all();
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::optional<std::pair<std::string, nucleo::Json>> r_;
};

struct Quebrado final : LeitorMedidas, LeitorBateria, LeitorProcessos, LeitorDiscos, LeitorTemperatura, ControleBrilho {
    [[noreturn]] static void falhar() { throw std::runtime_error("leitor quebrou"); }
    std::optional<TemposProcessador> processador() override { falhar(); }
    std::optional<MemoriaFisica> memoria() override { falhar(); }
    std::optional<ContadoresPorInterface> rede() override { falhar(); }
    std::optional<EstadoBateria> bateria() override { falhar(); }
    std::optional<std::vector<AmostraProcesso>> processos() override { falhar(); }
    unsigned processadores() override { falhar(); }
    std::vector<Volume> volumes() override { falhar(); }
    std::vector<double> temperaturas() override { falhar(); }
    std::optional<LuzDaTela> ler() override { falhar(); }
    nucleo::Status definir(const std::string&, std::uint32_t) override { falhar(); }
};

struct Comandos : ::testing::Test {
    PastaTemporaria pasta;
    std::shared_ptr<MedidasFalsas> medidas = std::make_shared<MedidasFalsas>();
    std::shared_ptr<BateriaFalsa> bateria = std::make_shared<BateriaFalsa>();
    std::shared_ptr<PerfilEnergiaFalso> perfil = std::make_shared<PerfilEnergiaFalso>();
    std::shared_ptr<TemperaturaFalsa> temperatura = std::make_shared<TemperaturaFalsa>();
    std::shared_ptr<BrilhoFalso> brilho = std::make_shared<BrilhoFalso>();
    std::shared_ptr<ProcessosFalsos> processos = std::make_shared<ProcessosFalsos>();
    std::shared_ptr<DiscosFalsos> discos = std::make_shared<DiscosFalsos>();
    nucleo::RelogioFalso relogio;
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};

    void SetUp() override {
        ::setenv("LOCALAPPDATA", pasta->c_str(), 1);
        instalar(LeitoresDoSistema{medidas, bateria, perfil, temperatura, brilho, processos, discos});
    }
    void instalar(LeitoresDoSistema l) {
        instalar_comandos_widgets(d, std::make_shared<WidgetsDoSistema>(
                                         std::move(l), relogio, [this] { return std::optional(*pasta / "h.json"); }));
    }
    void quebrar() {
        auto q = std::make_shared<Quebrado>();
        instalar(LeitoresDoSistema{q, q, perfil, q, q, q, q});
    }
    std::pair<std::string, nucleo::Json> chamar(const std::string& nome, nucleo::Json args = nucleo::Json::object()) {
        auto c = std::make_shared<Canal>();
        nucleo::atender_chamada(d,
                                nucleo::ChamadaDespacho{nome, std::move(args), nucleo::JanelaChamadora{"main", 1}, c});
        return c->esperar();
    }
    std::string log() {
        std::ifstream f(*pasta / "Trelvo" / "trelvo.log");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(Comandos, TodosTemCorpo) {
    const auto sem = d.sem_manipulador();
    for (std::string_view n : {"medidas", "bateria", "temperatura", "brilho", "processos", "discos"}) {
        EXPECT_TRUE(d.instalado(n)) << n;
        EXPECT_EQ(std::find(sem.begin(), sem.end(), n), sem.end()) << n;
    }
}

TEST_F(Comandos, MedidasEBateria) {
    medidas->cpu = TemposProcessador{0, 100};
    medidas->mem = MemoriaFisica{1000, 250};
    bateria->estado = EstadoBateria{50, true, true, std::nullopt};
    auto [tipo, r] = chamar("medidas", {{"historico", true}});
    ASSERT_EQ(tipo, "ok");
    std::vector<std::string> chaves;
    for (const auto& [k, v] : r.items()) chaves.push_back(k);
    EXPECT_EQ(chaves,
              (std::vector<std::string>{"cpu", "memoria", "memoriaUsada", "memoriaTotal", "baixando", "enviando",
                                        "historico", "historicoRecebido", "historicoEnviado", "bateria"}));
    EXPECT_EQ(r["memoriaUsada"], 750);
    EXPECT_EQ(r["historico"].size(), 1u);
    EXPECT_EQ(r["bateria"]["pct"], 50);
    EXPECT_EQ(chamar("bateria"), (std::pair<std::string, nucleo::Json>{"ok", r["bateria"]}));
    EXPECT_EQ(chamar("medidas", nucleo::Json::object()).first, "erro");  // historico is required

    bateria->estado.reset();
    EXPECT_EQ(chamar("bateria"), (std::pair<std::string, nucleo::Json>{"ok", nullptr}));
}

TEST_F(Comandos, Temperatura) {
    struct Caso {
        std::vector<double> leituras;
        nucleo::Json esperado;
    };
    const Caso casos[] = {
        {{50.05, 60.05}, 60.05},
        {{-3.15}, -3.15},
        {{-30.15, 150.05, -30.0, 150.0}, nullptr},
        {{}, nullptr},
        {{std::numeric_limits<double>::quiet_NaN(), 40.0}, 40.0},
    };
    for (const auto& c : casos) {
        temperatura->valores = c.leituras;
        EXPECT_EQ(chamar("temperatura"), (std::pair<std::string, nucleo::Json>{"ok", c.esperado}))
            << nucleo::Json(c.leituras).dump();
    }
}

TEST_F(Comandos, Brilho) {
    using R = std::pair<std::string, nucleo::Json>;
    EXPECT_EQ(chamar("brilho"), (R{"ok", nullptr}));
    EXPECT_EQ(chamar("brilho", {{"nivel", 10}}), (R{"erro", "tela sem controle de brilho"}));
    EXPECT_TRUE(brilho->pedidos.empty());

    brilho->luz = LuzDaTela{"acpi_video0", 40, 255};
    EXPECT_EQ(chamar("brilho"), (R{"ok", 16}));
    EXPECT_EQ(chamar("brilho", {{"nivel", nullptr}}), (R{"ok", 16}));
    EXPECT_EQ(chamar("brilho", {{"nivel", 50}}), (R{"ok", 50}));
    EXPECT_EQ(chamar("brilho", {{"nivel", 150}}), (R{"ok", 100}));
    EXPECT_EQ(chamar("brilho", {{"nivel", 0}}), (R{"ok", 0}));
    using P = std::pair<std::string, std::uint32_t>;
    EXPECT_EQ(brilho->pedidos, (std::vector<P>{{"acpi_video0", 128}, {"acpi_video0", 255}, {"acpi_video0", 0}}));

    brilho->falha = "sessão não está ativa";
    EXPECT_EQ(chamar("brilho", {{"nivel", 70}}), (R{"erro", "sessão não está ativa"}));
    EXPECT_EQ(chamar("brilho", {{"nivel", 256}}).first, "erro");  // not an 8-bit level
}

// A wheel step of 5 on a backlight of few levels rounds back to the level it
// left: it moves one level its way instead. A raw backlight goes dark at 0:
// its lowest level kept lit is 1.
TEST_F(Comandos, BrilhoComPoucosNiveisAndaUmNivelENaoApagaATela) {
    struct Caso {
        const char* nome;
        LuzDaTela luz;
        int pedido;
        std::uint32_t bruto;  // what reaches the device
        int resposta;
    } casos[] = {
        {"sobe um nível de sete", {"acpi_video0", 3, 7, 0}, 48, 4, 57},
        {"desce um nível de sete", {"acpi_video0", 3, 7, 0}, 38, 2, 29},
        {"o mesmo nível não anda", {"acpi_video0", 3, 7, 0}, 43, 3, 43},
        {"no topo fica", {"acpi_video0", 7, 7, 0}, 100, 7, 100},
        {"firmware desce a 0", {"acpi_video0", 1, 7, 0}, 9, 0, 0},
        {"raw para no 1 pela roda", {"intel_backlight", 1, 7, 1}, 9, 1, 14},
        {"raw para no 1 pelo controle", {"intel_backlight", 48000, 96000, 1}, 0, 1, 0},
        {"muitos níveis arredondam", {"acpi_video0", 40, 255, 0}, 50, 128, 50},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        brilho->luz = c.luz;
        brilho->pedidos.clear();
        EXPECT_EQ(chamar("brilho", {{"nivel", c.pedido}}), (std::pair<std::string, nucleo::Json>{"ok", c.resposta}));
        ASSERT_EQ(brilho->pedidos.size(), 1u);
        EXPECT_EQ(brilho->pedidos[0].second, c.bruto);
    }
}

TEST_F(Comandos, ProcessosEDiscos) {
    processos->lista = std::vector<AmostraProcesso>{{"code", 1, 0, 10}};
    discos->lista = {{"/", "Sistema", 1, 2}};
    EXPECT_EQ(
        nucleo::json_compacto(chamar("processos").second),
        R"({"porCpu":[{"nome":"code","cpu":0.0,"memoria":10}],"porMemoria":[{"nome":"code","cpu":0.0,"memoria":10}]})");
    EXPECT_EQ(nucleo::json_compacto(chamar("discos").second),
              R"([{"letra":"/","nome":"Sistema","livre":1,"total":2,"perdaPorDia":null,"diasDeHistorico":1}])");
}

// A reading that fails as a whole gives the empty answer and a log line.
TEST_F(Comandos, FalhaInteiraDaOValorVazioENoLog) {
    quebrar();
    using R = std::pair<std::string, nucleo::Json>;
    EXPECT_EQ(chamar("medidas", {{"historico", true}}), (R{"ok", nucleo::Json(Medidas{})}));
    EXPECT_EQ(chamar("bateria"), (R{"ok", nullptr}));
    EXPECT_EQ(chamar("temperatura"), (R{"ok", nullptr}));
    EXPECT_EQ(chamar("processos"), (R{"ok", nucleo::Json::parse(R"({"porCpu":[],"porMemoria":[]})")}));
    EXPECT_EQ(chamar("discos"), (R{"ok", nucleo::Json::array()}));
    EXPECT_EQ(chamar("brilho"), (R{"erro", "leitor quebrou"}));
    const std::string l = log();
    for (const char* c : {"medidas: leitor quebrou", "bateria: leitor quebrou", "discos: leitor quebrou"})
        EXPECT_NE(l.find(c), std::string::npos) << c << "\n" << l;
}

}  // namespace
