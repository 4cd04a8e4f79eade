#include "nucleo/contexto_do_erro.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace trelvo::nucleo {
namespace {

// A failure passed on with where it happened keeps the kind the page acts on,
// whichever kind it is, from a value's result and from a status alike.
TEST(ContextoDoErroTeste, ContextoMantemOTipoDeCadaFalha) {
    for (std::size_t i = 0; i < kNomesDosTiposDeErro.size(); ++i) {
        const auto tipo = static_cast<TipoDeErro>(i);
        const Resultado<int> lido = erro("o chaveiro está trancado", tipo);
        const Erro de_resultado = com_contexto("não foi possível gravar a chave: ", lido.falha());
        EXPECT_EQ(de_resultado.tipo, tipo) << nome_do_tipo(tipo);
        EXPECT_EQ(de_resultado.texto, "não foi possível gravar a chave: o chaveiro está trancado");

        const Status feito = erro("sem espaço", tipo);
        const Status passado = com_contexto("diagnóstico: ", feito.falha());
        ASSERT_FALSE(passado.ok());
        EXPECT_EQ(passado.falha().tipo, tipo) << nome_do_tipo(tipo);
        EXPECT_EQ(passado.erro(), "diagnóstico: sem espaço");
    }
}

}  // namespace
}  // namespace trelvo::nucleo
