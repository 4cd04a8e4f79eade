// Calendar reminders: reading the page's list, the options, one pass of the
// worker at chosen instants, the fired-reminder file, and the thread itself.
#include "servicos/avisos.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/falsos/midia_falsa.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kInicio = 1'800'000'000'000;  // a meeting's start
constexpr const char* kZoom = "https://empresa.zoom.us/j/123";

struct Mostrado {
    std::string tag, titulo, texto;
    std::optional<std::pair<std::string, std::string>> entrar;
};

class AcoesFalsas final : public AcoesDeAviso {
public:
    nucleo::Status registrar_protocolo() override {
        ++registros;
        return registro_falha ? nucleo::erro("sem pasta") : nucleo::Status::sucesso();
    }
    nucleo::Status mostrar_aviso(const std::string& tag, const std::string& titulo, const std::string& texto,
                                 const std::optional<std::pair<std::string, std::string>>& entrar) override {
        std::lock_guard lk(m);
        ++tentativas;
        if (lancar > 0) {
            --lancar;
            throw std::runtime_error("servidor sumiu");
        }
        if (falhas > 0) {
            --falhas;
            return nucleo::erro("servidor recusou");
        }
        mostrados.push_back({tag, titulo, texto, entrar});
        return nucleo::Status::sucesso();
    }
    nucleo::Status pausar_midia() override {
        std::lock_guard lk(m);
        ++pausas;
        return nucleo::Status::sucesso();
    }
    std::size_t quantos() {
        std::lock_guard lk(m);
        return mostrados.size();
    }

    std::mutex m;
    std::vector<Mostrado> mostrados;
    std::atomic<int> registros{0}, tentativas{0}, pausas{0};
    int falhas = 0, lancar = 0;
    bool registro_falha = false;
};

nucleo::Json reuniao(std::string chave, std::uint64_t inicio, std::optional<std::string> link = kZoom) {
    nucleo::Json a = {{"tipo", "reuniao"},
                      {"inicio", inicio},
                      {"titulo", "Planejamento"},
                      {"texto", "Começa às 10:00"},
                      {"entrar", "Entrar"}};
    if (link) a["link"] = *link;
    return nucleo::Json{{"chave", std::move(chave)}, {"aviso", std::move(a)}};
}
nucleo::Json pausa(std::string chave, std::uint64_t inicio, std::string link = kZoom) {
    return nucleo::Json{{"chave", std::move(chave)},
                        {"aviso", {{"tipo", "pausa"}, {"inicio", inicio}, {"link", link}}}};
}
nucleo::Json feriado(std::string chave, std::uint64_t inicio) {
    return nucleo::Json{
        {"chave", std::move(chave)},
        {"aviso", {{"tipo", "feriado"}, {"inicio", inicio}, {"titulo", "Amanhã é feriado"}, {"texto", "Natal"}}}};
}

std::vector<Pedido> lista(std::initializer_list<nucleo::Json> itens) {
    auto r = ler_pedidos(nucleo::Json(itens));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.erro());
    return r.ok() ? *r : std::vector<Pedido>{};
}

// One worker over a file of its own, with the agenda options a test sets.
struct Bancada {
    PastaTemporaria pasta;
    AcoesFalsas acoes;
    nucleo::Json opcoes = nullptr;
    std::unique_ptr<RegistroDeAvisos> registro = std::make_unique<RegistroDeAvisos>(arquivo());
    TrabalhoDeAvisos trabalho{acoes, *registro, [this] { return opcoes; }};
    std::filesystem::path arquivo() const { return *pasta / "agenda-avisos.json"; }
};

}  // namespace

