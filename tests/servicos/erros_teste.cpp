#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "nucleo/pasta_de_teste.hpp"
#include "servicos/erros.hpp"

using namespace trelvo;
using namespace trelvo::servicos;

// The page classifies the back end's error texts; this file is what both
// sides test against. TRELVO_GERAR_FIXTURES=1 rewrites it from the code.
TEST(Erros, FixtureDaPaginaIgualAoCodigo) {
    const std::string esperado = nucleo::json_bonito(catalogo_de_erros()) + "\n";
    const char* caminho = TRELVO_FIXTURE_ERROS;
    if (const char* g = std::getenv("TRELVO_GERAR_FIXTURES"); g && std::string(g) == "1") {
        std::ofstream(caminho, std::ios::binary | std::ios::trunc) << esperado;
    }
    EXPECT_EQ(nucleo::teste::ler(caminho), esperado)
        << caminho << " differs from the code's error texts; run this test with TRELVO_GERAR_FIXTURES=1";
}

TEST(Erros, StatusSeguemOPadraoDaPagina) {
    // The page's pattern over the whole message.
    const std::regex padrao(
        R"(^(?:(?:o servidor|a Shopify) respondeu (\d{3})(?: \((limite|chave inválida|API desativada)\))?|recusado \((\d{3})\))$)");
    // Named: a range over a member of the temporary would outlive it.
    const nucleo::Json catalogo = catalogo_de_erros();
    for (const auto& e : catalogo["erros"]) {
        const std::string t = e["texto"].get<std::string>();
        const bool status = t.rfind("o servidor respondeu", 0) == 0 || t.rfind("recusado", 0) == 0;
        EXPECT_EQ(std::regex_match(t, padrao), status) << t;
    }
    EXPECT_EQ(texto_servidor_respondeu(503), "o servidor respondeu 503");
    EXPECT_EQ(texto_servidor_respondeu(403, kMotivoLimite), "o servidor respondeu 403 (limite)");
    EXPECT_EQ(texto_recusado(401), "recusado (401)");
    EXPECT_EQ(texto_sem_conexao("tempo esgotado"), "sem conexão (tempo esgotado)");
}
