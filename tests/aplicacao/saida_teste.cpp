#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "aplicacao/apoio.hpp"
#include "aplicacao/saida.hpp"
#include "aplicacao/thread_do_gancho.hpp"
#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/gancho_teclado_falso.hpp"

namespace trelvo::aplicacao {
namespace {

using namespace std::chrono_literals;

// The exit's surroundings as a recorder; the bar slot is a real atomic so
// that races behave as in the program.
class AmbienteSaidaGravador final : public AmbienteSaida {
public:
    std::mutex m;
    std::vector<std::string> chamadas;
    std::atomic<nucleo::IdJanela> janela_da_barra{0x2a};
    std::atomic<int> remocoes{0};
    std::optional<std::int64_t> estado_salvo;
    RegistroDoGancho registro;

    void anotar(std::string s) {
        std::lock_guard lk(m);
        chamadas.push_back(std::move(s));
    }
    void ligar_tempo_de_tela(bool l) override { anotar(std::string("tempo_de_tela ") + (l ? "true" : "false")); }
    void remover_barra_da_borda() override {
        if (janela_da_barra.exchange(0) != 0) {
            remocoes.fetch_add(1);
            anotar("remover_appbar");
        }
    }
    void limpar_barra_windows_oculta() override { anotar("limpar_oculta"); }
    std::optional<std::int64_t> ler_estado_salvo() override { return estado_salvo; }
    void restaurar_estado_barra_windows(std::int64_t e) override { anotar("restaurar_estado " + std::to_string(e)); }
    void mostrar_barras_windows(bool m) override { anotar(std::string("mostrar_barras ") + (m ? "true" : "false")); }
    RegistroDoGancho& registro_do_gancho() override { return registro; }
    void parar_tarefas() override { anotar("parar_tarefas"); }
};

const casca::EventoExecucao kSaida{casca::TipoEventoExecucao::saida, 0};

TEST(Saida, OrdemDosPassosEEventosIgnorados) {
    struct C {
        std::optional<std::int64_t> estado;
        std::vector<std::string> esperado;
    };
    const std::vector<C> casos{
        // Mode oculta: the saved state is put back.
        {3, {"tempo_de_tela false", "remover_appbar", "limpar_oculta", "restaurar_estado 3", "parar_tarefas"}},
        // Mode manter: no state file, the taskbars are just shown.
        {std::nullopt,
         {"tempo_de_tela false", "remover_appbar", "limpar_oculta", "mostrar_barras true", "parar_tarefas"}},
    };
    for (const auto& c : casos) {
        nucleo::teste::PastaDeDados pasta;
        AmbienteSaidaGravador a;
        a.estado_salvo = c.estado;
        for (auto t : {casca::TipoEventoExecucao::pronto, casca::TipoEventoExecucao::saida_pedida})
            limpar_ao_sair(a, {t, 0});
        EXPECT_TRUE(a.chamadas.empty());
        limpar_ao_sair(a, kSaida);
        EXPECT_EQ(a.chamadas, c.esperado);
        // A second exit event finds nothing to remove and no hook to stop.
        a.chamadas.clear();
        limpar_ao_sair(a, kSaida);
        EXPECT_EQ(a.remocoes.load(), 1);
        EXPECT_TRUE(teste::linhas_de(pasta, "atalhos").empty());
    }
}

TEST(Saida, CorridaComOGanchoFatalRemoveUmaVez) {
    for (int rodada = 0; rodada < 50; ++rodada) {
        AmbienteSaidaGravador a;
        std::atomic<bool> largar{false};
        // The fatal-error hook takes the same slot with the same exchange.
        std::thread fatal([&] {
            while (!largar.load()) {}
            a.remover_barra_da_borda();
        });
        largar = true;
        limpar_ao_sair(a, kSaida);
        fatal.join();
        ASSERT_EQ(a.remocoes.load(), 1);
    }
}

TEST(Saida, ParaAThreadDoGancho) {
    nucleo::teste::PastaDeDados pasta;
    AmbienteSaidaGravador a;
    plataforma::GanchoTecladoFalso gancho;
    ASSERT_TRUE(iniciar_thread_do_gancho(
        a.registro, [&](std::promise<std::uint32_t> p) { executar_gancho_teclado(std::move(p), gancho); }));
    std::uint32_t id = 0;
    {
        auto g = a.registro.travar();
        ASSERT_TRUE(g->has_value());
        id = (*g)->id;
    }
    // Reinstall goes through the same queue.
    ASSERT_TRUE(postar_ao_gancho(id, MensagemGancho::reinstalar));
    limpar_ao_sair(a, kSaida);  // posts "parar" and joins
    EXPECT_EQ(gancho.instalado.load(), 2);
    EXPECT_EQ(gancho.removido.load(), 1);  // the new hook replaced the old one; the stop removed it
    EXPECT_FALSE(a.registro.travar()->has_value());
    EXPECT_FALSE(postar_ao_gancho(id, MensagemGancho::parar));
    EXPECT_TRUE(teste::linhas_de(pasta, "atalhos").empty());
}

TEST(Saida, GanchoJaTerminadoERecusado) {
    nucleo::teste::PastaDeDados pasta;
    {
        // The thread ended by itself after announcing: joined, no post, no line.
        AmbienteSaidaGravador a;
        ASSERT_TRUE(iniciar_thread_do_gancho(a.registro, [&](std::promise<std::uint32_t> p) {
            FilaDoGancho f;
            p.set_value(f.id());
            throw std::runtime_error("o gancho caiu");  // its failure is dropped
        }));
        {
            auto g = a.registro.travar();
            while (!(*g)->trabalhador->terminou()) std::this_thread::yield();
        }
        limpar_ao_sair(a, kSaida);
        EXPECT_FALSE(a.registro.travar()->has_value());
        // The thread's own guard logged its failure; the exit adds nothing.
        for (auto& l : teste::linhas_de(pasta, "atalhos")) EXPECT_NE(l.nivel, "aviso");
    }
    {
        // The thread lives on but no longer reads its queue: one "aviso", no wait.
        AmbienteSaidaGravador a;
        std::promise<void> soltar;
        auto solto = soltar.get_future().share();
        ASSERT_TRUE(iniciar_thread_do_gancho(a.registro, [solto](std::promise<std::uint32_t> p) {
            FilaDoGancho f;
            f.fechar();
            p.set_value(f.id());
            solto.wait();
        }));
        limpar_ao_sair(a, kSaida);
        std::vector<teste::LinhaLog> linhas;
        for (auto& l : teste::linhas_de(pasta, "atalhos"))
            if (l.nivel == "aviso") linhas.push_back(l);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].nivel, "aviso");
        EXPECT_EQ(linhas[0].msg, "falha ao encerrar a thread do gancho de teclado");
        soltar.set_value();
    }
}

