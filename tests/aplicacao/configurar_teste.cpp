#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "aplicacao/configurar.hpp"

namespace trelvo::aplicacao {
namespace {

const nucleo::Json kAtualizadorValido =
    nucleo::Json{{"endpoints", {"https://atualiza.exemplo.test/app/download/latest.json"}}, {"pubkey", "chave"}};

// The autostart entry: only ever switched on, never for a packaged copy. The
// installer's copy writes the entry again; any other mends a stale one.
TEST(ConfigurarApp, InicioComASessao) {
    struct C {
        const char* nome;
        bool ligado, empacotado, do_instalador;
        InicioComASessao esperado;
    };
    const std::vector<C> casos{
        {"do instalador", true, false, true, InicioComASessao::escrever},
        {"sem instalador", true, false, false, InicioComASessao::renovar_sem_programa},
        {"empacotado", true, true, true, InicioComASessao::manter},
        {"empacotado sem instalador", true, true, false, InicioComASessao::manter},
        {"desligado nunca remove", false, false, true, InicioComASessao::manter},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        nucleo::Configuracao config = nucleo::config_padrao();
        config.iniciarComWindows = c.ligado;
        EXPECT_EQ(inicio_com_a_sessao(config, c.empacotado, c.do_instalador), c.esperado);
    }
}

TEST(ConfigurarApp, ModoDaBarraTempoDeTelaEAltura) {
    nucleo::Configuracao c = nucleo::config_padrao();
    // Until the consent is answered the taskbar stays as it is.
    c.barraWindows = nucleo::ModoBarraWindows::Oculta;
    EXPECT_EQ(modo_inicial_da_barra_windows(c), nucleo::ModoBarraWindows::Manter);
    c.consentimentoRespondido = true;
    EXPECT_EQ(modo_inicial_da_barra_windows(c), nucleo::ModoBarraWindows::Oculta);
    c.barraWindows = nucleo::ModoBarraWindows::Auto;
    EXPECT_EQ(modo_inicial_da_barra_windows(c), nucleo::ModoBarraWindows::Auto);
    // Screen time follows its widget.
    EXPECT_FALSE(tempo_de_tela_em_uso(c));
    c.widgets.push_back("tempo-de-tela");
    EXPECT_TRUE(tempo_de_tela_em_uso(c));
    c.tamanho = nucleo::TamanhoBarra::Pequena;
    EXPECT_EQ(altura_da_barra(c), 44);
    c.tamanho = nucleo::TamanhoBarra::Grande;
    EXPECT_EQ(altura_da_barra(c), 64);
}

// Acrylic and the glass's tracking follow the system's transparency, taken
// as on when unreadable; the tracking only with `vidro` on.
TEST(ConfigurarApp, MaterialEVidro) {
    struct C {
        bool vidro;
        std::optional<bool> transparencia;
        bool material, acompanhar;
    };
    const std::vector<C> casos{
        {true, true, true, true},   {true, std::nullopt, true, true}, {true, false, false, false},
        {false, true, true, false}, {false, false, false, false},
    };
    for (const auto& c : casos) {
        nucleo::Configuracao config = nucleo::config_padrao();
        config.vidro = c.vidro;
        SCOPED_TRACE(std::string(c.vidro ? "vidro" : "sem vidro") + " transparencia " +
                     (c.transparencia ? (*c.transparencia ? "sim" : "nao") : "ilegivel"));
        EXPECT_EQ(material_translucido(c.transparencia), c.material);
        EXPECT_EQ(acompanhar_janelas_do_vidro(config, c.transparencia), c.acompanhar);
    }
}

// The updater runs only with every precondition; a copy the installer did
// not put there says why, and a packaged copy stays quiet.
TEST(ConfigurarApp, Atualizador) {
    using A = Atualizador::Acao;
    struct C {
        const char* nome;
        std::function<void(nucleo::Json&)> mudar;
        bool empacotado, do_instalador;
        A acao;
    };
    const std::vector<C> casos{
        {"completo", [](nucleo::Json&) {}, false, true, A::verificar},
        {"sem instalador", [](nucleo::Json&) {}, false, false, A::sem_instalador},
        {"empacotado", [](nucleo::Json&) {}, true, true, A::nenhuma},
        {"empacotado sem instalador", [](nucleo::Json&) {}, true, false, A::nenhuma},
        {"pubkey em branco", [](nucleo::Json& j) { j["pubkey"] = " \t\n"; }, false, true, A::nenhuma},
        {"pubkey nao texto", [](nucleo::Json& j) { j["pubkey"] = 1; }, false, true, A::nenhuma},
        {"endpoints vazios", [](nucleo::Json& j) { j["endpoints"] = nucleo::Json::array(); }, false, true, A::nenhuma},
        {"endpoint invalido", [](nucleo::Json& j) { j["endpoints"] = {"nada"}; }, false, true, A::nenhuma},
        {"nada configurado", [](nucleo::Json& j) { j = nucleo::Json::object(); }, false, false, A::nenhuma},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        nucleo::Json j = kAtualizadorValido;
        c.mudar(j);
        const Atualizador a = decidir_atualizador(j, c.empacotado, c.do_instalador);
        EXPECT_EQ(a.acao, c.acao);
        if (c.acao == A::verificar) {
            EXPECT_EQ(a.base, "https://atualiza.exemplo.test/app/download/");
        }
    }
    EXPECT_NE(kAtualizadorSemInstalador.find("gerenciador de pacotes"), std::string_view::npos);
}

TEST(ConfigurarApp, BoasVindas) {
    struct C {
        std::optional<bool> concluida;
        bool consentimento;
        bool esperado;
    };
    const std::vector<C> casos{
        {true, false, true}, {std::nullopt, true, true}, {std::nullopt, false, false}, {false, true, false}};
    for (const auto& c : casos) {
        nucleo::Configuracao config = nucleo::config_padrao();
        config.boasVindasConcluida = c.concluida;
        config.consentimentoRespondido = c.consentimento;
        EXPECT_EQ(boas_vindas_concluidas(config), c.esperado);
    }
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
