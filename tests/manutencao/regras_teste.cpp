// The rules of the update check: semantic versions, the update folder rule
// over normalised addresses, and the manifest.
#include <gtest/gtest.h>

#include "manutencao/atualizacao.hpp"
#include "manutencao/manifesto.hpp"
#include "manutencao/url.hpp"
#include "manutencao/versao.hpp"

using namespace trelvo;
using namespace trelvo::manutencao;

TEST(Versoes, LeituraEPrecedencia) {
    for (const char* valida : {"0.9.0", "v1.2.3", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-0.3.7", "1.0.0+20130313144700",
                               "1.0.0-beta+exp.sha.5114f85", "10.20.30", "18446744073709551615.0.0"})
        EXPECT_TRUE(ler_versao(valida)) << valida;
    for (const char* invalida :
         {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3-01", "1.2.3-a..b", "1.2.3+",
          "V1.2.3", "vv1.2.3", " 1.2.3", "1.2.x", "-1.2.3", "18446744073709551616.0.0", "1.2.3-ação"})
        EXPECT_FALSE(ler_versao(invalida)) << invalida;

    // Each one ranks below the next.
    const char* ordem[] = {
        "0.9.0",      "0.9.1",        "0.10.0",        "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
        "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",  "1.0.0",         "2.0.0",
        "10.0.0"};
    for (std::size_t i = 0; i + 1 < std::size(ordem); ++i) {
        auto a = *ler_versao(ordem[i]), b = *ler_versao(ordem[i + 1]);
        EXPECT_LT(comparar_versoes(a, b), 0) << ordem[i] << " < " << ordem[i + 1];
        EXPECT_GT(comparar_versoes(b, a), 0) << ordem[i + 1] << " > " << ordem[i];
    }
    // Text order would put these the other way round.
    EXPECT_GT(comparar_versoes(*ler_versao("0.10.0"), *ler_versao("0.9.0")), 0);
    EXPECT_EQ(comparar_versoes(*ler_versao("1.0.0+a"), *ler_versao("v1.0.0+b")), 0);
}

