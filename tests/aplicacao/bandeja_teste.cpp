#include <gtest/gtest.h>

#include "aplicacao/acoes_config.hpp"
#include "aplicacao/apoio.hpp"
#include "aplicacao/app_global.hpp"
#include "aplicacao/bandeja.hpp"
#include "aplicacao/tarefas.hpp"
#include "casca/falsa.hpp"
#include "nucleo/trava.hpp"

namespace trelvo::aplicacao {
namespace {

using casca::EventoBandeja;

// Records each opening and the thread it ran on; with `em_curso` the opening
// is left trying (its flag set) until the test clears it.
class AcoesGravadas final : public AcoesDeConfig {
public:
    std::atomic<int> com_foco{0};
    std::thread::id onde;
    bool em_curso = false;
    void preparar_painel_reserva(casca::Aplicacao&, std::chrono::milliseconds) override {}
    nucleo::Status abrir_janela_config(casca::Aplicacao&, bool) override { return nucleo::Status::sucesso(); }
    void abrir_config_com_foco(casca::Aplicacao&) override {
        onde = std::this_thread::get_id();
        com_foco++;
        if (!em_curso) abrindo_config().store(false);
    }
};

// An application with the configuration in managed state and a tray.
struct Bancada {
    nucleo::teste::PastaDeDados pasta;
    std::shared_ptr<nucleo::TravaEnvenenavel<nucleo::Configuracao>> config;
    std::shared_ptr<casca::AplicacaoFalsa> app;
    std::shared_ptr<AcoesGravadas> acoes = std::make_shared<AcoesGravadas>();
    bool portugues_do_sistema = true;

    explicit Bancada(nucleo::Configuracao c = nucleo::config_padrao(), bool gerenciar = true) {
        config = std::make_shared<nucleo::TravaEnvenenavel<nucleo::Configuracao>>(c);
        casca::Construcao k;
        k.contexto.info = {"Velunor", "0.9.0", "com.quenmarlabs.trelvo"};
        k.contexto.icone_padrao = casca::Imagem{1, 1, {0, 0, 0, 0}};
        if (gerenciar) k.gerenciar(config);
        app = casca::AplicacaoFalsa::criar(std::move(k)).valor();
        abrindo_config().store(false);
        definir_dependencias_bandeja({
            [this](nucleo::IdiomaConfig i) {
                return i == nucleo::IdiomaConfig::PtBr || (i == nucleo::IdiomaConfig::Sistema && portugues_do_sistema);
            },
            acoes,
        });
    }
    ~Bancada() { definir_dependencias_bandeja({}); }

