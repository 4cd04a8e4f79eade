#include <gtest/gtest.h>

#include "servicos/apoio.hpp"
#include "servicos/registros.hpp"
#include "servicos/widget_http.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using namespace std::chrono_literals;
using trelvo::servicos::teste::ContextoDeTeste;
using trelvo::servicos::teste::kInicio;

TEST(Registros, EsperaDobraAteUmaHora) {
    ContextoDeTeste t;
    const std::uint64_t esperas[] = {60, 120, 240, 480, 960, 1920, 3600, 3600, 3600, 3600, 3600};
    for (std::uint32_t i = 0; i < std::size(esperas); ++i) {
        const std::uint64_t agora = kInicio + i * 10000;
        EXPECT_EQ(registrar_falha("clima", "k", nucleo::erro("falha " + std::to_string(i), nucleo::TipoDeErro::servico),
                                  agora),
                  i + 1);
        auto f = consultar_falha("clima", "k", agora);
        ASSERT_TRUE(f) << i;
        EXPECT_EQ(f->restantes, esperas[i]) << "after failure " << i + 1;
        EXPECT_EQ(f->erro.texto, "falha " + std::to_string(i));
        EXPECT_EQ(f->erro.tipo, nucleo::TipoDeErro::servico);
        // Over exactly at the retry time.
        EXPECT_FALSE(consultar_falha("clima", "k", agora + esperas[i]));
    }
    // Keys and widgets are apart; a success starts over at 60 s.
    EXPECT_FALSE(consultar_falha("clima", "outra", kInicio));
    EXPECT_FALSE(consultar_falha("cripto", "k", kInicio));
    limpar_falhas("clima", "k");
    EXPECT_FALSE(consultar_falha("clima", "k", kInicio));
    EXPECT_EQ(registrar_falha("clima", "k", nucleo::erro("de novo"), kInicio), 1u);
    EXPECT_EQ(consultar_falha("clima", "k", kInicio)->restantes, 60u);
}

TEST(Registros, UmSegundoEntrePedidosAoMesmoHost) {
    ContextoDeTeste t;
    const auto inicio = t.relogio.monotonico();
    esperar_vez_do_host(t.relogio, "api.clima.test");  // first: no wait
    EXPECT_EQ(t.relogio.monotonico() - inicio, 0ms);

    t.avancar(300ms);
    esperar_vez_do_host(t.relogio, "api.clima.test");  // 300 ms later: waits 700 ms
    EXPECT_EQ(t.relogio.monotonico() - inicio, 1000ms);

    esperar_vez_do_host(t.relogio, "outro.test");  // another host: no wait
    EXPECT_EQ(t.relogio.monotonico() - inicio, 1000ms);

    t.avancar(1500ms);
    esperar_vez_do_host(t.relogio, "api.clima.test");  // more than a second: no wait
    EXPECT_EQ(t.relogio.monotonico() - inicio, 2500ms);
    esperar_vez_do_host(t.relogio, "api.clima.test");  // right after: a whole second
    EXPECT_EQ(t.relogio.monotonico() - inicio, 3500ms);
}

TEST(Registros, DataHttp) {
    struct Caso {
        std::string valor;
        std::optional<std::uint64_t> segundos;
    };
    const Caso casos[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sun, 06 NOV 1994 08:49:37 GMT", 784111777},
        {"Sun,   06\tNov 1994 08:49:37 PST", 784111777},  // zone ignored
        {"Sun, 06 Nov 1994 08:49:37:12 GMT", 784111777},  // extra time pieces ignored
        {"06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49 GMT", std::nullopt},
        {"Sun, 06 Nov 1994", std::nullopt},
        {"Sun, 06 Novembro 1994 08:49:37 GMT", std::nullopt},
        {"Sun, seis Nov 1994 08:49:37 GMT", std::nullopt},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Wed, 31 Dec 1969 23:59:59 GMT", std::nullopt},
        {"Thu, 00 Jan 1970 24:00:00 GMT", 0},  // day 0 carries over
        {"Thu, +01 Jan 1970 00:00:+05 GMT", 5},
        {"Sun, 06 Nov 1994 08:49:37 GMT, Mon, 07 Nov 1994 00:00:00 GMT", 784111777},
        {"x, 1 Jan 99999999999999999999 0:0:0", std::nullopt},
        {"x, 1 Jan 900000000000000 0:0:0", std::nullopt},  // past what 64 bits hold
        {"x, 9223372036854775807 Jan 2000 0:0:0", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(ler_data_http(c.valor), c.segundos) << c.valor;
}

TEST(Registros, RegraDaValidade) {
    const std::uint64_t agora = kInicio;
    struct Caso {
        std::uint64_t validade;
        std::optional<std::uint64_t> expira;
        std::uint64_t vida;
    };
    const Caso casos[] = {
        {1800, std::nullopt, 1800},
        {1800, agora + 3 * 3600, 3 * 3600},   // a server may lengthen it
        {1800, agora + 10 * 3600, 6 * 3600},  // up to six hours
        {1800, agora - 100, 1800},            // never shorten it
        {1800, agora + 60, 1800},
        {30000, agora + 3 * 3600, 30000},
    };
    for (const auto& c : casos) EXPECT_EQ(expira_em(agora, c.validade, c.expira) - agora, c.vida);
    EXPECT_EQ(expira_em(agora, UINT64_MAX, std::nullopt), UINT64_MAX);  // saturates instead of wrapping
}
