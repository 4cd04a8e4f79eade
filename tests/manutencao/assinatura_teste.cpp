// Installer signatures made by the minisign tool, checked by our verifier:
// both signature forms pass, and every kind of tampering is refused.
#include <gtest/gtest.h>

#include "ferramentas/pasta_temporaria.hpp"
#include "manutencao/assinatura.hpp"
#include "manutencao/minisign.hpp"

using namespace trelvo;
using namespace trelvo::manutencao;

namespace {

class Assinaturas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sodium_init() >= 0, true);
        chave = trelvo::manutencao::teste::gerar_chave(*tmp, "a");
        outra = trelvo::manutencao::teste::gerar_chave(*tmp, "b");
        instalador = *tmp / "instalador.bin";
        trelvo::manutencao::teste::gravar_tudo(instalador,
                                               std::string("#!/bin/sh\necho instalador\n") + std::string(4096, 'x'));
        dados = trelvo::manutencao::teste::ler_tudo(instalador);
    }
    ChavePublicaMinisign chave_publica(const trelvo::manutencao::teste::ChaveMinisign& c) {
        auto k = ler_chave_publica(c.pubkey());
        EXPECT_TRUE(k) << k.erro();
        return *k;
    }

    PastaTemporaria tmp;
    trelvo::manutencao::teste::ChaveMinisign chave, outra;
    std::filesystem::path instalador;
    std::string dados;
};

}  // namespace

TEST_F(Assinaturas, AsDuasFormasDoMinisignConferem) {
    const auto k = chave_publica(chave);
    for (bool legado : {false, true}) {
        const auto sig = manutencao::teste::assinar(chave, instalador,
                                                    "timestamp:1700000000\tfile:instalador.bin\tversion:1.2.3", legado);
        auto a = ler_assinatura_base64(sig);
        ASSERT_TRUE(a) << a.erro();
        EXPECT_EQ(a->pre_hash, !legado);
        EXPECT_TRUE(verificar_assinatura(k, *a, dados)) << legado;
        EXPECT_EQ(versao_do_comentario(a->comentario_confiavel), "1.2.3");
        EXPECT_TRUE(verificar_instalador(k, sig, dados, "1.2.3"));
        EXPECT_TRUE(verificar_instalador(k, sig, dados, "v1.2.3"));
    }
}

TEST_F(Assinaturas, AdulteracoesSaoRecusadas) {
    const auto k = chave_publica(chave);
    const auto sig = manutencao::teste::assinar(chave, instalador, "timestamp:1\tversion:1.2.3");
    const auto arquivo_sig = manutencao::teste::ler_tudo(instalador.string() + ".minisig");

    std::string virado = dados;
    virado[virado.size() / 2] ^= 0x01;
    EXPECT_FALSE(verificar_instalador(k, sig, virado, "1.2.3")) << "byte virado";
    EXPECT_FALSE(verificar_instalador(k, sig, dados + "!", "1.2.3")) << "byte a mais";

    // Another key, named with our key's id: the id passes, the signature doesn't.
    auto falsa = chave_publica(outra);
    falsa.id = k.id;
    EXPECT_FALSE(verificar_instalador(falsa, sig, dados, "1.2.3")) << "chave errada";

    // Our key with another id.
    auto outro_id = k;
    outro_id.id[0] ^= 0xFF;
    auto s = verificar_instalador(outro_id, sig, dados, "1.2.3");
    ASSERT_FALSE(s);
    EXPECT_NE(s.erro().find("id"), std::string::npos) << s.erro();
    // Signed by the other key altogether.
    const auto sig_outra = manutencao::teste::assinar(outra, instalador, "version:1.2.3");
    EXPECT_FALSE(verificar_instalador(k, sig_outra, dados, "1.2.3")) << "outra chave";

    // A trusted comment changed after signing breaks the global signature.
    std::string trocado = arquivo_sig;
    trocado.replace(trocado.find("version:1.2.3"), 13, "version:9.9.9");
    EXPECT_FALSE(verificar_instalador(k, manutencao::teste::base64(trocado), dados, "9.9.9")) << "comentário trocado";

    // Unsigned or garbled.
    for (const auto& ruim : {std::string(), std::string("nada"), manutencao::teste::base64("untrusted comment: x\n"),
                             manutencao::teste::base64(arquivo_sig.substr(0, arquivo_sig.size() / 2))})
        EXPECT_FALSE(verificar_instalador(k, ruim, dados, "1.2.3")) << "sem assinatura: " << ruim;
}

TEST_F(Assinaturas, AVersaoAssinadaPrecisaSerAAnunciada) {
    const auto k = chave_publica(chave);
    const auto outra_versao = manutencao::teste::assinar(chave, instalador, "timestamp:1\tversion:1.2.2");
    EXPECT_FALSE(verificar_instalador(k, outra_versao, dados, "1.2.3"));
    const auto sem_versao = manutencao::teste::assinar(chave, instalador, "timestamp:1\tfile:instalador.bin");
    auto s = verificar_instalador(k, sem_versao, dados, "1.2.3");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.erro(), "a assinatura não diz para qual versão foi feita");
    // "version:" must be a whole field.
    const auto embutida = manutencao::teste::assinar(chave, instalador, "timestamp:1 version:1.2.3");
    EXPECT_FALSE(verificar_instalador(k, embutida, dados, "1.2.3"));
}

TEST_F(Assinaturas, ChavesPublicas) {
    EXPECT_TRUE(ler_chave_publica(chave.pubkey()));
    // The key the program ships with is a minisign key too.
    EXPECT_TRUE(ler_chave_publica(
        "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQjUwQ0E0NkNBM0NEQTE4RApSV1NOb2MyamJLUU10ZUNvb2o0RWdDQlFj"
        "YlJ4R0xEVHo0bnYyR0xVZGRZbVU4bis1dFVYL21rTA=="));
    for (const auto& ruim :
         {std::string(""), std::string("   "), std::string("não é base64"),
          manutencao::teste::base64("untrusted comment: x\nRWQ=\n"), manutencao::teste::base64("só uma linha")})
        EXPECT_FALSE(ler_chave_publica(ruim)) << ruim;
}
