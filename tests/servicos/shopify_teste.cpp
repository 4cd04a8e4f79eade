#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "ferramentas/numeros_em_portugues.hpp"
#include "nucleo/cache.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "servicos/apoio.hpp"
#include "servicos/comandos.hpp"
#include "servicos/erros.hpp"
#include "servicos/segredos.hpp"
#include "servicos/shopify.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using namespace std::chrono_literals;
using trelvo::servicos::teste::ContextoDeTeste;
using trelvo::teste::PedidoRecebido;
using trelvo::teste::RespostaTeste;
using trelvo::teste::ServidorHttps;

namespace {

constexpr const char* kHostLoja = "minha-loja.lojas.test";
constexpr const char* kCaminhoToken = "/admin/oauth/access_token";
constexpr const char* kCaminhoGraphql = "/admin/api/2026-07/graphql.json";

const char* const kPedidos = R"({"data":{"orders":{"nodes":[
  {"createdAt":"2026-12-14T10:00:00Z","totalPriceSet":{"shopMoney":{"amount":"12.50","currencyCode":"BRL"}}},
  {"createdAt":"2026-12-13T09:00:00Z","totalPriceSet":{"shopMoney":{"amount":"7.00"}}},
  {"createdAt":"2026-12-12T08:00:00Z","totalPriceSet":{"shopMoney":{"amount":"abc","currencyCode":"BRL"}}},
  {"createdAt":"2026-12-11T07:00:00Z","totalPriceSet":{"shopMoney":{"amount":"3","currencyCode":"USD"}}}
]}}})";

// A fake shop: the grant answers a numbered token, the GraphQL endpoint the
// orders above; a test may replace either answer.
struct Loja : ::testing::Test {
    std::mutex m;
    int tokens_emitidos = 0;
    std::function<RespostaTeste(const PedidoRecebido&)> token = [this](const PedidoRecebido&) {
        std::lock_guard lk(m);
        return RespostaTeste{
            200, {}, R"({"access_token":"tok-)" + std::to_string(++tokens_emitidos) + R"(","scope":"read_orders"})"};
    };
    std::function<RespostaTeste(const PedidoRecebido&)> graphql = [](const PedidoRecebido&) {
        return RespostaTeste{200, {}, kPedidos};
    };
    ServidorHttps servidor{{kHostLoja, "outra.lojas.test", "fora.test"}, [this](const PedidoRecebido& p) {
                               std::function<RespostaTeste(const PedidoRecebido&)> f;
                               {
                                   std::lock_guard lk(m);
                                   if (p.host.rfind("fora.test", 0) == 0) return RespostaTeste{200, {}, "{}"};
                                   f = p.alvo == kCaminhoToken ? token : graphql;
                               }
                               return f(p);
                           }};
    ContextoDeTeste t{&servidor};

    void SetUp() override {
        t.ctx.enderecos.dominio_shopify = "lojas.test";
        trava_tokens_de_loja().travar()->clear();
        ASSERT_TRUE(gravar_segredo(*t.cofre, "shopify", "chave", "segredo & não=claro"));
    }
    void responder_token(std::function<RespostaTeste(const PedidoRecebido&)> f) {
        std::lock_guard lk(m);
        token = std::move(f);
    }
    void responder_graphql(std::function<RespostaTeste(const PedidoRecebido&)> f) {
        std::lock_guard lk(m);
        graphql = std::move(f);
    }
    void responder_graphql(int status, std::string corpo) {
        responder_graphql([=](const PedidoRecebido&) { return RespostaTeste{status, {}, corpo}; });
    }

    nucleo::Resultado<std::vector<PedidoShopify>> buscar(std::string_view loja = " Minha-Loja ",
                                                         std::string_view cliente = "cliente-1") {
        return buscar_pedidos_shopify(t.ctx, loja, cliente, "2026-11-15");
    }
    std::vector<std::string> caminhos() const {
        std::vector<std::string> r;
        for (const auto& p : servidor.pedidos()) r.push_back(p.alvo);
        return r;
    }
};

