#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "aplicacao/apoio.hpp"
#include "aplicacao/thread_do_gancho.hpp"
#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/gancho_teclado_falso.hpp"

namespace trelvo::aplicacao {
namespace {

using namespace std::chrono_literals;

TEST(ThreadDoGancho, ParaAThreadDoGancho) {
    nucleo::teste::PastaDeDados pasta;
    RegistroDoGancho registro;
    plataforma::GanchoTecladoFalso gancho;
    ASSERT_TRUE(iniciar_thread_do_gancho(
        registro, [&](std::promise<std::uint32_t> p) { executar_gancho_teclado(std::move(p), gancho); }));
    std::uint32_t id = 0;
    {
        auto g = registro.travar();
        ASSERT_TRUE(g->has_value());
        id = (*g)->id;
    }
    // Reinstall goes through the same queue.
    ASSERT_TRUE(postar_ao_gancho(id, MensagemGancho::reinstalar));
    parar_thread_do_gancho(registro);  // posts "parar" and joins
    EXPECT_EQ(gancho.instalado.load(), 2);
    EXPECT_EQ(gancho.removido.load(), 1);  // the new hook replaced the old one; the stop removed it
    EXPECT_FALSE(registro.travar()->has_value());
    EXPECT_FALSE(postar_ao_gancho(id, MensagemGancho::parar));
    EXPECT_TRUE(teste::linhas_de(pasta, "atalhos").empty());
}

TEST(ThreadDoGancho, GanchoJaTerminadoERecusado) {
    nucleo::teste::PastaDeDados pasta;
    {
        // The thread ended by itself after announcing: joined, no post, no line.
        RegistroDoGancho registro;
        ASSERT_TRUE(iniciar_thread_do_gancho(registro, [&](std::promise<std::uint32_t> p) {
            FilaDoGancho f;
            p.set_value(f.id());
            throw std::runtime_error("o gancho caiu");  // its failure is dropped
        }));
        {
            auto g = registro.travar();
            while (!(*g)->trabalhador->terminou()) std::this_thread::yield();
        }
        parar_thread_do_gancho(registro);
        EXPECT_FALSE(registro.travar()->has_value());
        // The thread's own guard logged its failure; the stop adds nothing.
        for (auto& l : teste::linhas_de(pasta, "atalhos")) EXPECT_NE(l.nivel, "aviso");
    }
    {
        // The thread lives on but no longer reads its queue: one "aviso", no wait.
        RegistroDoGancho registro;
        std::promise<void> soltar;
        auto solto = soltar.get_future().share();
        ASSERT_TRUE(iniciar_thread_do_gancho(registro, [solto](std::promise<std::uint32_t> p) {
            FilaDoGancho f;
            f.fechar();
            p.set_value(f.id());
            solto.wait();
        }));
        parar_thread_do_gancho(registro);
        std::vector<teste::LinhaLog> linhas;
        for (auto& l : teste::linhas_de(pasta, "atalhos"))
            if (l.nivel == "aviso") linhas.push_back(l);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].nivel, "aviso");
        EXPECT_EQ(linhas[0].msg, "falha ao encerrar a thread do gancho de teclado");
        soltar.set_value();
    }
}

TEST(ThreadDoGancho, GanchoQueNuncaAnunciaNaoFicaRegistrado) {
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

TEST(ThreadDoGancho, MensagemAoGanchoAcordaASuaBomba) {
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

TEST(ThreadDoGancho, GanchoIndisponivelAvisaUmaVez) {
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
TEST(ThreadDoGancho, ReinstalacaoRecusadaMantemOGancho) {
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
