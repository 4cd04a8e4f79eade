#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "aplicacao/apoio.hpp"
#include "aplicacao/gravador_setup.hpp"

namespace trelvo::aplicacao {
namespace {

using teste::AmbienteSetupGravador;

const nucleo::Json kAtualizadorValido =
    nucleo::Json{{"endpoints", {"https://atualiza.exemplo.test/app/download/latest.json"}}, {"pubkey", "chave"}};

nucleo::Status rodar(AmbienteSetupGravador& a, const nucleo::Configuracao& c) {
    std::atomic<bool> uma_vez{false};
    return configurar_app(a, c, uma_vez);
}

TEST(ConfigurarApp, PrimeiraPartidaNaOrdem) {
    nucleo::teste::PastaDeDados pasta;
    AmbienteSetupGravador a;
    a.captura_possivel = true;
    a.atualizador = kAtualizadorValido;
    nucleo::Configuracao c = nucleo::config_padrao();  // welcome not done, consent not answered
    c.iniciarComWindows = true;
    c.barraWindows = nucleo::ModoBarraWindows::Oculta;
    c.posicao = nucleo::PosicaoBarra::Base;
    c.tamanho = nucleo::TamanhoBarra::Grande;
    ASSERT_TRUE(rodar(a, c).ok());
    const std::vector<std::string> esperado{
        "iniciar_linha_instalada",
        "existe_janela_principal",
        "gerenciar_canal_agenda",
        "definir_inicio_com_windows true",
        "janela_nativa_principal",
        "aplicar_barra_windows manter",
        "ligar_tempo_de_tela false",
        "altura 64",
        "app_global",
        "iniciar_threads_da_barra",
        "preparar_painel_reserva 3000",
        "borda 1",
        "janela_da_barra 42",
        "mensagem_do_instalador",
        "registrar_appbar 42",
        "vigiar_estado_barra",
        "app_dos_atalhos",
        "inicio 1700000000",
        "iniciar_gancho_teclado",
        "acompanhar_cores_windows",
        "alvo_do_acrilico 42",
        "material_translucido true",
        "alvo_da_captura 42",
        "criar_canal_do_vidro",
        "capturar_vidro",
        "acompanhar_janelas true",
        "registrar_atualizador",
        "verificar_atualizacoes https://atualiza.exemplo.test/app/download/",
        "mostrar_janela_principal",
        "criar_bandeja",
        "abrir_janela_config false",
    };
    EXPECT_EQ(a.chamadas, esperado);
    EXPECT_TRUE(teste::linhas_do_log(pasta).empty());
}

struct Caso {
    const char* nome;
    std::function<void(nucleo::Configuracao&, AmbienteSetupGravador&)> preparar;
    std::vector<std::string> presentes;
    std::vector<std::string> ausentes;
};

TEST(ConfigurarApp, TabelaDeCondicoes) {
    const std::vector<Caso> casos{
        // Consent.
        {"consentimento respondido aplica o modo",
         [](auto& c, auto&) {
             c.consentimentoRespondido = true;
             c.barraWindows = nucleo::ModoBarraWindows::Auto;
         },
         {"aplicar_barra_windows auto"},
         {"aplicar_barra_windows manter"}},
        {"sem consentimento fica em manter",
         [](auto& c, auto&) { c.barraWindows = nucleo::ModoBarraWindows::Oculta; },
         {"aplicar_barra_windows manter"},
         {"aplicar_barra_windows oculta"}},
        // Autostart refresh: on only, and never for a packaged copy. The
        // installer's copy writes the entry again; any other mends a stale one.
        {"autostart sem instalador",
         [](auto& c, auto& a) {
             c.iniciarComWindows = true;
             a.com_instalador = false;
         },
         {"renovar_entrada_sem_programa"},
         {"definir_inicio_com_windows true"}},
        {"autostart do instalador",
         [](auto& c, auto&) { c.iniciarComWindows = true; },
         {"definir_inicio_com_windows true"},
         {"renovar_entrada_sem_programa"}},
        {"autostart empacotado",
         [](auto& c, auto& a) {
             c.iniciarComWindows = true;
             a.com_pacote = true;
         },
         {},
         {"definir_inicio_com_windows true", "renovar_entrada_sem_programa"}},
        {"autostart desligado nunca remove",
         [](auto& c, auto&) { c.iniciarComWindows = false; },
         {},
         {"definir_inicio_com_windows false", "definir_inicio_com_windows true", "renovar_entrada_sem_programa"}},
        // Screen time follows its widget.
        {"tempo de tela em uso",
         [](auto& c, auto&) { c.widgets.push_back("tempo-de-tela"); },
         {"ligar_tempo_de_tela true"},
         {"ligar_tempo_de_tela false"}},
        // Height and edge.
        {"pequena no topo",
         [](auto& c, auto&) { c.tamanho = nucleo::TamanhoBarra::Pequena; },
         {"altura 44", "borda 0"},
         {}},
        {"reconstrucao reposiciona a barra registrada",
         [](auto&, auto& a) { a.registrada = true; },
         {"posicionar_barra_registrada"},
         {}},
        // Glass gate.
        {"sem captura sem vidro",
         [](auto&, auto& a) { a.captura_possivel = false; },
         {"material_translucido true"},
         {"criar_canal_do_vidro", "capturar_vidro", "acompanhar_janelas true"}},
        {"sem captura nem transparencia",
         [](auto&, auto& a) {
             a.captura_possivel = false;
             a.transparencia = false;
         },
         {"material_translucido false"},
         {"capturar_vidro", "alvo_da_captura 42"}},
        {"captura possivel com vidro",
         [](auto&, auto& a) { a.captura_possivel = true; },
         {"capturar_vidro", "acompanhar_janelas true"},
         {}},
        {"vidro desligado captura sem acompanhar",
         [](auto& c, auto& a) {
             c.vidro = false;
             a.captura_possivel = true;
         },
         {"capturar_vidro", "acompanhar_janelas false"},
         {"acompanhar_janelas true"}},
        {"transparencia ilegivel conta como ligada",
         [](auto&, auto& a) {
             a.captura_possivel = true;
             a.transparencia.reset();
         },
         {"material_translucido true", "acompanhar_janelas true"},
         {}},
        {"transparencia desligada no sistema",
         [](auto&, auto& a) {
             a.captura_possivel = true;
             a.transparencia = false;
         },
         {"material_translucido false", "acompanhar_janelas false"},
         {}},
        {"despertador ja existente",
         [](auto&, auto& a) {
             a.captura_possivel = true;
             a.despertador_vazio = false;
         },
         {"criar_canal_do_vidro"},
         {"capturar_vidro", "acompanhar_janelas true"}},
        // Updater preconditions.
        {"atualizador completo",
         [](auto&, auto& a) { a.atualizador = kAtualizadorValido; },
         {"registrar_atualizador"},
         {}},
        {"pubkey em branco",
         [](auto&, auto& a) {
             a.atualizador = kAtualizadorValido;
             a.atualizador["pubkey"] = " \t\n";
         },
         {},
         {"registrar_atualizador"}},
        {"pubkey nao texto",
         [](auto&, auto& a) {
             a.atualizador = kAtualizadorValido;
             a.atualizador["pubkey"] = 1;
         },
         {},
         {"registrar_atualizador"}},
        {"endpoints vazios",
         [](auto&, auto& a) {
             a.atualizador = kAtualizadorValido;
             a.atualizador["endpoints"] = nucleo::Json::array();
         },
         {},
         {"registrar_atualizador"}},
        {"endpoint invalido",
         [](auto&, auto& a) {
             a.atualizador = kAtualizadorValido;
             a.atualizador["endpoints"] = {"nada"};
         },
         {},
         {"registrar_atualizador"}},
        {"atualizador empacotado",
         [](auto&, auto& a) {
             a.atualizador = kAtualizadorValido;
             a.com_pacote = true;
         },
         {},
         {"registrar_atualizador"}},
        // Welcome.
        {"boas-vindas concluidas",
         [](auto& c, auto&) { c.boasVindasConcluida = true; },
         {},
         {"abrir_janela_config false"}},
        {"boas-vindas ausente com consentimento",
         [](auto& c, auto&) {
             c.boasVindasConcluida.reset();
             c.consentimentoRespondido = true;
         },
         {},
         {"abrir_janela_config false"}},
        {"boas-vindas ausente sem consentimento",
         [](auto& c, auto&) { c.boasVindasConcluida.reset(); },
         {"abrir_janela_config false"},
         {}},
        {"boas-vindas falsa com consentimento",
         [](auto& c, auto&) {
             c.boasVindasConcluida = false;
             c.consentimentoRespondido = true;
         },
         {"abrir_janela_config false"},
         {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        nucleo::teste::PastaDeDados pasta;
        AmbienteSetupGravador a;
        nucleo::Configuracao c = nucleo::config_padrao();
        caso.preparar(c, a);
        ASSERT_TRUE(rodar(a, c).ok());
        for (const auto& p : caso.presentes) EXPECT_TRUE(a.chamou(p)) << p;
        for (const auto& p : caso.ausentes) EXPECT_FALSE(a.chamou(p)) << p;
        // No precondition logs anything.
        EXPECT_TRUE(teste::linhas_do_log(pasta).empty());
    }
}

// A copy the installer did not put there (a system package, a build) has no
// updater to run: the start says why, once.
TEST(ConfigurarApp, AtualizadorSemInstaladorDizPorque) {
    nucleo::teste::PastaDeDados pasta;
    AmbienteSetupGravador a;
    a.atualizador = kAtualizadorValido;
    a.com_instalador = false;
    ASSERT_TRUE(rodar(a, nucleo::config_padrao()).ok());
    EXPECT_FALSE(a.chamou("registrar_atualizador"));
    EXPECT_TRUE(a.chamou("criar_bandeja"));
    const auto linhas = teste::linhas_do_log(pasta);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].nivel, "aviso");
    EXPECT_EQ(linhas[0].origem, "atualizacao");
    EXPECT_NE(linhas[0].msg.find("gerenciador de pacotes"), std::string::npos) << linhas[0].msg;
}

TEST(ConfigurarApp, FalhasFataisENaoFatais) {
    struct Falha {
        std::string chamada;
        bool fatal;
        std::string erro_esperado;  // fatal: the step's error
        std::string origem_do_log;  // not fatal: the "aviso" line's origin, or "" for none
    };
    const std::vector<Falha> casos{
        {"existe_janela_principal", true, "janela principal ausente", ""},
        {"janela_nativa_principal", true, "sem janela nativa", ""},
        {"iniciar_linha_instalada", true, "sem thread", ""},
        {"iniciar_gancho_teclado", true, "sem thread", ""},
        {"mostrar_janela_principal", true, "a barra não apareceu", ""},
        {"definir_inicio_com_windows", false, "", "autostart"},
        {"renovar_entrada_sem_programa", false, "", "autostart"},
        {"registrar_atualizador", false, "", "atualizacao"},
        {"criar_bandeja", false, "", "bandeja"},
        {"abrir_janela_config", false, "", ""},
    };
    for (const auto& f : casos) {
        SCOPED_TRACE(f.chamada);
        nucleo::teste::PastaDeDados pasta;
        AmbienteSetupGravador a;
        a.atualizador = kAtualizadorValido;
        nucleo::Configuracao c = nucleo::config_padrao();
        c.iniciarComWindows = true;
        // Without the installer the updater's absence is logged too.
        if (f.chamada == "renovar_entrada_sem_programa") {
            a.com_instalador = false;
            a.atualizador = nucleo::Json::object();
        }
        if (f.chamada == "existe_janela_principal") a.janela_existe = false;
        else a.falhas[f.chamada] = f.fatal ? f.erro_esperado : "falhou: " + f.chamada;
        const nucleo::Status s = rodar(a, c);
        if (f.fatal) {
            ASSERT_FALSE(s.ok());
            EXPECT_EQ(s.erro(), f.erro_esperado);
            EXPECT_FALSE(a.chamou("criar_bandeja"));
        } else {
            ASSERT_TRUE(s.ok());
            EXPECT_TRUE(a.chamou("criar_bandeja"));
            EXPECT_TRUE(a.chamou("abrir_janela_config false"));
            auto linhas = teste::linhas_do_log(pasta);
            if (f.origem_do_log.empty()) {
                EXPECT_TRUE(linhas.empty());
            } else {
                ASSERT_EQ(linhas.size(), 1u);
                EXPECT_EQ(linhas[0].nivel, "aviso");
                EXPECT_EQ(linhas[0].origem, f.origem_do_log);
                EXPECT_EQ(linhas[0].msg, "falhou: " + f.chamada);  // the error text alone
            }
        }
    }
}

TEST(ConfigurarApp, ThreadsDaBarraUmaVezPorProcesso) {
    nucleo::teste::PastaDeDados pasta;
    std::atomic<bool> uma_vez{false};
    AmbienteSetupGravador a, b;
    ASSERT_TRUE(configurar_app(a, nucleo::config_padrao(), uma_vez).ok());
    ASSERT_TRUE(configurar_app(b, nucleo::config_padrao(), uma_vez).ok());
    EXPECT_TRUE(a.chamou("iniciar_threads_da_barra"));
    EXPECT_FALSE(b.chamou("iniciar_threads_da_barra"));
    // Everything else runs on every build.
    EXPECT_TRUE(b.chamou("preparar_painel_reserva 3000"));
    EXPECT_TRUE(b.chamou("iniciar_gancho_teclado"));
}

TEST(ConfigurarApp, BaseDeAtualizacao) {
    struct C {
        nucleo::Json endpoints;
        std::optional<std::string> base;
    };
    const std::vector<C> casos{
        {{"https://a.test/x/latest.json"}, "https://a.test/x/"},
        {{"https://a.test/x/latest.json?v=1#f", "https://b.test/"}, "https://a.test/x/"},
        {{"https://a.test"}, "https://a.test/"},
        {{"https://a.test/pasta/"}, "https://a.test/pasta/"},
        {{"a.test/latest.json"}, std::nullopt},
        {{"https:///latest.json"}, std::nullopt},
        {{"https://a b.test/x"}, std::nullopt},
        // The scheme: an ASCII letter, then letters, digits, "+", "-" or ".".
        {{"git+ssh.v-2://a.test/x/y"}, "git+ssh.v-2://a.test/x/"},
        {{"2https://a.test/x"}, std::nullopt},
        {{"+https://a.test/x"}, std::nullopt},
        {{"httéps://a.test/x"}, std::nullopt},
        {{"ht_tps://a.test/x"}, std::nullopt},
        {{1}, std::nullopt},
        {nucleo::Json::array(), std::nullopt},
        {"https://a.test/", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.endpoints.dump());
        auto r = base_de_atualizacao(c.endpoints);
        if (c.base) {
            ASSERT_TRUE(r.ok()) << r.erro();
            EXPECT_EQ(r.valor(), *c.base);
        } else {
            EXPECT_FALSE(r.ok());
        }
    }
}

}  // namespace
}  // namespace trelvo::aplicacao
