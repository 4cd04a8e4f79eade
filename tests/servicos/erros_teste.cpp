#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include "nucleo/pasta_de_teste.hpp"
#include "servicos/erros.hpp"

using namespace trelvo;
using namespace trelvo::servicos;

// The online side's errors with their kinds; the page's tests read this file.
// TRELVO_GERAR_FIXTURES=1 rewrites it from the code.
TEST(Erros, FixtureDaPaginaIgualAoCodigo) {
    const std::string esperado = nucleo::json_bonito(catalogo_de_erros()) + "\n";
    const char* caminho = TRELVO_FIXTURE_ERROS;
    if (const char* g = std::getenv("TRELVO_GERAR_FIXTURES"); g && std::string(g) == "1") {
        std::ofstream(caminho, std::ios::binary | std::ios::trunc) << esperado;
    }
    EXPECT_EQ(nucleo::teste::ler(caminho), esperado)
        << caminho << " differs from the code's error texts; run this test with TRELVO_GERAR_FIXTURES=1";
}

TEST(Erros, CadaStatusTemSeuTipo) {
    using T = nucleo::TipoDeErro;
    struct Caso {
        long status;
        std::optional<std::string_view> motivo;
        bool recusado;
        T tipo;
    };
    // A reason outranks its status, except a server failure; a token
    // endpoint's 400 or 403 is an account whose grant is gone.
    const Caso casos[] = {
        {429, std::nullopt, false, T::limite},
        {503, std::nullopt, false, T::servico},
        {599, std::nullopt, false, T::servico},
        {401, std::nullopt, false, T::credencial},
        {403, std::nullopt, false, T::permissao},
        {404, std::nullopt, false, T::recurso},
        {402, std::nullopt, false, T::pagamento},
        {400, std::nullopt, false, T::falha},
        {401, kMotivoLimite, false, T::limite},
        {404, kMotivoChaveInvalida, false, T::credencial},
        {502, kMotivoChaveInvalida, false, T::servico},
        {404, kMotivoApiDesativada, false, T::permissao},
        {403, kMotivoChaveInvalida, false, T::credencial},
        {400, std::nullopt, true, T::credencial},
        {403, std::nullopt, true, T::credencial},
        {404, std::nullopt, true, T::recurso},
        {500, std::nullopt, true, T::servico},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nucleo::nome_do_tipo(tipo_do_status(c.status, c.motivo, c.recusado)), nucleo::nome_do_tipo(c.tipo))
            << c.status << " " << c.motivo.value_or("") << (c.recusado ? " recusado" : "");
    // The errors carry the texts people read.
    EXPECT_EQ(erro_servidor_respondeu(503).texto, "o servidor respondeu 503");
    EXPECT_EQ(erro_servidor_respondeu(403, kMotivoLimite).texto, "o servidor respondeu 403 (limite)");
    EXPECT_EQ(erro_recusado(401).texto, "recusado (401)");
    EXPECT_EQ(erro_sem_conexao("tempo esgotado").texto, "sem conexão (tempo esgotado)");
    EXPECT_EQ(nucleo::nome_do_tipo(erro_sem_conexao("tempo esgotado").tipo), "rede");
}
