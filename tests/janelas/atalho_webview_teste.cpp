// Windows+digit reported by the bar page: its decision table through the
// dispatcher, and one key press raced between the hook and the page acting
// exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "janelas/atalhos.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::janelas {
namespace {

using S = SimboloDeTecla;

constexpr nucleo::IdJanela kBarra = 77;

struct Webview : ::testing::Test {
    EstadoGancho gancho;
    std::atomic<bool> visivel{true}, substitui{true};
    std::uint64_t frente = kBarra;
    std::uint8_t windows = 1;
    int injecoes = 0;
    std::uint32_t tick = 4000;
    std::vector<std::string> eventos, linhas;
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};

    void SetUp() override {
        ServicosAtalhoWebview s;
        s.amb.gancho = &gancho;
        s.amb.agora_ms = [this] { return tick++; };
        s.amb.teclas_super = [this] { return windows; };
        s.amb.emitir = [this](const char* e, const nucleo::Json& p) -> std::optional<bool> {
            eventos.push_back(std::string(e) + " " + p.dump());
            return true;
        };
        s.amb.registrar = [this](std::string_view n, const std::string& m) {
            linhas.push_back(std::string(n) + " " + m);
        };
        s.barra_visivel = &visivel;
        s.barra_windows_alterada = &substitui;
        s.janela_da_frente = [this] { return frente; };
        s.injetar_tecla_neutra = [this] { return ++injecoes, 2u; };
        instalar_comandos_atalho(d, std::move(s));
    }

    nucleo::Json chamar(int n, bool nova, const std::string& rotulo = "main") {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::Json args = nucleo::Json::object();
        args["n"] = n;
        args["nova"] = nova;
        nucleo::atender_chamada(
            d, nucleo::ChamadaDespacho{"atalho_do_webview", args, nucleo::JanelaChamadora{rotulo, kBarra}, r});
        EXPECT_TRUE(r->esperar());
        return r->unico().valor;
    }
};