TEST(Saida, GanchoQueNuncaAnunciaNaoFicaRegistrado) {
    RegistroDoGancho r;
    EXPECT_FALSE(iniciar_thread_do_gancho(r, [](std::promise<std::uint32_t>) {}));
    EXPECT_FALSE(r.travar()->has_value());
    // A new start replaces the record.
    plataforma::GanchoTecladoFalso g1, g2;
    ASSERT_TRUE(
        iniciar_thread_do_gancho(r, [&](std::promise<std::uint32_t> p) { executar_gancho_teclado(std::move(p), g1); }));
    const auto id1 = (*r.travar())->id;
    ASSERT_TRUE(
        iniciar_thread_do_gancho(r, [&](std::promise<std::uint32_t> p) { executar_gancho_teclado(std::move(p), g2); }));
    EXPECT_NE((*r.travar())->id, id1);
    EXPECT_TRUE(postar_ao_gancho(id1, MensagemGancho::parar));  // the old one still listens; let it end
    parar_thread_do_gancho(r);
    EXPECT_EQ(g2.removido.load(), 1);
    while (g1.removido.load() == 0) std::this_thread::yield();
}

// A hook pumped by its thread whose pump returns only when woken (or after
// a minute, which counts as a missed wake-up); it keeps the shortest wait it
// was asked for.
class GanchoQueBombeia final : public plataforma::GanchoTeclado {
public:
    std::atomic<int> instalado{0}, removido{0}, esgotados{0};
    std::atomic<std::chrono::milliseconds> menor_espera{std::chrono::milliseconds::max()};
    bool instalar(std::string&) override {
        instalado++;
        return true;
    }
    void remover() override { removido++; }
    bool bombeia() const override { return true; }
    void bombear(std::chrono::milliseconds ate) override {
        if (ate < menor_espera.load()) menor_espera.store(ate);
        std::unique_lock lk(m_);
        if (!cv_.wait_for(lk, std::chrono::minutes(1), [&] { return acordado_; })) esgotados++;
        acordado_ = false;
    }
    void acordar() override {
        {
            std::lock_guard lk(m_);
            acordado_ = true;
        }
        cv_.notify_one();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool acordado_ = false;
};

TEST(Saida, MensagemAoGanchoAcordaASuaBomba) {
    RegistroDoGancho r;
    GanchoQueBombeia g;
    ASSERT_TRUE(
        iniciar_thread_do_gancho(r, [&](std::promise<std::uint32_t> p) { executar_gancho_teclado(std::move(p), g); }));
    ASSERT_TRUE(postar_ao_gancho((*r.travar())->id, MensagemGancho::reinstalar));
    while (g.instalado.load() < 2) std::this_thread::yield();
    parar_thread_do_gancho(r);
    EXPECT_EQ(g.removido.load(), 1);  // the stop's: the reinstallation replaced the hook
    EXPECT_EQ(g.esgotados.load(), 0);
    // An idle hook never wakes on a timer: only a key, a message or its owner's word.
    EXPECT_EQ(g.menor_espera.load(), std::chrono::milliseconds::max());
}

TEST(Saida, GanchoIndisponivelAvisaUmaVez) {
    nucleo::teste::PastaDeDados pasta;
    RegistroDoGancho r;
    plataforma::GanchoTecladoIndisponivel g;
    ASSERT_TRUE(
        iniciar_thread_do_gancho(r, [&](std::promise<std::uint32_t> p) { executar_gancho_teclado(std::move(p), g); }));
    const auto id = (*r.travar())->id;
    ASSERT_TRUE(postar_ao_gancho(id, MensagemGancho::reinstalar));
    parar_thread_do_gancho(r);
    auto linhas = teste::linhas_de(pasta, "atalhos");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].nivel, "aviso");
}

// A reinstallation the system refuses leaves the hook in force: the keys
// still reach the bar. Its refusal spends the process's one warning: it
// runs after the test that counts that warning.
TEST(Saida, ReinstalacaoRecusadaMantemOGancho) {
    RegistroDoGancho r;
    plataforma::GanchoTecladoFalso gancho;
    ASSERT_TRUE(iniciar_thread_do_gancho(
        r, [&](std::promise<std::uint32_t> p) { executar_gancho_teclado(std::move(p), gancho); }));
    ASSERT_TRUE(::teste::esperar_ate([&] { return gancho.ativo.load(); }, 10s));
    gancho.recusar = true;
    ASSERT_TRUE(postar_ao_gancho((*r.travar())->id, MensagemGancho::reinstalar));
    ASSERT_TRUE(::teste::esperar_ate([&] { return gancho.tentativas.load() == 2; }, 10s));
    EXPECT_TRUE(gancho.ativo.load());
    EXPECT_EQ(gancho.removido.load(), 0);
    parar_thread_do_gancho(r);
    EXPECT_FALSE(gancho.ativo.load());
}

}  // namespace
}  // namespace trelvo::aplicacao