std::string erro_de(const nucleo::Resultado<std::vector<PedidoShopify>>& r) { return r ? "(pedidos)" : r.erro(); }

}  // namespace

TEST(ShopifyNomes, LojaEDataSaoValidadasAntesDeQualquerPedido) {
    const std::string sessenta(60, 'a');
    const struct {
        std::string loja;
        std::optional<std::string> esperado;
    } lojas[] = {
        {" Minha-Loja.myshopify.com.myshopify.com ", "minha-loja"},
        {"\u00a0loja1\u3000", "loja1"},
        {"MINHA-LOJA.MyShopify.COM", "minha-loja"},
        {sessenta, sessenta},
        {sessenta + "a", std::nullopt},
        {".myshopify.com", std::nullopt},
        {"   ", std::nullopt},
        {"minha_loja", std::nullopt},
        {"minha.loja.myshopify.com", std::nullopt},
        {"lojá", std::nullopt},
        {"evil.test/x?", std::nullopt},
        {"loja@evil.test", std::nullopt},
        {"loja:8443", std::nullopt},
    };
    for (const auto& c : lojas) EXPECT_EQ(normalizar_loja(c.loja, "myshopify.com"), c.esperado) << c.loja;

    for (const char* d : {"2026-01-15", "2026-1-015", "----------"}) EXPECT_TRUE(desde_valido(d)) << d;
    for (const char* d : {"2026/01/15", "2026-01-1", "2026-01-155", "2026-01-1\"", ""})
        EXPECT_FALSE(desde_valido(d)) << d;
}

// The grant and the read, with what each request carries and where it goes.
TEST_F(Loja, ConcessaoDeClienteELeituraDosPedidos) {
    auto r = buscar(" Minha-Loja.lojas.test.lojas.test ");
    ASSERT_TRUE(r) << r.erro();
    // The node without a currency and the one with an unreadable amount are dropped.
    const std::vector<PedidoShopify> esperado = {{"2026-12-14T10:00:00Z", 12.5, "BRL"},
                                                 {"2026-12-11T07:00:00Z", 3, "USD"}};
    EXPECT_EQ(*r, esperado);
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(*r)),
              R"([{"quando":"2026-12-14T10:00:00Z","valor":12.5,"moeda":"BRL"},)"
              R"({"quando":"2026-12-11T07:00:00Z","valor":3.0,"moeda":"USD"}])");

    const auto pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    const auto& concessao = pedidos[0];
    EXPECT_EQ(concessao.metodo, "POST");
    EXPECT_EQ(concessao.host, kHostLoja);
    EXPECT_EQ(concessao.alvo, kCaminhoToken);
    EXPECT_EQ(concessao.cabecalhos.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(concessao.cabecalhos.at("accept"), "application/json");
    EXPECT_EQ(concessao.corpo,
              "grant_type=client_credentials&client_id=cliente-1&client_secret=segredo%20%26%20n%C3%A3o%3Dclaro");

    const auto& leitura = pedidos[1];
    EXPECT_EQ(leitura.host, kHostLoja);
    EXPECT_EQ(leitura.alvo, kCaminhoGraphql);
    EXPECT_EQ(leitura.cabecalhos.at("x-shopify-access-token"), "tok-1");
    EXPECT_EQ(leitura.cabecalhos.at("content-type"), "application/json");
    EXPECT_EQ(nucleo::Json::parse(leitura.corpo).at("query"),
              "{ orders(first: 250, sortKey: CREATED_AT, reverse: true, query: \"created_at:>=2026-11-15 "
              "financial_status:paid\") { nodes { createdAt totalPriceSet { shopMoney { amount currencyCode } } } } }");
}

