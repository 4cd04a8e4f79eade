#pragma once
// A panel service over the headless shell, a fake clock (the shell's timers
// too run by it), a scripted window in front and background tasks kept for the
// test to run by hand.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "barra/paineis/paineis.hpp"
#include "casca/falsa.hpp"
#include "plataforma/falsos/janela_em_frente_falsa.hpp"

namespace trelvo::barra::teste {

struct Tarefa {
    std::string nome;
    std::function<void()> corpo;
};

struct AmbientePaineis {
    nucleo::RelogioFalso relogio;
    std::shared_ptr<plataforma::JanelaEmFrenteFalsa> frente = std::make_shared<plataforma::JanelaEmFrenteFalsa>();
    EstadoDaJanelaDaBarra barra;
    std::shared_ptr<casca::AplicacaoFalsa> app;
    std::shared_ptr<ServicoPaineis> p;
    std::shared_ptr<nucleo::TravaEnvenenavel<nucleo::Configuracao>> config =
        std::make_shared<nucleo::TravaEnvenenavel<nucleo::Configuracao>>(nucleo::Configuracao{});
    bool portugues_do_sistema = true;
    std::function<void()> ao_descartar;  // runs inside descartar_miniaturas
    int descartes = 0;

    std::mutex m;
    std::vector<Tarefa> tarefas;

    // A full-width top bar 1920 x 54 at 96 DPI unless told otherwise.
    explicit AmbientePaineis(plataforma::Caixa ret = {0, 0, 1920, 54}, bool na_base = false, int dpi = 96,
                             bool no_processo_da_barra = false) {
        casca::Construcao c;
        c.contexto.info = {"Velunor", "1.0.0", "app.velunor"};
        casca::OpcoesJanela main;
        main.rotulo = "main";
        c.contexto.janelas.push_back(main);
        app = casca::AplicacaoFalsa::criar(std::move(c)).valor();
        app->usar_relogio(relogio);
        barra.retangulo_da_barra.gravar(ret);
        barra.na_base = na_base;
        barra.dpi_da_barra = dpi;
        barra.janela_da_barra = 0x77;
        OpcoesPaineis op;
        op.relogio = &relogio;
        op.em_frente = frente;
        op.descartar_miniaturas = [this] {
            ++descartes;
            if (auto f = std::move(ao_descartar)) {
                ao_descartar = nullptr;
                f();
            }
        };
        op.iniciar_tarefa = [this](std::string nome, std::function<void()> corpo) {
            std::lock_guard lk(m);
            tarefas.push_back({std::move(nome), std::move(corpo)});
        };
        op.config = config;
        op.no_processo_da_barra = no_processo_da_barra;
        op.usar_portugues = [this](nucleo::IdiomaConfig i) {
            return i == nucleo::IdiomaConfig::PtBr || (i == nucleo::IdiomaConfig::Sistema && portugues_do_sistema);
        };
        p = instalar_paineis(*app, barra, std::move(op));
    }

    // Moves the clock on and runs the shell's timers that fell due, then the
    // main-thread queue; how many timers ran.
    int avancar(std::chrono::milliseconds ms) {
        relogio.avancar(ms);
        const auto n = app->rodar_temporizadores();
        app->processar_fila();
        return static_cast<int>(n);
    }
    // The shell's timers waiting for exactly this long.
    int adiados(std::chrono::milliseconds espera) {
        const auto v = app->temporizadores();
        return static_cast<int>(std::count(v.begin(), v.end(), espera));
    }

    std::vector<std::string> nomes_das_tarefas() {
        std::lock_guard lk(m);
        std::vector<std::string> v;
        for (auto& t : tarefas) v.push_back(t.nome);
        return v;
    }
    // Runs (and drops) the kept tasks of that name; how many ran.
    int rodar(const std::string& nome) {
        std::vector<Tarefa> escolhidas;
        {
            std::lock_guard lk(m);
            for (auto it = tarefas.begin(); it != tarefas.end();) {
                if (it->nome == nome) {
                    escolhidas.push_back(std::move(*it));
                    it = tarefas.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& t : escolhidas) t.corpo();
        return static_cast<int>(escolhidas.size());
    }

    nucleo::Status abrir(const std::string& widget, bool olhada = false, std::int32_t centro = 960,
                         double largura = 300, double altura = 200, std::optional<nucleo::Json> menu = std::nullopt) {
        PedidoPainel pedido{widget, centro, largura, altura, olhada, std::move(menu)};
        auto s = p->abrir_painel(pedido);
        app->processar_fila();
        return s;
    }
    std::shared_ptr<casca::JanelaFalsa> janela(const std::string& rotulo) { return app->janela_falsa(rotulo); }
    // The "cartao-aberto" payloads announced so far.
    std::vector<nucleo::Json> cartoes() {
        std::vector<nucleo::Json> v;
        for (auto& e : app->eventos())
            if (e.nome == "cartao-aberto") v.push_back(e.payload);
        return v;
    }
    nucleo::IdJanela nativa(const std::string& rotulo) { return janela(rotulo)->janela_nativa().valor(); }
    // Closed as a panel: destroyed, or kept for the next opening (its page loading again).
    static bool fechado(const std::shared_ptr<casca::JanelaFalsa>& j) {
        if (!j || j->destruida()) return true;
        auto ops = j->operacoes();
        return std::find(ops.begin(), ops.end(), "reciclar") != ops.end();
    }
    bool tem_operacao(const std::string& rotulo, const std::string& op) {
        auto j = janela(rotulo);
        if (!j) return false;
        auto ops = j->operacoes();
        return std::find(ops.begin(), ops.end(), op) != ops.end();
    }
};

}  // namespace trelvo::barra::teste