TEST(Avisos, LerPedidos) {
    struct Caso {
        const char* nome;
        nucleo::Json lista;
        const char* erro;  // nullptr: accepted
    } casos[] = {
        {"os três tipos", nucleo::Json::array({reuniao("a", 1), pausa("b", 2), feriado("c", 3)}), nullptr},
        {"reunião sem link", nucleo::Json::array({reuniao("a", 1, std::nullopt)}), nullptr},
        {"par em lista", nucleo::Json::array({nucleo::Json::array({"a", reuniao("a", 1)["aviso"]})}), nullptr},
        {"tipo desconhecido", nucleo::Json::array({{{"chave", "a"}, {"aviso", {{"tipo", "x"}, {"inicio", 1}}}}}),
         "unknown variant `x`"},
        {"início negativo", nucleo::Json::array({reuniao("a", 1)}), "expected u64"},
        {"início fracionário", nucleo::Json::array({reuniao("a", 1)}), "expected u64"},
        {"pausa sem link", nucleo::Json::array({{{"chave", "a"}, {"aviso", {{"tipo", "pausa"}, {"inicio", 1}}}}}),
         "missing field `link`"},
        {"feriado sem texto",
         nucleo::Json::array({{{"chave", "a"}, {"aviso", {{"tipo", "feriado"}, {"inicio", 1}, {"titulo", "t"}}}}}),
         "missing field `texto`"},
        {"link que não é texto", nucleo::Json::array({reuniao("a", 1)}), "expected a string"},
    };
    casos[4].lista[0]["aviso"]["inicio"] = -5;
    casos[5].lista[0]["aviso"]["inicio"] = 1.5;
    casos[8].lista[0]["aviso"]["link"] = 7;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto r = ler_pedidos(c.lista);
        if (!c.erro) {
            ASSERT_TRUE(r.ok()) << r.erro();
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.erro().find(c.erro), std::string::npos) << r.erro();
    }
    auto r = ler_pedidos(nucleo::Json::array({reuniao("a", 1, std::nullopt)}));
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE((*r)[0].aviso.link.has_value());
}