TEST(PedidoShopify, ValorLidoComPontoDecimalEmQualquerLocale) {
    // A Portuguese desktop reads numbers with a decimal comma; the store's
    // amounts keep their point whatever the locale.
    trelvo::teste::NumerosEmPortugues pt;
    ASSERT_TRUE(pt.ativo()) << "pt_BR.UTF-8 is missing (scripts/instalar generates it)";
    const auto no = [](const std::string& valor) {
        return nucleo::Json{{"createdAt", "2026-12-14T10:00:00Z"},
                            {"totalPriceSet", {{"shopMoney", {{"amount", valor}, {"currencyCode", "BRL"}}}}}};
    };
    const struct {
        const char* valor;
        std::optional<double> esperado;
    } casos[] = {{"12.50", 12.5},         {"3", 3.0},         {"0.01", 0.01},       {"1e3", 1000.0},
                 {"12,50", std::nullopt}, {"", std::nullopt}, {" 1", std::nullopt}, {"inf", std::nullopt},
                 {"nan", std::nullopt}};
    for (const auto& c : casos) {
        const auto p = pedido_shopify(no(c.valor));
        if (!c.esperado) {
            EXPECT_FALSE(p) << c.valor;
            continue;
        }
        ASSERT_TRUE(p) << c.valor;
        EXPECT_EQ(p->valor, *c.esperado) << c.valor;
    }
}

TEST_F(Loja, TokenReusadoPorVinteETresHorasPorLojaECliente) {
    ASSERT_TRUE(buscar());
    // Within the age limit the secret isn't even read: removing it changes nothing.
    ASSERT_TRUE(apagar_segredo(*t.cofre, "shopify", "chave"));
    const int leituras = t.cofre->leituras;
    t.avancar(82799s);
    ASSERT_TRUE(buscar("minha-loja")) << "o token guardado serve";
    EXPECT_EQ(t.cofre->leituras, leituras);
    EXPECT_EQ(caminhos(), (std::vector<std::string>{kCaminhoToken, kCaminhoGraphql, kCaminhoGraphql}));

    t.avancar(1s);
    EXPECT_EQ(erro_de(buscar()), kContaNaoConectada);

    ASSERT_TRUE(gravar_segredo(*t.cofre, "shopify", "chave", "s2"));
    ASSERT_TRUE(buscar());
    ASSERT_TRUE(buscar(" minha-loja", "cliente-2"));  // another client keeps a token of its own
    ASSERT_TRUE(buscar(" minha-loja", "cliente-1"));
    EXPECT_EQ(tokens_emitidos, 3);
    EXPECT_EQ(servidor.pedidos().back().cabecalhos.at("x-shopify-access-token"), "tok-2");

    // A new secret through the page's command empties the table.
    ASSERT_TRUE(executar_segredo_definir(*t.cofre, "shopify", "chave", "s3"));
    ASSERT_TRUE(buscar());
    EXPECT_EQ(tokens_emitidos, 4);
}

TEST_F(Loja, FalhasDaConcessao) {
    const struct {
        RespostaTeste resposta;
        std::string erro;
    } casos[] = {
        {{401, {}, R"({"error":"invalid_client"})"}, "a Shopify respondeu 401"},
        {{200, {}, R"({"token":"x"})"}, std::string(kShopifySemToken)},
        {{200, {}, R"({"access_token":7})"}, std::string(kShopifySemToken)},
        {{200, {}, "<html>"}, std::string(kRespostaInvalidaShopify)},
        {{200, {}, "\"\xff\""}, std::string(kRespostaInvalidaShopify)},
        {{200, {}, std::string(kLimiteRespostaShopify + 1, ' ')}, std::string(kRespostaInvalidaShopify)},
        // A redirect off the shop's host would carry the secret elsewhere.
        {{307, {{"Location", "https://fora.test/admin/oauth/access_token"}}, ""},
         std::string(kRespostaInvalidaShopify)},
    };
    for (const auto& c : casos) {
        responder_token([&](const PedidoRecebido&) { return c.resposta; });
        EXPECT_EQ(erro_de(buscar()), c.erro) << c.resposta.corpo.substr(0, 40);
        EXPECT_TRUE(trava_tokens_de_loja().travar()->empty()) << "nada guardado";
    }
    for (const auto& p : servidor.pedidos()) {
        EXPECT_NE(p.host.rfind("fora.test", 0), 0u) << "o segredo saiu da loja";
        EXPECT_EQ(p.alvo, kCaminhoToken) << "sem token, a leitura não é feita";
    }
}

