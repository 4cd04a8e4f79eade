// The docked bar's own commands through the dispatcher.
#include <gtest/gtest.h>

#include "barra/comandos.hpp"
#include "barra/estado.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"

namespace trelvo::barra {
namespace {

// Before the bar is docked the page already sends its width: the command
// answers null and the width waits in the state for the first placement.
TEST(ComandosDaBarra, LarguraFlutuanteAntesDaBarraDocadaSoGuarda) {
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    std::vector<std::function<void()>> fila;
    ServicosDaBarra s;
    s.no_principal = [&](std::function<void()> f) {
        fila.push_back(std::move(f));
        return true;
    };
    s.ambiente_docado = [] { return static_cast<AmbienteBarra*>(nullptr); };
    instalar_comandos(d, std::move(s));

    auto& estado = estado_da_janela_da_barra();
    ASSERT_EQ(estado.janela_da_barra.load(), 0u);
    const auto antes = estado.largura_pilula.load();
    auto r = std::make_shared<nucleo::teste::RespostaGravada>();
    nucleo::atender_chamada(d, nucleo::ChamadaDespacho{"largura_flutuante", nucleo::Json{{"largura", 640}},
                                                       nucleo::JanelaChamadora{"main", 1}, r});
    ASSERT_TRUE(r->esperar());
    EXPECT_EQ(r->unico().tipo, "ok") << r->unico().valor;
    EXPECT_EQ(r->unico().valor, nullptr);
    ASSERT_EQ(fila.size(), 1u);
    fila[0]();
    EXPECT_EQ(estado.largura_pilula.load(), 640);
    estado.largura_pilula.store(antes);
}

}  // namespace
}  // namespace trelvo::barra