TEST(Versoes, VersaoAssinadaIgualAAnunciada) {
    struct Caso {
        const char* assinada;
        const char* anunciada;
        bool igual;
    };
    const Caso casos[] = {
        {"1.2.3", "1.2.3", true},       {"v1.2.3", "1.2.3", true}, {"1.2.3", "v1.2.3", true},
        {"1.2.3+build", "1.2.3", true}, {"1.2.4", "1.2.3", false}, {"1.2.3-rc.1", "1.2.3", false},
        {"abc", "abc", true},           {"vabc", "abc", true},     {"abc", "1.2.3", false},
        {"", "1.2.3", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mesma_versao(c.assinada, c.anunciada), c.igual) << c.assinada << " ~ " << c.anunciada;
}

TEST(Url, NormalizacaoEPastaDeAtualizacao) {
    struct Caso {
        const char* entrada;
        const char* texto;  // nullptr: refused
    };
    const Caso casos[] = {
        {"https://atualizacoes.exemplo.test/velunor/download/latest.json",
         "https://atualizacoes.exemplo.test/velunor/download/latest.json"},
        {"HTTPS://Atualizacoes.EXEMPLO.test:443/a/./b/../c?x=1#f", "https://atualizacoes.exemplo.test/a/c?x=1#f"},
        {"https://h.test:8443/%2e%2E/a/", "https://h.test:8443/a/"},
        {"https://h.test", "https://h.test/"},
        {"https://h.test\\a\\b", "https://h.test/a/b"},
        {"  https://h.test/a b\t", "https://h.test/a%20b"},
        {"https://0x7f.1/", "https://127.0.0.1/"},
        {"https://[0:0::1]:443/", "https://[::1]/"},
        {"http://h.test:80/", "http://h.test/"},
        {"https://u:p@h.test/", "https://u:p@h.test/"},
        {"https://h.test:65536/", nullptr},
        {"https://h.test:8x/", nullptr},
        {"https:///", nullptr},
        {"https://exa mple.test/", nullptr},
        {"https://ünicode.test/", nullptr},
        {"mailto:a@b.test", nullptr},
        {"/relativo/latest.json", nullptr},
        {"https://256.0.0.1/", nullptr},
    };
    for (const auto& c : casos) {
        auto u = analisar_url(c.entrada);
        if (!c.texto) {
            EXPECT_FALSE(u) << c.entrada;
            continue;
        }
        ASSERT_TRUE(u) << c.entrada;
        EXPECT_EQ(u->texto(), c.texto) << c.entrada;
    }
    auto endpoint = analisar_url("https://atualizacoes.exemplo.test/velunor/download/latest.json?canal=1#x");
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(pasta_da_url(*endpoint).texto(), "https://atualizacoes.exemplo.test/velunor/download/");
}

TEST(Url, RegraDaPasta) {
    const Url pasta = pasta_da_url(*analisar_url("https://atualizacoes.exemplo.test/velunor/download/latest.json"));
    struct Caso {
        const char* endereco;
        bool aceito;
    };
    const Caso casos[] = {
        {"https://atualizacoes.exemplo.test/velunor/download/Velunor_1.0.0_x64-setup.exe", true},
        {"HTTPS://ATUALIZACOES.exemplo.test/velunor/download/a.exe", true},
        {"https://atualizacoes.exemplo.test:443/velunor/download/a.exe", true},
        {"https://atualizacoes.exemplo.test/velunor/download/a.exe?assinatura=1", true},
        {"https://atualizacoes.exemplo.test/velunor/download/sub/a.exe", true},
        {"http://atualizacoes.exemplo.test/velunor/download/a.exe", false},
        {"https://outro.exemplo.test/velunor/download/a.exe", false},
        {"https://atualizacoes.exemplo.test:8443/velunor/download/a.exe", false},
        {"https://atualizacoes.exemplo.test/velunor/downloads/a.exe", false},
        {"https://atualizacoes.exemplo.test/velunor/download-x/a.exe", false},
        {"https://atualizacoes.exemplo.test/velunor/a.exe", false},
        {"https://atualizacoes.exemplo.test/velunor/download/../a.exe", false},
        {"https://atualizacoes.exemplo.test/velunor/download/%2e%2e/a.exe", false},
    };
    for (const auto& c : casos) {
        auto u = analisar_url(c.endereco);
        ASSERT_TRUE(u) << c.endereco;
        EXPECT_EQ(dentro_da_pasta(*u, pasta), c.aceito) << c.endereco;
    }
}

TEST(Manifesto, LeituraDasFormas) {
    const AlvoDeAtualizacao linux_x64{"linux", "x86_64", std::nullopt};
    const AlvoDeAtualizacao windows{"windows", "x86_64", std::string("nsis")};
    struct Caso {
        const char* texto;
        AlvoDeAtualizacao alvo;
        const char* url;  // nullptr: an error
    };
    const Caso casos[] = {
        {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://a/l","signature":"s"}}})", linux_x64,
         "https://a/l"},
        {R"({"version":"v1.0.0","notes":"n","pub_date":"2025-03-07T09:05:02.123+01:00","url":"https://a/u","signature":"s"})",
         linux_x64, "https://a/u"},
        // With the installer kind, the longer key is tried first.
        {R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"https://a/1","signature":"s"},"windows-x86_64-nsis":{"url":"https://a/2","signature":"s"}}})",
         windows, "https://a/2"},
        {R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"https://a/1","signature":"s"}}})", windows,
         "https://a/1"},
        {R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"https://a/1","signature":"s"}}})", linux_x64,
         nullptr},
        {R"({"version":"1.0.0","pub_date":"ontem","url":"https://a/u","signature":"s"})", linux_x64, nullptr},
        {R"({"version":"1.0.0","pub_date":"2025-02-30T00:00:00Z","url":"https://a/u","signature":"s"})", linux_x64,
         nullptr},
        {R"({"version":"um","url":"https://a/u","signature":"s"})", linux_x64, nullptr},
        {R"({"url":"https://a/u","signature":"s"})", linux_x64, nullptr},
        {R"({"version":"1.0.0","url":"https://a/u"})", linux_x64, nullptr},
        // An empty address or signature is no release to download.
        {R"({"version":"1.0.0","url":"","signature":"s"})", linux_x64, nullptr},
        {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://a/l","signature":""}}})", linux_x64,
         nullptr},
        {R"({"version":"1.0.0","platforms":[]})", linux_x64, nullptr},
        {R"({"version":"1.0.0","url":"https://a/u","signature":"s","size":-1})", linux_x64, nullptr},
        {R"([1,2])", linux_x64, nullptr},
        {R"({"version":"1.0.0",)", linux_x64, nullptr},
    };
    for (const auto& c : casos) {
        auto l = ler_manifesto(c.texto, c.alvo);
        if (!c.url) {
            EXPECT_FALSE(l) << c.texto;
            continue;
        }
        ASSERT_TRUE(l) << c.texto << ": " << l.erro();
        EXPECT_EQ(l->url, c.url);
        EXPECT_EQ(l->assinatura, "s");
    }
    auto com_tamanho =
        ler_manifesto(R"({"version":"1.0.0","url":"https://a/u","signature":"s","size":1234})", linux_x64);
    ASSERT_TRUE(com_tamanho);
    EXPECT_EQ(com_tamanho->tamanho, 1234u);
    EXPECT_EQ(ler_manifesto(R"({"version":"1.0.0","platforms":{}})", linux_x64).erro(),
              "o manifesto não tem entrada para este sistema (linux-x86_64)");
}

TEST(Manifesto, DatasRfc3339) {
    for (const char* boa : {"2025-03-07T09:05:02Z", "2024-02-29T23:59:60Z", "2025-03-07t09:05:02z",
                            "2025-03-07 09:05:02-03:00", "2025-03-07T09:05:02.5+14:00"})
        EXPECT_TRUE(data_rfc3339_valida(boa)) << boa;
    for (const char* ruim :
         {"", "2025-03-07", "2025-03-07T09:05:02", "2025-13-01T00:00:00Z", "2023-02-29T00:00:00Z",
          "2025-03-07T24:00:00Z", "2025-03-07T09:05:02.Z", "2025-03-07T09:05:02+0300", "2025-03-07T09:05:02Zx"})
        EXPECT_FALSE(data_rfc3339_valida(ruim)) << ruim;
}

TEST(ConfigDoAtualizador, ChaveEEnderecoValidados) {
    const std::string chave =
        "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQjUwQ0E0NkNBM0NEQTE4RApSV1NOb2MyamJLUU10ZUNvb2o0RWdDQlFj"
        "YlJ4R0xEVHo0bnYyR0xVZGRZbVU4bis1dFVYL21rTA==";
    auto ok = ler_config_atualizador(nucleo::Json{
        {"endpoints", {"https://Atualizacoes.exemplo.test/velunor/download/latest.json"}}, {"pubkey", chave}});
    ASSERT_TRUE(ok) << ok.erro();
    EXPECT_EQ(ok->pasta.texto(), "https://atualizacoes.exemplo.test/velunor/download/");
    const nucleo::Json ruins[] = {
        nucleo::Json{{"endpoints", {"http://a.test/latest.json"}}, {"pubkey", chave}},
        nucleo::Json{{"endpoints", {"latest.json"}}, {"pubkey", chave}},
        nucleo::Json{{"endpoints", nucleo::Json::array()}, {"pubkey", chave}},
        nucleo::Json{{"endpoints", {"https://a.test/latest.json"}}, {"pubkey", "  "}},
        nucleo::Json{{"endpoints", {"https://a.test/latest.json"}}, {"pubkey", 1}},
        nucleo::Json{{"endpoints", {"https://a.test/latest.json"}}},
        nucleo::Json(nullptr),
    };
    for (const auto& r : ruins) EXPECT_FALSE(ler_config_atualizador(r)) << r.dump();
}