TEST_F(Webview, TabelaDeDecisao) {
    struct Caso {
        const char* nome;
        int n;
        std::string rotulo;
        bool visivel, substitui;
        std::uint64_t frente;
        std::uint8_t windows;
        EstadoDigito slot;
        const char* resultado;  // nullptr: no log line at all
        bool emite;
    };
    const std::vector<Caso> casos = {
        {"gancho perdeu o aperto", 3, "main", true, true, kBarra, 1, EstadoDigito::Solto, "acionado", true},
        {"segundo relato do mesmo aperto", 3, "main", true, true, kBarra, 2, EstadoDigito::Acionado, "acionado", true},
        {"gancho viu o aperto", 3, "main", true, true, kBarra, 1, EstadoDigito::Visto, "ja_visto", false},
        {"barra sem foco", 3, "main", true, true, 5, 1, EstadoDigito::Solto, "sem_foco", false},
        {"Windows solto", 3, "main", true, true, kBarra, 0, EstadoDigito::Solto, "win_solto", false},
        {"modo manter", 3, "main", true, false, kBarra, 1, EstadoDigito::Solto, "desabilitado", false},
        {"tela cheia", 3, "main", false, true, kBarra, 1, EstadoDigito::Solto, "desabilitado", false},
        {"tecla 0 e o 10", 10, "main", true, true, kBarra, 1, EstadoDigito::Solto, "acionado", true},
        {"n 0", 0, "main", true, true, kBarra, 1, EstadoDigito::Solto, nullptr, false},
        {"n 11", 11, "main", true, true, kBarra, 1, EstadoDigito::Solto, nullptr, false},
        {"outra janela", 3, "painel-1", true, true, kBarra, 1, EstadoDigito::Solto, nullptr, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        eventos.clear();
        linhas.clear();
        injecoes = 0;
        visivel = c.visivel;
        substitui = c.substitui;
        frente = c.frente;
        windows = c.windows;
        const int slot = c.n >= 1 && c.n <= 10 ? c.n - 1 : 0;
        gancho.estado_dos_digitos[slot].store(static_cast<std::uint8_t>(c.slot));
        EXPECT_TRUE(chamar(c.n, true, c.rotulo).is_null());
        if (!c.resultado) {
            EXPECT_TRUE(linhas.empty());
        } else {
            ASSERT_EQ(linhas.size(), c.emite ? 2u : 1u);
            if (c.emite) {
                EXPECT_EQ(linhas[1].rfind("info atalho-barra n=" + std::to_string(c.n) + " nova=true", 0), 0u);
            }
            EXPECT_NE(
                linhas[0].find(std::string("resultado=") + c.resultado + " mascara_injetada=" + (c.emite ? "2" : "0")),
                std::string::npos)
                << linhas[0];
            EXPECT_EQ(
                linhas[0].rfind("info atalho-barra webview keydown n=" + std::to_string(c.n) + " nova=true tick=", 0),
                0u);
        }
        EXPECT_EQ(injecoes, c.emite ? 1 : 0);
        if (c.emite) {
            ASSERT_EQ(eventos.size(), 1u);
            // The tick taken when the command started.
            const auto tick_inicial = std::stoul(linhas[0].substr(linhas[0].find("tick=") + 5));
            EXPECT_EQ(eventos[0], R"(atalho-barra {"n":)" + std::to_string(c.n) + R"(,"nova":true,"tick":)" +
                                      std::to_string(tick_inicial) + "}");
            EXPECT_EQ(gancho.digito(static_cast<std::uint8_t>(c.n)), EstadoDigito::Acionado);
        } else {
            EXPECT_TRUE(eventos.empty());
        }
    }
}

// With the taskbar kept, a bar that holds the Super+digit grab still acts on
// the digit its page saw; one that does not hold it leaves it to the desktop.
TEST_F(Webview, GrabDaBarraVaiComoBarraDeTarefasMudada) {
    substitui = false;
    for (const bool capturado : {true, false}) {
        SCOPED_TRACE(capturado);
        eventos.clear();
        linhas.clear();
        gancho.super_digito_capturado = capturado;
        gancho.estado_dos_digitos[2].store(static_cast<std::uint8_t>(EstadoDigito::Solto));
        chamar(3, false);
        ASSERT_FALSE(linhas.empty());
        EXPECT_NE(linhas[0].find(capturado ? "resultado=acionado" : "resultado=desabilitado"), std::string::npos)
            << linhas[0];
        EXPECT_EQ(eventos.size(), capturado ? 1u : 0u);
    }
}

// The hook and the page see one press at the same time: exactly one of them
// acts (a capture queued by the hook, or "acionado" by the page).
TEST(CorridaGanchoPagina, UmApertoAgeUmaVez) {
    std::atomic<bool> visivel{true}, substitui{true};
    for (int rodada = 0; rodada < 400; ++rodada) {
        EstadoGancho g;
        AmbienteGancho amb;
        amb.barra_visivel = &visivel;
        amb.barra_windows_alterada = &substitui;
        amb.tecla_baixa = [](SimboloDeTecla) { return true; };
        gancho_teclado(g, amb, {S::super_esquerda, true, 1});
        (void)g.fila.retirar();
        std::atomic<int> largada{0};
        const char* pagina = nullptr;
        bool engolida = false;
        trelvo::nucleo::Trabalhador t1("t1", "teste");
        ASSERT_TRUE(t1.iniciar([&] {
            largada.fetch_add(1);
            while (largada.load() < 2) std::this_thread::yield();
            engolida = gancho_teclado(g, amb, {S::digito_7, true, 2});
        }));
        trelvo::nucleo::Trabalhador t2("t2", "teste");
        ASSERT_TRUE(t2.iniciar([&] {
            largada.fetch_add(1);
            while (largada.load() < 2) std::this_thread::yield();
            pagina = decidir_atalho_do_webview(g, true, true, true, true, 7);
        }));
        t1.parar();
        t2.parar();
        int capturas = 0;
        while (auto e = g.fila.retirar())
            if (const auto* t = std::get_if<Tecla>(&*e); t && t->atalhoCapturado) ++capturas;
        const int acoes = capturas + (std::string(pagina) == "acionado" ? 1 : 0);
        ASSERT_EQ(acoes, 1) << "rodada " << rodada << " pagina=" << pagina;
        // Whoever acted, this press's repeat stays swallowed.
        EXPECT_TRUE(engolida || std::string(pagina) == "acionado");
        EXPECT_TRUE(gancho_teclado(g, amb, {S::digito_7, true, 3}));
    }
}

}  // namespace
}  // namespace trelvo::janelas
