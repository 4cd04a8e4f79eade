// The shortcut's decisions (agir_por_atalho, the dispatcher's one table) give
// the same answers over the program's window facility, where the list is
// the published EstadoBarra and launches go through the launcher, as over
// the dispatcher's own fake.
#include <gtest/gtest.h>

#include <functional>

#include "aplicacao/atalho.hpp"
#include "janelas/janelas_do_app.hpp"
#include "plataforma/falsos/janelas_atalho_falsa.hpp"

namespace trelvo::janelas {
namespace {

using plataforma::JanelasAtalhoFalsas;
using Janela = JanelasAtalhoFalsas::Janela;
constexpr plataforma::Lancamento kOk{true, plataforma::kLancado};

class LancadorQueAceita final : public plataforma::Lancador {
public:
    std::vector<plataforma::AlvoDeLancamento> pedidos;
    plataforma::Lancamento lancar(const plataforma::AlvoDeLancamento& a) override {
        pedidos.push_back(a);
        return kOk;
    }
};

void tres_janelas(JanelasAtalhoFalsas& w) {
    w.janelas = {Janela{.id = 20, .processo = 100, .nova = kOk}, Janela{.id = 10, .processo = 100, .nova = kOk},
                 Janela{.id = 30, .processo = 300, .nova = kOk}};
    w.frente = 20;
    w.shell = 99;
    w.fixados["/dados/fixados/a.desktop"] = kOk;
}

TEST(AtalhoNoApp, MesmaTabelaDeDecisoesDoDespacho) {
    struct Caso {
        const char* nome;
        std::function<void(JanelasAtalhoFalsas&)> montar;
        std::vector<std::int64_t> ids;
        std::optional<std::string> fixado;
        bool nova;
        const char* acao;
    };
    const auto nada = [](JanelasAtalhoFalsas&) {};
    const Caso casos[] = {
        {"fixado publicado", nada, {}, "/dados/fixados/a.desktop", false, "abrir_fixado"},
        {"fixado noutra caixa", nada, {}, "/dados/fixados/A.desktop", false, "abrir_fixado"},
        {"ids que sumiram nunca lançam o fixado", nada, {77, 78}, "/dados/fixados/a.desktop", false, "sem_janela"},
        {"janela fora da lista",
         [](JanelasAtalhoFalsas& w) { w.achar(10)->listada = false; },
         {10},
         std::nullopt,
         false,
         "sem_janela"},
        {"nova janela", nada, {10, 20}, std::nullopt, true, "nova_janela"},
        {"a da frente minimiza", nada, {10, 20}, std::nullopt, false, "minimizar"},
        {"outra é ativada", nada, {30}, std::nullopt, false, "ativar"},
        {"ativação recusada uma vez",
         [](JanelasAtalhoFalsas& w) { w.achar(30)->recusas_de_frente = 1; },
         {30},
         std::nullopt,
         false,
         "ativar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        JanelasAtalhoFalsas direto;
        tres_janelas(direto);
        c.montar(direto);
        auto sistema = std::make_shared<JanelasAtalhoFalsas>(direto);

        EstadoJanelas estado;
        EstadoBarra e;
        for (const auto& w : direto.janelas)
            if (w.listada) e.janelas.push_back(JanelaAberta{.id = w.id, .app = "app.desktop"});
        for (const auto& [atalho, l] : direto.fixados) e.fixados.push_back(Fixado{.nome = "a", .atalho = atalho});
        estado.publicar(e);
        auto lancador = std::make_shared<LancadorQueAceita>();
        JanelasDoApp app(sistema, estado, lancador);

        int paineis = 0;
        const auto fechar = [&] { ++paineis; };
        const nucleo::Json esperado = nucleo::Json(aplicacao::agir_por_atalho(direto, fechar, c.ids, c.fixado, c.nova));
        const nucleo::Json obtido = nucleo::Json(aplicacao::agir_por_atalho(app, fechar, c.ids, c.fixado, c.nova));
        EXPECT_EQ(obtido, esperado);
        EXPECT_EQ(obtido["acao"], c.acao);
        EXPECT_EQ(sistema->frente, direto.frente);
        const bool lancou = obtido["shellExecute"].is_number();
        EXPECT_EQ(lancador->pedidos.size(), lancou ? 1u : 0u);
        if (std::string(c.acao) == "ativar" && !obtido["focarJanela"].is_null()) {
            EXPECT_EQ(estado.ultima_janela_em_frente.load(), 30) << "the second attempt is remembered";
        }
    }
}

}  // namespace
}  // namespace trelvo::janelas