TEST_F(Loja, FalhasDaLeituraGuardamOToken) {
    const struct {
        int status;
        std::string corpo;
        std::string erro;
    } casos[] = {
        {200, R"({"errors":[{"message":"x","extensions":{"code":"THROTTLED"}}]})", "a Shopify respondeu 429"},
        {200, R"({"errors":[{"extensions":{"code":"INTERNAL_SERVER_ERROR"}}],"data":null})", "a Shopify respondeu 500"},
        {200, R"({"errors":[{"extensions":{"code":"ACCESS_DENIED"}}]})", "a Shopify respondeu 403"},
        {200, R"({"errors":[{"extensions":{"code":"BAD"}}]})", std::string(kRespostaInvalidaShopify)},
        {200, R"({"errors":[{"message":"sem código"}]})", std::string(kRespostaInvalidaShopify)},
        {402, "{}", "a Shopify respondeu 402"},
        {200, "não é json", std::string(kRespostaInvalidaShopify)},
    };
    for (const auto& c : casos) {
        responder_graphql(c.status, c.corpo);
        EXPECT_EQ(erro_de(buscar()), c.erro) << c.corpo;
    }
    EXPECT_EQ(tokens_emitidos, 1);

    for (const char* vazio : {R"({"data":{"orders":{"nodes":null}}})", R"({"data":{}})", R"({"errors":[]})", "[]"}) {
        responder_graphql(200, vazio);
        auto r = buscar();
        ASSERT_TRUE(r) << vazio << ": " << r.erro();
        EXPECT_TRUE(r->empty()) << vazio;
    }
}

TEST_F(Loja, EntradaRecusadaSemRedeESemConexao) {
    for (const char* loja : {"", "fora.test/", "minha-loja.fora.test", "a b"})
        EXPECT_EQ(erro_de(buscar(loja)), kLojaInvalida) << loja;
    EXPECT_EQ(erro_de(buscar_pedidos_shopify(t.ctx, "minha-loja", "c", "2026/11/15")), kDataInvalida);
    EXPECT_TRUE(servidor.pedidos().empty());
    EXPECT_EQ(t.cofre->leituras, 0);

    // A shop that nobody answers for.
    std::vector<std::string> destino;
    {
        ServidorHttps fechado({kHostLoja}, [](const PedidoRecebido&) { return RespostaTeste{}; });
        destino = fechado.conectar_a();
    }
    nucleo::ConfigAgenteHttp c = nucleo::config_agente_padrao();
    c.proxy = "";
    c.teste = nucleo::OpcoesTesteHttp{destino, servidor.ca_pem()};
    auto agente = nucleo::criar_agente_curl(c);
    t.ctx.agente = agente.get();
    EXPECT_EQ(erro_de(buscar()), kSemConexao);
}

// Through the dispatcher: the command runs on the pool and answers the array.
TEST_F(Loja, ComandoResponde) {
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 4, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    instalar_comandos(d, std::make_shared<ContextoServicos>(t.ctx));
    auto chamar = [&](nucleo::Json args) {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(
            d, nucleo::ChamadaDespacho{"shopify_pedidos", std::move(args), nucleo::JanelaChamadora{"main", 1}, r});
        EXPECT_TRUE(r->esperar());
        return r->unico();
    };
    auto ok = chamar({{"loja", "minha-loja"}, {"cliente", "c"}, {"desde", "2026-11-15"}});
    ASSERT_EQ(ok.tipo, "ok") << ok.valor;
    ASSERT_TRUE(ok.valor.is_array());
    EXPECT_EQ(ok.valor.size(), 2u);
    EXPECT_EQ(ok.valor[0]["valor"], 12.5);
    auto ruim = chamar({{"loja", "x.y"}, {"cliente", "c"}, {"desde", "2026-11-15"}});
    EXPECT_EQ(ruim.tipo, "erro");
    EXPECT_EQ(ruim.valor, kLojaInvalida);
    // The page tells a shop that isn't there by the kind, never by these words.
    EXPECT_EQ(ruim.tipo_do_erro, nucleo::TipoDeErro::recurso);
}