TEST(Avisos, OpcoesDaAgenda) {
    struct Caso {
        const char* json;
        bool reuniao;
        std::uint64_t antecedencia;
        bool pausar, feriado;
    } casos[] = {
        {"null", true, 600'000, false, false},
        {R"({"avisos":{"reuniao":null}})", true, 600'000, false, false},
        {R"({"avisos":{"reuniao":false,"antecedencia":5}})", false, 300'000, false, false},
        {R"({"avisos":{"antecedencia":15,"pausarMusica":true}})", true, 900'000, true, false},
        {R"({"avisos":{"antecedencia":20}})", true, 600'000, false, false},
        {R"({"avisos":{"antecedencia":5.5,"pausarMusica":1}})", true, 600'000, false, false},
        {R"({"avisos":{"antecedencia":"5"}})", true, 600'000, false, false},
        {R"({"avisos":{"feriado":true}})", true, 600'000, false, false},  // no "ocultas": layer hidden
        {R"({"avisos":{"feriado":true},"ocultas":[]})", true, 600'000, false, true},
        {R"({"avisos":{"feriado":true},"ocultas":["feriados"]})", true, 600'000, false, false},
        {R"({"avisos":{"feriado":true},"ocultas":"nada"})", true, 600'000, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.json);
        const auto o = ler_opcoes_avisos(nucleo::Json::parse(c.json));
        EXPECT_EQ(o.reuniao, c.reuniao);
        EXPECT_EQ(o.antecedencia_ms, c.antecedencia);
        EXPECT_EQ(o.pausar, c.pausar);
        EXPECT_EQ(o.feriado, c.feriado);
    }
}

TEST(Avisos, ResumoEmBase64SeguroParaEnderecos) {
    // SHA-256 of "abc" (FIPS 180-2), in the URL-safe alphabet without padding.
    EXPECT_EQ(resumo_do_pedido("abc"), "ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0");
    EXPECT_EQ(resumo_do_pedido("").size(), 43u);
}

// Where each kind's window opens and closes, with the lead times offered and one that is not.
TEST(Avisos, JanelasDeDisparo) {
    struct Caso {
        const char* nome;
        const char* opcoes;
        nucleo::Json pedido;
        std::uint64_t agora;
        bool dispara;
        std::optional<std::uint64_t> proximo;
    } casos[] = {
        {"reunião antes da janela", "null", reuniao("r", kInicio), kInicio - 600'001, false, kInicio - 600'000},
        {"reunião no começo da janela", "null", reuniao("r", kInicio), kInicio - 600'000, true, std::nullopt},
        {"reunião no último instante", "null", reuniao("r", kInicio), kInicio - 1, true, std::nullopt},
        {"reunião já começada", "null", reuniao("r", kInicio), kInicio, false, std::nullopt},
        {"antecedência 15", R"({"avisos":{"antecedencia":15}})", reuniao("r", kInicio), kInicio - 900'000, true,
         std::nullopt},
        {"antecedência 20 vale 10", R"({"avisos":{"antecedencia":20}})", reuniao("r", kInicio), kInicio - 900'000,
         false, kInicio - 600'000},
        {"reuniões desligadas", R"({"avisos":{"reuniao":false}})", reuniao("r", kInicio), kInicio - 1, false,
         std::nullopt},
        {"pausa desligada", "null", pausa("p", kInicio), kInicio, false, std::nullopt},
        {"pausa no começo", R"({"avisos":{"pausarMusica":true}})", pausa("p", kInicio), kInicio, true, std::nullopt},
        {"pausa 20 s depois", R"({"avisos":{"pausarMusica":true}})", pausa("p", kInicio), kInicio + 20'000, false,
         std::nullopt},
        {"feriado com a camada oculta", R"({"avisos":{"feriado":true}})", feriado("f", kInicio), kInicio, false,
         std::nullopt},
        {"feriado no começo", R"({"avisos":{"feriado":true},"ocultas":[]})", feriado("f", kInicio), kInicio, true,
         std::nullopt},
        {"feriado 60 s depois", R"({"avisos":{"feriado":true},"ocultas":[]})", feriado("f", kInicio), kInicio + 60'000,
         false, std::nullopt},
        {"início perto do zero não volta ao fim", "null", reuniao("r", 1000), 0, true, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Bancada b;
        b.opcoes = nucleo::Json::parse(c.opcoes);
        b.trabalho.receber(lista({c.pedido}));
        EXPECT_EQ(b.trabalho.passar(c.agora), c.proximo);
        EXPECT_EQ(b.acoes.tentativas + b.acoes.pausas, c.dispara ? 1 : 0);
        EXPECT_EQ(b.trabalho.pendentes().size(), c.proximo ? 1u : 0u);
    }
}

TEST(Avisos, DisparaUmaSoVezMesmoComNovaListaOuOutroProcesso) {
    Bancada b;
    b.trabalho.receber(lista({reuniao("r", kInicio)}));
    EXPECT_FALSE(b.trabalho.passar(kInicio - 300'000));
    ASSERT_EQ(b.acoes.quantos(), 1u);
    const auto resumo = resumo_do_pedido("r");
    EXPECT_EQ(b.acoes.mostrados[0].tag, resumo.substr(0, 16));
    EXPECT_EQ(b.acoes.mostrados[0].entrar, std::make_pair(std::string("Entrar"), std::string(kZoom)));
    EXPECT_EQ(teste::ler_arquivo(b.arquivo()), "{\"" + resumo + "\":" + std::to_string(kInicio - 300'000) + "}");

    // The same chave in a later list, and after a restart: never again.
    b.trabalho.receber(lista({reuniao("r", kInicio)}));
    b.trabalho.passar(kInicio - 200'000);
    RegistroDeAvisos outro(b.arquivo());
    AcoesFalsas acoes2;
    TrabalhoDeAvisos depois(acoes2, outro, [] { return nucleo::Json(); });
    depois.receber(lista({reuniao("r", kInicio)}));
    depois.passar(kInicio - 100'000);
    EXPECT_EQ(b.acoes.quantos() + acoes2.quantos(), 1u);

    // A moved event is a new chave and fires again.
    depois.receber(lista({reuniao("r-movida", kInicio + 3'600'000)}));
    depois.passar(kInicio + 3'000'000);
    EXPECT_EQ(acoes2.quantos(), 1u);
}

TEST(Avisos, RegistroEsqueceDepoisDe90Dias) {
    constexpr std::uint64_t dia = 86'400'000;
    Bancada b;
    b.opcoes = nucleo::Json::parse(R"({"avisos":{"feriado":true},"ocultas":[]})");
    b.trabalho.receber(lista({feriado("natal", kInicio)}));
    b.trabalho.passar(kInicio);
    // 90 days later the same key is still remembered; a day more and it fires again.
    b.trabalho.receber(lista({feriado("natal", kInicio + 90 * dia)}));
    b.trabalho.passar(kInicio + 90 * dia);
    EXPECT_EQ(b.acoes.quantos(), 1u);
    b.trabalho.receber(lista({feriado("natal", kInicio + 91 * dia)}));
    b.trabalho.passar(kInicio + 91 * dia);
    ASSERT_EQ(b.acoes.quantos(), 2u);
    EXPECT_EQ(b.acoes.mostrados[1].titulo, "Amanhã é feriado");
    EXPECT_EQ(b.acoes.mostrados[1].texto, "Natal");
    EXPECT_FALSE(b.acoes.mostrados[1].entrar.has_value());
}

TEST(Avisos, ArquivoIlegivelFicaDeLadoAntesDeQualquerGravacao) {
    PastaTemporaria dados;
    ::setenv("LOCALAPPDATA", dados->c_str(), 1);
    const std::string grande = "{\"x\":\"" + std::string(kMaiorRegistroDeAvisos, 'a') + "\"}";
    const std::string ilegiveis[] = {
        "{\"x\":12",       // truncated
        "nada disso",      // not JSON
        "[]",              // not a record
        "{\"x\":-1}",      // not an instant
        "{\"x\":\"1\"}",   // an instant as text
        "{\"x\":1} lixo",  // trailing text
        grande,            // past the bound
    };
    for (const std::string& conteudo : ilegiveis) {
        SCOPED_TRACE(conteudo.substr(0, 40));
        const auto log = *dados / "Trelvo" / "trelvo.log";
        std::filesystem::remove(log);
        Bancada b;
        teste::escrever_arquivo(b.arquivo(), conteudo);
        EXPECT_TRUE(b.registro->copia().empty());
        // The next fire saves a new record; the user's bytes stay beside it.
        b.trabalho.receber(lista({reuniao("r", kInicio)}));
        b.trabalho.passar(kInicio - 300'000);
        EXPECT_EQ(b.acoes.quantos(), 1u);
        const auto de_lado = b.arquivo().string() + ".corrompido";
        EXPECT_EQ(teste::ler_arquivo(de_lado), conteudo);
        EXPECT_EQ(b.registro->copia().size(), 1u);
        const auto linhas = teste::linhas(teste::ler_arquivo(log));
        ASSERT_EQ(linhas.size(), 1u);
        const auto linha = nucleo::ler_json(linhas[0]);
        ASSERT_TRUE(linha.ok()) << linhas[0];
        EXPECT_EQ((*linha)["nivel"], "aviso");
        EXPECT_EQ((*linha)["msg"].get<std::string>().rfind(
                      "agenda-avisos.json ilegível, guardado como agenda-avisos.json.corrompido: ", 0),
                  0u)
            << linhas[0];
    }
}

TEST(Avisos, RegistrosIlegiveisSeguidosGuardamCadaCopia) {
    PastaTemporaria dados;
    ::setenv("LOCALAPPDATA", dados->c_str(), 1);
    PastaTemporaria pasta;
    const auto arquivo = *pasta / "agenda-avisos.json";
    for (int n = 1; n <= 3; ++n) {
        teste::escrever_arquivo(arquivo, "ruim " + std::to_string(n));
        RegistroDeAvisos r(arquivo);
        EXPECT_TRUE(r.copia().empty());
    }
    EXPECT_EQ(teste::ler_arquivo(*pasta / "agenda-avisos.json.corrompido"), "ruim 1");
    EXPECT_EQ(teste::ler_arquivo(*pasta / "agenda-avisos.json.corrompido.2"), "ruim 2");
    EXPECT_EQ(teste::ler_arquivo(*pasta / "agenda-avisos.json.corrompido.3"), "ruim 3");
}

TEST(Avisos, OQueNaoSePodePorDeLadoNaoESubstituido) {
    PastaTemporaria dados;
    ::setenv("LOCALAPPDATA", dados->c_str(), 1);
    Bancada b;
    // A folder in the file's place: not read, not moved, never saved over.
    std::filesystem::create_directories(b.arquivo() / "dentro");
    b.trabalho.receber(lista({reuniao("r", kInicio)}));
    b.trabalho.passar(kInicio - 300'000);
    EXPECT_EQ(b.acoes.quantos(), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(b.arquivo() / "dentro"));
    const auto log = teste::ler_arquivo(*dados / "Trelvo" / "trelvo.log");
    EXPECT_NE(log.find("não pôde ser posto de lado"), std::string::npos) << log;
    EXPECT_NE(log.find("nada foi gravado para não perdê-lo"), std::string::npos) << log;

    // Once the place is free the record is saved and the reminder fires.
    std::filesystem::remove_all(b.arquivo());
    b.trabalho.passar(kInicio - 295'000);
    EXPECT_EQ(b.acoes.quantos(), 1u);
    EXPECT_EQ(b.registro->copia().size(), 1u);
}

TEST(Avisos, NovaListaSubstituiAAnterior) {
    Bancada b;
    b.trabalho.receber(lista({reuniao("a", kInicio), reuniao("b", kInicio + 1'000)}));
    EXPECT_EQ(b.trabalho.passar(kInicio - 700'000), kInicio - 600'000);
    b.trabalho.receber(lista({reuniao("b", kInicio + 1'000)}));
    b.trabalho.passar(kInicio - 500'000);
    ASSERT_EQ(b.acoes.quantos(), 1u);
    EXPECT_EQ(b.acoes.mostrados[0].tag, resumo_do_pedido("b").substr(0, 16));
    // An empty list clears everything still pending.
    b.trabalho.receber(lista({reuniao("c", kInicio + 5'000'000)}));
    b.trabalho.receber({});
    EXPECT_FALSE(b.trabalho.passar(kInicio + 4'900'000));
    EXPECT_EQ(b.acoes.quantos(), 1u);
}

TEST(Avisos, FalhaTentaDeNovoEm5sAteOFimDaJanela) {
    PastaTemporaria dados;
    ::setenv("LOCALAPPDATA", dados->c_str(), 1);
    Bancada b;
    b.acoes.falhas = 100;
    b.trabalho.receber(lista({reuniao("r", kInicio)}));
    EXPECT_EQ(b.trabalho.passar(kInicio - 600'000), kInicio - 595'000);
    // A failed attempt leaves nothing on record.
    EXPECT_EQ(teste::ler_arquivo(b.arquivo()), "{}");
    // Near the end, the retry is due at the end, and at the end it is dropped.
    EXPECT_EQ(b.trabalho.passar(kInicio - 2'000), kInicio);
    EXPECT_FALSE(b.trabalho.passar(kInicio));
    EXPECT_EQ(b.acoes.tentativas, 2);
    const auto log = teste::ler_arquivo(*dados / "Trelvo" / "trelvo.log");
    EXPECT_NE(log.find("falha ao disparar aviso: servidor recusou"), std::string::npos);

    // Succeeding at the second attempt fires once.
    Bancada c;
    c.acoes.falhas = 1;
    c.trabalho.receber(lista({reuniao("r", kInicio)}));
    c.trabalho.passar(kInicio - 600'000);
    EXPECT_FALSE(c.trabalho.passar(kInicio - 595'000));
    EXPECT_EQ(c.acoes.quantos(), 1u);
}

TEST(Avisos, AcaoQueLancaNaoFicaComoDisparada) {
    Bancada b;
    b.acoes.lancar = 1;
    b.trabalho.receber(lista({reuniao("r", kInicio)}));
    EXPECT_EQ(b.trabalho.passar(kInicio - 600'000), kInicio - 595'000);
    EXPECT_TRUE(b.registro->copia().empty());
    EXPECT_FALSE(b.trabalho.passar(kInicio - 595'000));
    EXPECT_EQ(b.acoes.quantos(), 1u);
}

TEST(Avisos, PausaSoComLinkDeReuniao) {
    Bancada b;
    b.opcoes = nucleo::Json::parse(R"({"avisos":{"pausarMusica":true}})");
    b.trabalho.receber(lista({pausa("p1", kInicio, "https://exemplo.com/x"), pausa("p2", kInicio, kZoom)}));
    EXPECT_FALSE(b.trabalho.passar(kInicio + 1));
    EXPECT_EQ(b.acoes.pausas, 1);  // the non-meeting link fired without touching the media
    EXPECT_EQ(b.registro->copia().size(), 2u);
    // A list of pauses alone asks for no registration of the toasts' scheme.
    EXPECT_EQ(b.acoes.registros, 0);
}

TEST(Avisos, RegistroDoProtocoloAteDarCerto) {
    Bancada b;
    b.acoes.registro_falha = true;
    b.trabalho.receber(lista({reuniao("r", kInicio)}));
    b.trabalho.passar(kInicio - 700'000);
    b.trabalho.passar(kInicio - 690'000);
    EXPECT_EQ(b.acoes.registros, 2);
    b.acoes.registro_falha = false;
    b.trabalho.passar(kInicio - 680'000);
    b.trabalho.passar(kInicio - 670'000);
    EXPECT_EQ(b.acoes.registros, 3);
}

TEST(Avisos, EsperaEntre1e5000ms) {
    EXPECT_EQ(espera_ate(100, 200), 1u);
    EXPECT_EQ(espera_ate(200, 200), 1u);
    EXPECT_EQ(espera_ate(1'200, 200), 1'000u);
    EXPECT_EQ(espera_ate(100'000, 200), 5'000u);
}

TEST(Avisos, PausaAPrimeiraSessaoQueAceita) {
    using namespace trelvo::plataforma;
    auto tocando = [](nucleo::Status resposta) {
        auto r = std::make_shared<ReprodutorFalso>();
        r->reproducao = Reproducao::Tocando;
        r->resposta = std::move(resposta);
        return r;
    };
    GerenteDeMidiaFalso g;
    auto parado = std::make_shared<ReprodutorFalso>();
    parado->reproducao = Reproducao::Pausada;
    auto recusa = tocando(nucleo::erro("recusou"));
    auto aceita = tocando(nucleo::Status::sucesso());
    auto outro = tocando(nucleo::Status::sucesso());
    g.reprodutores = {parado, recusa, aceita, outro};
    EXPECT_TRUE(pausar_midia_tocando(g).ok());
    EXPECT_TRUE(parado->comandos().empty());
    EXPECT_EQ(recusa->comandos(), std::vector{AcaoDeMidia::Pausar});
    EXPECT_EQ(aceita->comandos(), std::vector{AcaoDeMidia::Pausar});
    EXPECT_TRUE(outro->comandos().empty());

    g.reprodutores = {parado};
    EXPECT_TRUE(pausar_midia_tocando(g).ok());
    g.reprodutores = {tocando(nucleo::erro("a")), tocando(nucleo::erro("b"))};
    auto r = pausar_midia_tocando(g);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro(), "b");
    g.erro = "sem barramento";
    EXPECT_EQ(pausar_midia_tocando(g).erro(), "sem barramento");
}

// The thread over a fake clock: it starts with the first non-empty list,
// survives a failure inside a pass, and refuses lists once stopped.
TEST(Avisos, ThreadSobreviveAFalhaEContinuaServindo) {
    PastaTemporaria pasta;
    ::setenv("LOCALAPPDATA", pasta->c_str(), 1);
    auto acoes = std::make_shared<AcoesFalsas>();
    std::atomic<int> leituras{0};
    const auto opcoes = [&]() -> nucleo::Json {
        if (++leituras == 1) throw std::runtime_error("configuração sumiu");
        return nullptr;
    };
    nucleo::RelogioFalso relogio(std::chrono::system_clock::time_point(std::chrono::milliseconds(kInicio - 300'000)));
    CanalAvisos canal({acoes, *pasta / "agenda-avisos.json", opcoes, &relogio});

    EXPECT_TRUE(canal.programar_avisos(nucleo::Json::array()).ok());
    auto ruim = canal.programar_avisos(nucleo::Json::array({{{"chave", "a"}, {"aviso", {{"tipo", "x"}}}}}));
    ASSERT_FALSE(ruim.ok());
    EXPECT_NE(ruim.erro().find("invalid args `pedidos` for command `programar_avisos_agenda`"), std::string::npos);

    ASSERT_TRUE(canal.programar_avisos(nucleo::Json::array({reuniao("a", kInicio)})).ok());
    ASSERT_TRUE(teste::esperar_ate([&] { return leituras >= 1; }, 5s));
    // The failed pass was logged and the thread still takes the next list.
    ASSERT_TRUE(canal.programar_avisos(nucleo::Json::array({reuniao("b", kInicio)})).ok());
    ASSERT_TRUE(teste::esperar_ate([&] { return acoes->quantos() >= 1; }, 10s));
    EXPECT_EQ(acoes->mostrados[0].tag, resumo_do_pedido("b").substr(0, 16));
    const auto log = teste::ler_arquivo(*pasta / "Trelvo" / "trelvo.log");
    EXPECT_NE(log.find("configuração sumiu"), std::string::npos);

    canal.parar();
    auto fechado = canal.programar_avisos(nucleo::Json::array({reuniao("c", kInicio)}));
    ASSERT_FALSE(fechado.ok());
    EXPECT_EQ(fechado.erro(), kCanalFechado);
}