    int aberturas() const { return acoes->com_foco.load(); }
    std::vector<std::pair<std::string, std::string>> menu() {
        std::vector<std::pair<std::string, std::string>> r;
        for (auto& i : app->bandeja_falsa("velunor")->menu()) r.emplace_back(i.separador ? "-" : i.id, i.texto);
        return r;
    }
    int mostrar_barra() {
        int n = 0;
        for (auto& e : app->eventos())
            if (e.nome == "mostrar-barra" && e.payload.is_null() && !e.alvo) ++n;
        return n;
    }
    void mudar(std::function<void(nucleo::Configuracao&)> f) {
        auto g = config->travar();
        f(*g);
    }
};

using Menu = std::vector<std::pair<std::string, std::string>>;

TEST(Bandeja, TabelaDoMenu) {
    struct C {
        nucleo::IdiomaConfig idioma;
        bool sistema_pt;
        nucleo::ModoEsconder esconder;
        Menu esperado;
    };
    const Menu pt{{"bandeja-config", "Configurações"}, {"-", ""}, {"bandeja-sair", "Sair do Velunor"}};
    const Menu en{{"bandeja-config", "Settings"}, {"-", ""}, {"bandeja-sair", "Quit Velunor"}};
    auto com = [](std::string texto, Menu m) {
        m.insert(m.begin(), {"bandeja-mostrar", texto});
        return m;
    };
    const std::vector<C> casos{
        {nucleo::IdiomaConfig::PtBr, false, nucleo::ModoEsconder::Nunca, pt},
        {nucleo::IdiomaConfig::En, true, nucleo::ModoEsconder::Nunca, en},
        {nucleo::IdiomaConfig::PtBr, false, nucleo::ModoEsconder::Sempre, com("Mostrar barra", pt)},
        {nucleo::IdiomaConfig::En, true, nucleo::ModoEsconder::Cobrindo, com("Show dock", en)},
        {nucleo::IdiomaConfig::Sistema, true, nucleo::ModoEsconder::Cobrindo, com("Mostrar barra", pt)},
        {nucleo::IdiomaConfig::Sistema, false, nucleo::ModoEsconder::Sempre, com("Show dock", en)},
    };
    for (const auto& c : casos) {
        nucleo::Configuracao cfg = nucleo::config_padrao();
        cfg.idioma = c.idioma;
        cfg.esconderModo = c.esconder;
        Bancada b(cfg);
        b.portugues_do_sistema = c.sistema_pt;
        ASSERT_TRUE(criar_bandeja(*b.app).ok());
        auto bandeja = b.app->bandeja_falsa("velunor");
        ASSERT_TRUE(bandeja);
        EXPECT_EQ(bandeja->dica(), "Velunor");
        EXPECT_TRUE(bandeja->imagem().has_value());
        EXPECT_EQ(b.menu(), c.esperado);
        for (auto& i : bandeja->menu()) EXPECT_TRUE(i.habilitado);
    }
}

TEST(Bandeja, MenuSegueAConfiguracao) {
    nucleo::Configuracao cfg = nucleo::config_padrao();
    cfg.idioma = nucleo::IdiomaConfig::PtBr;
    Bancada b(cfg);
    ASSERT_TRUE(criar_bandeja(*b.app).ok());
    b.mudar([](nucleo::Configuracao& c) {
        c.idioma = nucleo::IdiomaConfig::En;
        c.esconderModo = nucleo::ModoEsconder::Cobrindo;
    });
    ASSERT_TRUE(atualizar_menu_bandeja(*b.app).ok());
    EXPECT_EQ(b.menu(), (Menu{{"bandeja-mostrar", "Show dock"},
                              {"bandeja-config", "Settings"},
                              {"-", ""},
                              {"bandeja-sair", "Quit Velunor"}}));
    b.mudar([](nucleo::Configuracao& c) { c.esconderModo = nucleo::ModoEsconder::Nunca; });
    ASSERT_TRUE(atualizar_menu_bandeja(*b.app).ok());
    EXPECT_EQ(b.menu().size(), 3u);
}

TEST(Bandeja, SemIconeOuComConfiguracaoEnvenenada) {
    {
        // A tray that failed at setup: the rebuild finds no icon and does nothing.
        Bancada b;
        b.app->falhar_proxima_bandeja("sem área de notificação");
        auto s = criar_bandeja(*b.app);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.erro(), "sem área de notificação");
        EXPECT_TRUE(atualizar_menu_bandeja(*b.app).ok());
    }
    {
        // Poisoned: built as "sistema" and "nunca"; a left click opens the settings.
        nucleo::Configuracao cfg = nucleo::config_padrao();
        cfg.idioma = nucleo::IdiomaConfig::En;
        cfg.esconderModo = nucleo::ModoEsconder::Sempre;
        Bancada b(cfg);
        b.config->travar().envenenar();
        ASSERT_TRUE(criar_bandeja(*b.app).ok());
        EXPECT_EQ(b.menu().front().second, "Configurações");
        EXPECT_EQ(b.menu().size(), 3u);
        b.app->bandeja_falsa("velunor")->clicar({EventoBandeja::Botao::esquerdo, EventoBandeja::Tipo::solto});
        b.app->processar_fila();
        EXPECT_EQ(b.aberturas(), 1);
        EXPECT_EQ(b.mostrar_barra(), 0);
    }
}

TEST(Bandeja, RoteamentoDosCliques) {
    using B = EventoBandeja::Botao;
    using T = EventoBandeja::Tipo;
    struct C {
        nucleo::ModoEsconder modo;
        EventoBandeja evento;
        int aberturas;
        int mostrar;
    };
    const std::vector<C> casos{
        {nucleo::ModoEsconder::Nunca, {B::esquerdo, T::solto}, 1, 0},
        {nucleo::ModoEsconder::Sempre, {B::esquerdo, T::solto}, 0, 1},
        {nucleo::ModoEsconder::Cobrindo, {B::esquerdo, T::solto}, 0, 1},
        {nucleo::ModoEsconder::Nunca, {B::esquerdo, T::pressionado}, 0, 0},
        {nucleo::ModoEsconder::Nunca, {B::esquerdo, T::duplo}, 0, 0},
        {nucleo::ModoEsconder::Sempre, {B::direito, T::solto}, 0, 0},
        {nucleo::ModoEsconder::Nunca, {B::direito, T::pressionado}, 0, 0},
        {nucleo::ModoEsconder::Nunca, {B::meio, T::solto}, 0, 0},
    };
    for (const auto& c : casos) {
        nucleo::Configuracao cfg = nucleo::config_padrao();
        cfg.esconderModo = c.modo;
        Bancada b(cfg);
        ASSERT_TRUE(criar_bandeja(*b.app).ok());
        b.app->bandeja_falsa("velunor")->clicar(c.evento);
        b.app->processar_fila();
        EXPECT_EQ(b.aberturas(), c.aberturas);
        EXPECT_EQ(b.mostrar_barra(), c.mostrar);
    }
}

TEST(Bandeja, ItensDoMenu) {
    struct C {
        std::string item;
        int aberturas;
        int mostrar;
        std::optional<int> saida;
    };
    const std::vector<C> casos{
        {"bandeja-config", 1, 0, std::nullopt},
        {"bandeja-mostrar", 0, 1, std::nullopt},
        {"bandeja-sair", 0, 0, 0},
        {"outro", 0, 0, std::nullopt},
    };
    for (const auto& c : casos) {
        nucleo::Configuracao cfg = nucleo::config_padrao();
        cfg.esconderModo = nucleo::ModoEsconder::Sempre;
        Bancada b(cfg);
        ASSERT_TRUE(criar_bandeja(*b.app).ok());
        b.app->bandeja_falsa("velunor")->escolher(c.item);
        b.app->processar_fila();
        EXPECT_EQ(b.aberturas(), c.aberturas) << c.item;
        EXPECT_EQ(b.mostrar_barra(), c.mostrar) << c.item;
        EXPECT_EQ(b.app->codigo_de_saida(), c.saida) << c.item;
    }
}

TEST(Bandeja, UmaAberturaPorVezNaThreadPrincipal) {
    Bancada b;
    b.acoes->em_curso = true;
    ASSERT_TRUE(criar_bandeja(*b.app).ok());
    auto bandeja = b.app->bandeja_falsa("velunor");
    const EventoBandeja clique{EventoBandeja::Botao::esquerdo, EventoBandeja::Tipo::solto};
    bandeja->clicar(clique);
    b.app->processar_fila();
    // Opened within the click, on the main thread: no thread of its own waits to try again.
    EXPECT_EQ(b.aberturas(), 1);
    EXPECT_EQ(b.acoes->onde, std::this_thread::get_id());
    EXPECT_EQ(tarefas_do_app(*b.app)->quantas(), 0u);
    bandeja->clicar(clique);
    bandeja->escolher("bandeja-config");
    b.app->processar_fila();
    EXPECT_EQ(b.aberturas(), 1);  // still trying: the others are dropped, not queued
    abrindo_config().store(false);
    bandeja->clicar(clique);  // the opening ended: a new one may start
    b.app->processar_fila();
    EXPECT_EQ(b.aberturas(), 2);
}

TEST(Bandeja, AberturaQueFalhaLiberaOGuarda) {
    // An opener that throws without clearing the flag must not block the tray.
    class AcoesQueFalham final : public AcoesDeConfig {
    public:
        void preparar_painel_reserva(casca::Aplicacao&, std::chrono::milliseconds) override {}
        nucleo::Status abrir_janela_config(casca::Aplicacao&, bool) override { return nucleo::erro("x"); }
        void abrir_config_com_foco(casca::Aplicacao&) override { throw std::runtime_error("falhou"); }
    };
    Bancada b;
    definir_dependencias_bandeja({nullptr, std::make_shared<AcoesQueFalham>()});
    abrir_config_pela_bandeja(*b.app);
    EXPECT_FALSE(abrindo_config().load());
}

TEST(Bandeja, ReservaAusenteAvisaUmaVez) {
    Bancada b;
    definir_dependencias_bandeja({nullptr, nullptr});
    abrir_config_pela_bandeja(*b.app);
    abrir_config_pela_bandeja(*b.app);
    EXPECT_FALSE(abrindo_config().load());
    EXPECT_FALSE(acoes_de_config()->abrir_janela_config(*b.app, false).ok());
    auto linhas = teste::linhas_de(b.pasta, "bandeja");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].msg, "indisponivel");
}

TEST(AppGlobal, EmitirBool) {
    Bancada b;
    emitir_bool("tela-cheia", true);  // before setup: nothing, no wait
    EXPECT_TRUE(b.app->eventos().empty());
    EXPECT_EQ(pedir_saida_pelo_app_global(0), SaidaPeloApp::sem_aplicacao);
    guardar_app_global(b.app.get());
    emitir_bool("tela-cheia", true);
    emitir_bool("faixa-coberta", false);
    auto ev = b.app->eventos();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].nome, "tela-cheia");
    EXPECT_EQ(ev[0].payload, nucleo::Json(true));
    EXPECT_FALSE(ev[0].alvo.has_value());
    EXPECT_EQ(ev[1].payload, nucleo::Json(false));
    EXPECT_EQ(pedir_saida_pelo_app_global(0), SaidaPeloApp::pedida);
    EXPECT_EQ(b.app->codigo_de_saida(), 0);
    esquecer_app_global();
    emitir_bool("tela-cheia", false);
    EXPECT_EQ(b.app->eventos().size(), 2u);
}

}  // namespace
}  // namespace trelvo::aplicacao
