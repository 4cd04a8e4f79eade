// The bar on a real X server with a window manager (run under Xvfb and
// openbox): docking, the work area, full screen and the window messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <thread>

#include "barra/appbar.hpp"
#include "barra/procedimento.hpp"
#include "barra/vigia.hpp"
#include "plataforma/processos/mensagens_x11.hpp"
#include "plataforma/x11/x11_area_de_trabalho.hpp"
#include "plataforma/x11/x11_barra.hpp"
#include "plataforma/x11/x11_janela_simples.hpp"
#include "plataforma/x11/x11_ouvinte.hpp"

namespace trelvo {
namespace {

using namespace std::chrono_literals;

constexpr Retangulo kTela{0, 0, 1920, 1080};

// A window manager that has just announced itself may still drop the first
// map requests: wait until it manages a probe window.
class GerenteDeJanelasPronto : public testing::Environment {
public:
    void SetUp() override {
        auto area = abrir_area_de_trabalho_x11();
        ASSERT_TRUE(area) << "sem display";
        for (int tentativa = 0; tentativa < 10; ++tentativa) {
            auto sonda = JanelaX11Simples::criar("sonda", "sonda", {0, 0, 50, 50});
            ASSERT_TRUE(sonda);
            sonda->mostrar();
            for (int i = 0; i < 50; ++i) {
                for (const auto& j : area->janelas_de_cima_para_baixo())
                    if (j.id == sonda->id()) return;
                std::this_thread::sleep_for(20ms);
            }
        }
        FAIL() << "o gerenciador de janelas não gerencia janelas novas";
    }
};
const auto* const gerente = testing::AddGlobalTestEnvironment(new GerenteDeJanelasPronto);

// The bar window, its X11 shell and a main loop played by the test thread.
class BarraReal : public testing::Test {
protected:
    void SetUp() override {
        shell_ = criar_shell_appbar_x11();
        janela_ = criar_janela_da_barra_x11(nullptr);
        area_ = abrir_area_de_trabalho_x11();
        barra_ = JanelaX11Simples::criar("Trelvo", "trelvo", {0, 0, 10, 10});
        ASSERT_TRUE(shell_ && janela_ && area_ && barra_) << "sem display";
        ambiente_ = {shell_.get(), janela_.get()};
        ctx_.estado = &estado_;
        ctx_.ambiente = &ambiente_;
        ctx_.area = area_.get();
        ctx_.ganchos.emitir = [this](const std::string& ev, bool v) { anotar(ev + "=" + (v ? "true" : "false")); };
        ctx_.ganchos.pedir_saida = [this] {
            anotar("saída pedida");
            return GanchosDaBarra::Saida::pedida;
        };
        ctx_.ganchos.anotar_atencao = [this](IdJanela j, bool piscando) {
            anotar((piscando ? "piscando " : "ativada ") + std::to_string(j));
        };
        ASSERT_TRUE(esperar([] { return area_de_trabalho_ewmh() == kTela; })) << "área de trabalho inicial";
        // The watcher runs from the start, as in the program.
        threads_.push_back(iniciar_vigia_da_barra(
            estado_, [] { return abrir_area_de_trabalho_x11(); }, relogio_, ctx_.ganchos.emitir,
            [this] {
                postar([this] {
                    if (estado_.janela_da_barra.load())
                        atualizar_tela_cheia(estado_, ambiente_, *area_, ctx_.ganchos.emitir, id());
                });
            },
            parar_,
            [this] {
                postar([this] {
                    if (estado_.janela_da_barra.load()) posicionar_barra(estado_, ambiente_, id());
                });
            }));
    }

    void TearDown() override {
        parar_ = true;
        for (auto& t : threads_) t.join();
        ouvinte_.reset();
        if (shell_) limpar_barra(estado_, *shell_, {});
        // The next test starts from the whole screen again.
        esperar([] { return area_de_trabalho_ewmh() == kTela; });
    }

    void anotar(const std::string& s) {
        std::lock_guard lk(m_);
        notas_.push_back(s);
    }
    bool anotado(const std::string& s) {
        std::lock_guard lk(m_);
        return std::find(notas_.begin(), notas_.end(), s) != notas_.end();
    }
    void postar(std::function<void()> f) {
        std::lock_guard lk(m_);
        fila_.push_back(std::move(f));
    }
    IdJanela id() const { return barra_->id(); }

