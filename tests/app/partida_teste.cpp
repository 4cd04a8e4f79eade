#include "app/partida_normal.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>

#include <algorithm>
#include <barrier>
#include <cstdlib>
#include <thread>
#include <vector>

#include "casca/falsa.hpp"
#include "nucleo/alocador.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo;
using namespace trelvo::app;

namespace {

struct Registro {
    std::size_t pilha = 0;
    std::thread::id thread_do_contexto;
    std::optional<nucleo::Configuracao> recebida;
    std::shared_ptr<ConfigGerenciada> gerenciada;
    std::shared_ptr<ConfigGerenciada> do_despachante;
    std::vector<casca::TipoEventoExecucao> eventos;
    std::vector<std::string> fatais;
    bool construiu = false;
    std::optional<casca::FundoInicial> fundo;
};

nucleo::Configuracao config_de_teste() {
    nucleo::Configuracao c = nucleo::config_padrao();
    c.barraWindows = nucleo::ModoBarraWindows::Oculta;
    c.iniciarComWindows = true;
    c.tema = nucleo::Tema::Claro;
    return c;
}

PecasDaPartida pecas(Registro& r) {
    PecasDaPartida p;
    p.carregar_config = config_de_teste;
    p.gerar_contexto = [&r]() -> nucleo::Resultado<casca::Contexto> {
        pthread_attr_t a;
        pthread_getattr_np(pthread_self(), &a);
        pthread_attr_getstacksize(&a, &r.pilha);
        pthread_attr_destroy(&a);
        r.thread_do_contexto = std::this_thread::get_id();
        casca::Contexto c;
        c.info = {"Trelvo", "0.9.0", "com.quenmarlabs.trelvo"};
        return c;
    };
    // The shell's first panel colour comes from the loaded record.
    p.fundo_inicial = [](const nucleo::Configuracao& c) {
        return std::optional(casca::FundoInicial{{1, 1, 1}, {2, 2, 2}, c.tema == nucleo::Tema::Escuro});
    };
    p.construir = [&r](casca::Construcao c) -> nucleo::Resultado<std::shared_ptr<casca::Aplicacao>> {
        r.construiu = true;
        r.fundo = c.fundo_inicial;
        auto app = casca::AplicacaoFalsa::criar(std::move(c));
        if (!app) return nucleo::erro(app.erro());
        return std::shared_ptr<casca::Aplicacao>(app.valor());
    };
    p.configurar_app = [&r](casca::Aplicacao& app, const nucleo::Configuracao& c) {
        r.recebida = c;
        r.gerenciada = app.estado<ConfigGerenciada>();
        app.sair(0);
        return nucleo::Status::sucesso();
    };
    p.despachante = [&r](std::shared_ptr<ConfigGerenciada> c) -> casca::ManipuladorIpc {
        r.do_despachante = c;
        return [](casca::ChamadaIpc) {};
    };
    p.limpar_ao_sair = [&r](casca::Aplicacao&, const casca::EventoExecucao& e) { r.eventos.push_back(e.tipo); };
    p.falha_fatal = [&r](const std::string& d) { r.fatais.push_back(d); };
    return p;
}

}  // namespace

TEST(PartidaNormal, ConstroiOContextoNumaPilhaGrandeEExecutaOLaco) {
    Registro r;
    EXPECT_EQ(partida_normal(pecas(r)), 0);
    EXPECT_GE(r.pilha, kPilhaDoContexto);
    EXPECT_NE(r.thread_do_contexto, std::this_thread::get_id());
    ASSERT_TRUE(r.recebida);
    EXPECT_EQ(*r.recebida, config_de_teste());
    ASSERT_TRUE(r.gerenciada);
    EXPECT_EQ(*r.gerenciada->travar(), config_de_teste());
    EXPECT_EQ(r.do_despachante, r.gerenciada);  // the commands see the managed record
    ASSERT_TRUE(r.fundo);
    EXPECT_EQ(r.fundo->escuro_escolhido, false);
    ASSERT_FALSE(r.eventos.empty());
    EXPECT_EQ(r.eventos.front(), casca::TipoEventoExecucao::pronto);
    EXPECT_EQ(r.eventos.back(), casca::TipoEventoExecucao::saida);
    EXPECT_TRUE(r.fatais.empty());
}

TEST(PartidaNormal, Falhas) {
    struct Caso {
        const char* nome;
        std::function<void(PecasDaPartida&)> estragar;
        bool constroi;
        std::string fatal;  // empty: none
    } casos[] = {
        {"contexto falhou",
         [](auto& p) {
             p.gerar_contexto = [] { return nucleo::Resultado<casca::Contexto>(nucleo::erro("sem recursos")); };
         },
         false, ""},
        {"contexto lançou",
         [](auto& p) {
             p.gerar_contexto = []() -> nucleo::Resultado<casca::Contexto> { throw std::runtime_error("quebrou"); };
         },
         false, ""},
        {"configuração falhou",
         [](auto& p) {
             p.configurar_app = [](casca::Aplicacao&, const nucleo::Configuracao&) {
                 return nucleo::Status(nucleo::erro("janela ausente"));
             };
         },
         true, "erro ao iniciar a Trelvo: janela ausente"},
        {"sem casca", [](auto& p) { p.construir = nullptr; }, false,
         "erro ao iniciar a Trelvo: casca da área de trabalho indisponível"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Registro r;
        auto p = pecas(r);
        c.estragar(p);
        EXPECT_EQ(partida_normal(p), 101);
        EXPECT_EQ(r.construiu, c.constroi);
        if (c.fatal.empty()) {
            EXPECT_TRUE(r.fatais.empty());
        } else {
            EXPECT_EQ(r.fatais, std::vector<std::string>{c.fatal});
        }
        EXPECT_TRUE(r.eventos.empty());
    }
}

// The program's threads, however many have run, leave the allocator with two
// arenas: twelve alive at once in its set-up step, each allocating while the
// others hold their blocks, and the arenas counted at its end (the process's
// exit code). In a fresh process: the allocator fixes its limit once a few
// arenas exist.
TEST(PartidaNormal, AsThreadsDoProgramaDividemDuasArenas) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator has no arenas";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto arenas_ao_fim = [] {
        Registro r;
        auto p = pecas(r);
        int arenas = 0;
        p.configurar_app = [&arenas](casca::Aplicacao& app, const nucleo::Configuracao&) {
            constexpr int kThreads = 12;
            std::barrier juntas(kThreads);
            nucleo::GrupoDeThreads v;
            nucleo::Status partida = nucleo::Status::sucesso();
            for (int i = 0; i < kThreads; ++i) {
                auto s = v.iniciar("alocadora", "teste", [&] {
                    juntas.arrive_and_wait();
                    std::vector<void*> blocos;
                    for (int k = 0; k < 64; ++k) blocos.push_back(std::malloc(1024));
                    juntas.arrive_and_wait();
                    for (void* b : blocos) std::free(b);
                });
                // The others don't wait for one that never started.
                if (!s) {
                    juntas.arrive_and_drop();
                    partida = s;
                }
            }
            v.parar_e_juntar();
            if (!partida) return partida;
            arenas = nucleo::arenas_do_alocador();
            app.sair(0);
            return nucleo::Status::sucesso();
        };
        const int codigo = partida_normal(p);
        std::_Exit(codigo == 0 ? std::min(arenas, 100) : 101);
    };
    EXPECT_EXIT(
        arenas_ao_fim(),
        [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) >= 1 && WEXITSTATUS(s) <= nucleo::kArenasDoAlocador; }, "");
}
