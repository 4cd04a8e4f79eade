// The system colours: the handler emits only on a change and keeps the
// material in step with the transparency setting; the theme switch writes
// and reads back; both commands through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "barra/cores.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/falsos/aparencia_falsa.hpp"

namespace trelvo::barra::teste {
namespace {

using plataforma::CoresDeDestaque;
using plataforma::CorRgb;

TEST(CoresSistema, formato_e_json) {
    EXPECT_EQ(formatar_cor({0, 120, 212}), "#0078d4");
    EXPECT_EQ(formatar_cor({255, 171, 0}), "#ffab00");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(CoresSistema{"#0078d4", "#99ebff", true})),
              R"({"claro":"#0078d4","escuro":"#99ebff","transparencia":true})");
    EXPECT_EQ(nucleo::json_ou_nulo(std::optional<CoresSistema>{}), nullptr);
}

struct Acompanhamento : ::testing::Test {
    std::shared_ptr<plataforma::AparenciaFalsa> aparencia = std::make_shared<plataforma::AparenciaFalsa>();
    plataforma::MaterialFalso material;
    EstadoMaterial estado;
    std::vector<nucleo::Json> emitidos;

    void SetUp() override {
        estado.janela.store(&material);
        aparencia->cores = CoresDeDestaque{{0, 120, 212}, {153, 235, 255}};
    }
    void TearDown() override {
        if (aparencia) aparencia->mudou = nullptr;
    }
};

// The settings own their subscription and the handler holds no share of them:
// when the program lets go of them, both end, and nothing is called later
// with the program gone. A handler holding them would keep both for good.
TEST_F(Acompanhamento, a_inscricao_acaba_com_a_aparencia) {
    ASSERT_TRUE(acompanhar_cores_sistema(aparencia, estado, [&](nucleo::Json j) { emitidos.push_back(std::move(j)); }));
    const std::weak_ptr<plataforma::AparenciaFalsa> fraca = aparencia;
    aparencia.reset();
    EXPECT_TRUE(fraca.expired()) << "the subscription keeps the settings it lives in";
}

TEST_F(Acompanhamento, emite_so_quando_algo_muda) {
    ASSERT_TRUE(acompanhar_cores_sistema(aparencia, estado, [&](nucleo::Json j) { emitidos.push_back(std::move(j)); }));
    ASSERT_TRUE(aparencia->mudou);

    struct Caso {
        const char* o_que;
        std::function<void()> mudar;
        const char* esperado;  // nullptr: nothing emitted
    };
    const std::vector<Caso> casos = {
        {"an unrelated setting", [] {}, nullptr},
        {"transparency off", [&] { aparencia->efeito_transparencia = false; },
         R"({"claro":"#0078d4","escuro":"#99ebff","transparencia":false})"},
        {"the same again", [] {}, nullptr},
        {"transparency back on", [&] { aparencia->efeito_transparencia = true; },
         R"({"claro":"#0078d4","escuro":"#99ebff","transparencia":true})"},
        {"a new accent",
         [&] {
             aparencia->cores = CoresDeDestaque{{0, 0, 0}, {255, 255, 255}};
         },
         R"({"claro":"#000000","escuro":"#ffffff","transparencia":true})"},
        {"colours unreadable", [&] { aparencia->cores.reset(); }, "null"},
        {"still unreadable", [] {}, nullptr},
        {"on again but the material refused",
         [&] {
             aparencia->cores = CoresDeDestaque{{0, 0, 0}, {255, 255, 255}};
             material.aceita = false;
         },
         R"({"claro":"#000000","escuro":"#ffffff","transparencia":false})"},
    };
    for (const auto& c : casos) {
        emitidos.clear();
        c.mudar();
        aparencia->mudou();
        if (!c.esperado) {
            EXPECT_TRUE(emitidos.empty()) << c.o_que;
        } else {
            ASSERT_EQ(emitidos.size(), 1u) << c.o_que;
            EXPECT_EQ(nucleo::json_compacto(emitidos[0]), c.esperado) << c.o_que;
        }
    }
    // Every change handed the transparency to the material (unset reads as on).
    EXPECT_EQ(material.pedidos, (std::vector<bool>{true, false, false, true, true, true, true, true}));
}

TEST_F(Acompanhamento, material) {
    // Switching off never changes whether it was accepted.
    material.aceita = false;
    aplicar_material_translucido(estado, false);
    EXPECT_TRUE(estado.acrilico_aceito.load());
    EXPECT_FALSE(estado.transparencia_sistema.load());
    aplicar_material_translucido(estado, true);
    EXPECT_FALSE(estado.acrilico_aceito.load());
    material.aceita = true;
    aplicar_material_translucido(estado, true);
    EXPECT_TRUE(estado.acrilico_aceito.load());
    // Without a window only the setting is kept.
    estado.janela.store(nullptr);
    aplicar_material_translucido(estado, false);
    EXPECT_FALSE(estado.transparencia_sistema.load());
    EXPECT_EQ(material.pedidos.size(), 3u);
}

TEST_F(Acompanhamento, sem_acompanhar) {
    aparencia->falha_ao_acompanhar = "sem GTK";
    const nucleo::Status s =
        acompanhar_cores_sistema(aparencia, estado, [&](nucleo::Json j) { emitidos.push_back(std::move(j)); });
    EXPECT_FALSE(s);
    EXPECT_TRUE(emitidos.empty());
}

TEST(TemaWindows, tabela) {
    struct Caso {
        const char* o_que;
        std::optional<bool> escuro, sistema;
        plataforma::EstadoDoTema antes;
        bool falha_apps, falha_sistema;
        const char* resposta;
        plataforma::EstadoDoTema depois;
        int anuncios;
    };
    const std::vector<Caso> casos = {
        {"dark, system follows",
         true,
         std::nullopt,
         {false, false},
         false,
         false,
         R"({"escuro":true,"sistemaEscuro":true,"alteravel":true})",
         {true, true},
         1},
        {"light apps, dark system",
         false,
         true,
         {true, true},
         false,
         false,
         R"({"escuro":false,"sistemaEscuro":true,"alteravel":true})",
         {false, true},
         1},
        {"no arguments reads only",
         std::nullopt,
         std::nullopt,
         {true, false},
         false,
         false,
         R"({"escuro":true,"sistemaEscuro":false,"alteravel":true})",
         {true, false},
         0},
        {"system alone writes nothing",
         std::nullopt,
         true,
         {false, false},
         false,
         false,
         R"({"escuro":false,"sistemaEscuro":false,"alteravel":true})",
         {false, false},
         0},
        {"missing values read as light",
         std::nullopt,
         std::nullopt,
         {std::nullopt, std::nullopt},
         false,
         false,
         R"({"escuro":false,"sistemaEscuro":false,"alteravel":true})",
         {std::nullopt, std::nullopt},
         0},
        {"first write refused", true, std::nullopt, {false, false}, true, false, nullptr, {false, false}, 0},
        {"second write refused, first stays",
         true,
         std::nullopt,
         {false, false},
         false,
         true,
         nullptr,
         {true, false},
         0},
    };
    for (const auto& c : casos) {
        plataforma::TemaFalso t;
        t.valores = c.antes;
        t.falha_apps = c.falha_apps;
        t.falha_sistema = c.falha_sistema;
        auto r = tema_windows(t, c.escuro, c.sistema);
        if (c.resposta) {
            ASSERT_TRUE(r.ok()) << c.o_que << ": " << r.erro();
            EXPECT_EQ(nucleo::json_compacto(r.valor()), c.resposta) << c.o_que;
        } else {
            ASSERT_FALSE(r.ok()) << c.o_que;
            EXPECT_EQ(r.erro(), kTemaRecusado) << c.o_que;
        }
        EXPECT_EQ(t.valores.apps_escuro, c.depois.apps_escuro) << c.o_que;
        EXPECT_EQ(t.valores.sistema_escuro, c.depois.sistema_escuro) << c.o_que;
        EXPECT_EQ(t.anuncios, c.anuncios) << c.o_que;
    }
}

std::string ler_log() {
    auto pasta = nucleo::pasta_de_dados();
    if (!pasta) return "";
    std::ifstream f(*pasta / "trelvo.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::size_t linhas_com(const std::string& log, std::string_view trecho, std::string_view nivel) {
    std::size_t n = 0;
    std::istringstream linhas(log);
    for (std::string l; std::getline(linhas, l);)
        if (l.find(trecho) != std::string::npos && l.find(nivel) != std::string::npos) ++n;
    return n;
}

// A source that only tells the scheme (the desktop portal): the reply says so
// before any press, a press changes nothing and answers its own text, and the
// log has one line for any number of presses.
TEST(TemaWindows, fonte_so_de_leitura) {
    plataforma::TemaFalso t;
    t.so_leitura = true;
    t.valores = {true, true};
    auto r = tema_windows(t, std::nullopt, std::nullopt);
    ASSERT_TRUE(r.ok()) << r.erro();
    EXPECT_EQ(nucleo::json_compacto(r.valor()), R"({"escuro":true,"sistemaEscuro":true,"alteravel":false})");
    for (int i = 0; i < 3; ++i) {
        r = tema_windows(t, false, std::nullopt);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.erro(), kTemaSoLeitura);
    }
    EXPECT_EQ(t.valores.apps_escuro, true);
    EXPECT_EQ(t.anuncios, 0);
    EXPECT_EQ(linhas_com(ler_log(), "o tema só pode ser lido aqui", R"("aviso")"), 1u) << ler_log();
#if !defined(_WIN32)
    EXPECT_EQ(kTemaSoLeitura.find("Windows"), std::string_view::npos);
    EXPECT_EQ(kTemaRecusado.find("Windows"), std::string_view::npos);
#endif
}

// Nothing on this desktop tells the scheme (a bare window manager: no setting,
// no portal): the read answers that there is no source, so the tile can say so
// before any press; a press answers why and writes nothing; one log line.
TEST(TemaWindows, sem_fonte) {
    plataforma::TemaFalso t;
    t.existe = false;
    auto r = tema_windows(t, std::nullopt, std::nullopt);
    ASSERT_TRUE(r.ok()) << r.erro();
    EXPECT_EQ(nucleo::json_compacto(r.valor()),
              R"({"escuro":false,"sistemaEscuro":false,"alteravel":false,"semFonte":true})");
    for (bool escuro : {true, false, true}) {
        r = tema_windows(t, escuro, std::nullopt);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.erro(), kTemaSemFonte);
    }
    EXPECT_EQ(t.valores.apps_escuro, std::nullopt);
    EXPECT_EQ(t.anuncios, 0);
#if !defined(_WIN32)
    EXPECT_EQ(linhas_com(ler_log(), "tema claro ou escuro para seguir nem trocar", R"("aviso")"), 1u) << ler_log();
    EXPECT_EQ(kTemaSemFonte.find("Windows"), std::string_view::npos);
#endif
}

TEST(ComandosCores, pelo_despachante) {
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    auto aparencia = std::make_shared<plataforma::AparenciaFalsa>();
    auto tema = std::make_shared<plataforma::TemaFalso>();
    EstadoMaterial estado;
    instalar_comandos_cores(d, ServicosCores{aparencia, tema, &estado, nullptr});
    auto chamar = [&](const std::string& nome, nucleo::Json args) {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d,
                                nucleo::ChamadaDespacho{nome, std::move(args), nucleo::JanelaChamadora{"main", 1}, r});
        EXPECT_TRUE(r->esperar());
        return r->unico();
    };
    EXPECT_EQ(chamar("cores_sistema", nucleo::Json::object()).valor, nullptr);
    aparencia->cores = CoresDeDestaque{{0, 120, 212}, {0, 120, 212}};
    EXPECT_EQ(nucleo::json_compacto(chamar("cores_sistema", nucleo::Json::object()).valor),
              R"({"claro":"#0078d4","escuro":"#0078d4","transparencia":true})");

    auto r = chamar("tema_windows", nucleo::Json::parse(R"({"escuro":true})"));
    EXPECT_EQ(nucleo::json_compacto(r.valor), R"({"escuro":true,"sistemaEscuro":true,"alteravel":true})");
    tema->so_leitura = true;
    r = chamar("tema_windows", nucleo::Json::object());
    EXPECT_EQ(nucleo::json_compacto(r.valor), R"({"escuro":true,"sistemaEscuro":true,"alteravel":false})");
    r = chamar("tema_windows", nucleo::Json::parse(R"({"escuro":false})"));
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, kTemaSoLeitura);
    tema->so_leitura = false;
    r = chamar("tema_windows", nucleo::Json::parse(R"({"escuro":"sim"})"));
    EXPECT_EQ(r.tipo, "erro") << "a non-boolean is the dispatcher's argument error";
    tema->falha_apps = true;
    r = chamar("tema_windows", nucleo::Json::parse(R"({"escuro":false})"));
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, kTemaRecusado);

    // The main thread did not answer in time: null, as for unreadable colours.
    ServicosCores sem_principal{aparencia, tema, &estado,
                                [](auto) -> std::optional<std::optional<CoresSistema>> { return std::nullopt; }};
    instalar_comandos_cores(d, sem_principal);
    EXPECT_EQ(chamar("cores_sistema", nucleo::Json::object()).valor, nullptr);
}

// The switch runs on the pool, where two calls can meet (the tile's poll and
// a press): one runs at a time, so a press's write and its read back are
// never interleaved with the other call. Each call's write waits a little for
// another to come in beside it.
TEST(ComandosCores, tema_uma_chamada_por_vez) {
    struct TemaQueEspera final : plataforma::TemaDoSistema {
        std::mutex m;
        std::condition_variable cv;
        int dentro = 0, maximo = 0;
        bool disponivel() override { return true; }
        bool gravavel() override { return true; }
        nucleo::Status escrever_apps(bool) override {
            std::unique_lock lk(m);
            maximo = std::max(maximo, ++dentro);
            cv.notify_all();
            cv.wait_for(lk, std::chrono::milliseconds(300), [&] { return dentro > 1; });
            --dentro;
            return nucleo::Status::sucesso();
        }
        nucleo::Status escrever_sistema(bool) override { return nucleo::Status::sucesso(); }
        plataforma::EstadoDoTema ler() override { return {}; }
        void anunciar() override {}
    };
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{2, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    auto tema = std::make_shared<TemaQueEspera>();
    EstadoMaterial estado;
    instalar_comandos_cores(d, ServicosCores{nullptr, tema, &estado, nullptr});
    std::vector<std::shared_ptr<nucleo::teste::RespostaGravada>> respostas;
    for (const char* args : {R"({"escuro":true})", R"({"escuro":false})", R"({"escuro":true})"}) {
        respostas.push_back(std::make_shared<nucleo::teste::RespostaGravada>());
        nucleo::atender_chamada(d, nucleo::ChamadaDespacho{"tema_windows", nucleo::Json::parse(args),
                                                           nucleo::JanelaChamadora{"main", 1}, respostas.back()});
    }
    for (auto& r : respostas) {
        ASSERT_TRUE(r->esperar());
        EXPECT_EQ(r->unico().tipo, "ok") << nucleo::json_compacto(r->unico().valor);
    }
    std::lock_guard lk(tema->m);
    EXPECT_EQ(tema->maximo, 1);
}

}  // namespace
}  // namespace trelvo::barra::teste