    // Runs the main loop until the condition holds or 5 s pass.
    bool esperar(const std::function<bool()>& condicao) {
        for (int i = 0; i < 250; ++i) {
            for (;;) {
                std::function<void()> f;
                {
                    std::lock_guard lk(m_);
                    if (fila_.empty()) break;
                    f = std::move(fila_.front());
                    fila_.pop_front();
                }
                f();
            }
            if (barra_)
                barra_->processar_eventos([this](const EventoDaAreaDeTrabalho& e) {
                    tratar_evento_da_area_de_trabalho(ctx_, id(), e);
                });
            if (condicao()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    std::optional<InfoJanela> info_da_barra() { return area_->info(id()); }
    std::string descrever_barra() {
        auto i = info_da_barra();
        if (!i) return "barra ilegível";
        auto r = i->retangulo.value_or(Retangulo{});
        auto a = area_de_trabalho_ewmh().value_or(Retangulo{});
        return "visível=" + std::to_string(i->visivel) + " ret=(" + std::to_string(r.esquerda) + "," +
               std::to_string(r.topo) + "," + std::to_string(r.direita) + "," + std::to_string(r.base) + ") área=(" +
               std::to_string(a.esquerda) + "," + std::to_string(a.topo) + "," + std::to_string(a.direita) + "," +
               std::to_string(a.base) + ")";
    }

    EstadoDaBarra estado_;
    std::unique_ptr<ShellAppbar> shell_;
    std::unique_ptr<JanelaDaBarra> janela_;
    std::unique_ptr<AreaDeTrabalho> area_;
    std::unique_ptr<JanelaX11Simples> barra_;
    std::unique_ptr<OuvinteDaAreaDeTrabalho> ouvinte_;
    AmbienteBarra ambiente_;
    ContextoProcedimento ctx_;
    std::mutex m_;
    std::deque<std::function<void()>> fila_;
    std::vector<std::string> notas_;
    std::atomic<bool> parar_{false};
    std::vector<std::thread> threads_;
    RelogioSistema relogio_;
};

TEST_F(BarraReal, DocaNaBordaEscolhidaEAAreaDeTrabalhoEncolhe) {
    struct Caso {
        bool base;
        int tamanho;
        Retangulo area;
        Retangulo barra;
    };
    const Caso casos[] = {
        {false, 1, {0, 54, 1920, 1080}, {0, 0, 1920, 54}},
        {true, 2, {0, 0, 1920, 1016}, {0, 1016, 1920, 1080}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.base ? "base" : "topo");
        estado_.altura_px = altura_para_tamanho(c.tamanho);
        registrar_appbar(estado_, ambiente_, id(), c.base);
        EXPECT_TRUE(esperar([&] { return area_de_trabalho_ewmh() == c.area; })) << descrever_barra();
        EXPECT_TRUE(esperar([&] {
            auto i = info_da_barra();
            return i && i->visivel && i->retangulo == c.barra;
        })) << descrever_barra();
        EXPECT_TRUE(limpar_barra(estado_, *shell_, {}));
        EXPECT_TRUE(esperar([] { return area_de_trabalho_ewmh() == kTela; }));
    }
}

TEST_F(BarraReal, ModoQueEscondeReservaSoAFaixa) {
    aplicar_ocultacao(estado_, ambiente_, true, true, ModoEsconder::Sempre);
    registrar_appbar(estado_, ambiente_, id(), false);
    EXPECT_TRUE(esperar([] { return area_de_trabalho_ewmh() == Retangulo{0, 2, 1920, 1080}; }));
    EXPECT_TRUE(esperar([&] {
        auto i = info_da_barra();
        return i && i->visivel && i->retangulo == Retangulo{0, 0, 1920, 2};
    }));
}

TEST_F(BarraReal, TelaCheiaEscondeEABarraVolta) {
    registrar_appbar(estado_, ambiente_, id(), false);
    ASSERT_TRUE(esperar([] { return area_de_trabalho_ewmh() == Retangulo{0, 54, 1920, 1080}; }));

    // Another process's game, going full screen.
    auto jogo = JanelaX11Simples::criar("Jogo", "jogo", {200, 200, 800, 600}, static_cast<std::uint32_t>(::getppid()));
    ASSERT_TRUE(jogo);
    jogo->mostrar();
    jogo->pedir_tela_cheia(true);
    jogo->ativar();
    EXPECT_TRUE(esperar([&] {
        auto i = info_da_barra();
        return estado_.tela_cheia.load() && i && !i->visivel;
    }));
    EXPECT_TRUE(anotado("tela-cheia=true"));
    EXPECT_FALSE(estado_.barra_visivel.load());

    jogo->fechar();
    EXPECT_TRUE(esperar([&] {
        auto i = info_da_barra();
        return !estado_.tela_cheia.load() && i && i->visivel && i->retangulo == Retangulo{0, 0, 1920, 54};
    }));
    EXPECT_TRUE(anotado("tela-cheia=false"));
    EXPECT_TRUE(esperar([] { return area_de_trabalho_ewmh() == Retangulo{0, 54, 1920, 1080}; }));
}

TEST_F(BarraReal, MensagensDaJanela) {
    registrar_appbar(estado_, ambiente_, id(), true);
    ASSERT_TRUE(esperar([&] {
        auto i = info_da_barra();
        return i && i->visivel;
    }));
    ouvinte_ = iniciar_ouvinte_x11(id(), [this](const EventoDaAreaDeTrabalho& e) {
        postar([this, e] { tratar_evento_da_area_de_trabalho(ctx_, id(), e); });
    });
    ASSERT_TRUE(ouvinte_);

    // The installer's request, sent by another copy of the program.
    auto& mensagens = mensagens_do_sistema();
    mensagens.postar_ao_processo(static_cast<std::uint32_t>(::getpid()),
                                 mensagens.registrar("Trelvo.fechar-para-instalador"));
    EXPECT_TRUE(esperar([&] { return anotado("saída pedida"); }));

    // Another window activated, then asking for attention.
    auto outra = JanelaX11Simples::criar("Outra", "outra", {300, 300, 400, 300}, static_cast<std::uint32_t>(::getppid()));
    ASSERT_TRUE(outra);
    outra->mostrar();
    outra->ativar();
    EXPECT_TRUE(esperar([&] { return anotado("ativada " + std::to_string(outra->id())); }));
    outra->pedir_atencao(true);
    EXPECT_TRUE(esperar([&] { return anotado("piscando " + std::to_string(outra->id())); }));

    // Someone moves the bar: it goes back to its place.
    const Retangulo lugar{0, 1026, 1920, 1080};
    ASSERT_TRUE(esperar([&] { return info_da_barra()->retangulo == lugar; }));
    janela_->mover_por_cima(id(), {100, 100, 300, 30});
    EXPECT_TRUE(esperar([&] { return info_da_barra()->retangulo == lugar; }));
}

}  // namespace
}  // namespace trelvo
