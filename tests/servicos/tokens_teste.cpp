#include <gtest/gtest.h>

#include <mutex>

#include "servicos/apoio.hpp"
#include "servicos/erros.hpp"
#include "servicos/segredos.hpp"
#include "servicos/tokens.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using trelvo::servicos::teste::ContextoDeTeste;
using trelvo::teste::PedidoRecebido;
using trelvo::teste::RespostaTeste;
using trelvo::teste::ServidorHttps;

TEST(Tokens, RegistroLidoComRigor) {
    struct Caso {
        std::string texto;
        std::optional<Tokens> tokens;
    };
    const Caso casos[] = {
        {R"({"acesso":"a","renovacao":"r","expira_em":10,"usuario":"u"})", Tokens{"a", "r", 10, "u"}},
        {R"({"acesso":"a","renovacao":null,"expira_em":0,"usuario":null})", Tokens{"a", std::nullopt, 0, std::nullopt}},
        {R"({"acesso":"a"})", Tokens{"a", std::nullopt, 0, std::nullopt}},
        {R"( {"x":[1,{"y":2}],"usuario":"u","acesso":"a"} )", Tokens{"a", std::nullopt, 0, "u"}},
        {R"({"renovacao":"r"})", std::nullopt},
        {R"({"acesso":7})", std::nullopt},
        {R"({"acesso":null})", std::nullopt},
        {R"({"acesso":"a","renovacao":5})", std::nullopt},
        {R"({"acesso":"a","usuario":12})", std::nullopt},
        {R"({"acesso":"a","expira_em":-1})", std::nullopt},
        {R"({"acesso":"a","expira_em":1.5})", std::nullopt},
        {R"({"acesso":"a","expira_em":"10"})", std::nullopt},
        {R"({"acesso":"a","expira_em":null})", std::nullopt},
        {R"({"acesso":"a","acesso":"b"})", std::nullopt},
        {R"({"acesso":"a","renovacao":"r","renovacao":null})", std::nullopt},
        {R"({"acesso":"a","renovacao":"r)", std::nullopt},
        {R"({"acesso":"a"} x)", std::nullopt},
        {R"({"acesso":"a"}{})", std::nullopt},
        {R"(["a"])", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(tokens_de_json(c.texto), c.tokens) << c.texto;
    const Tokens t{"a\"b", std::nullopt, 99, "7"};
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(t)),
              R"({"acesso":"a\"b","renovacao":null,"expira_em":99,"usuario":"7"})");
    EXPECT_EQ(tokens_de_json(nucleo::json_compacto(nucleo::Json(t))), t);
}

TEST(Tokens, RegistroGuardadoRegravadoByteAByte) {
    // Records as earlier versions stored them in the secret "oauth": read and
    // written back, each is the same text.
    for (const char* guardado : {
             R"({"acesso":"ya29.a0AfB_byC-x9","renovacao":"1//0gLq-Z_w","expira_em":1765891234,"usuario":"1043"})",
             R"({"acesso":"tok","renovacao":null,"expira_em":0,"usuario":null})",
             R"({"acesso":"São \"aspas\" \\ /","renovacao":"r\n","expira_em":18446744073709551615,"usuario":"ação"})",
         }) {
        const auto t = tokens_de_json(guardado);
        ASSERT_TRUE(t.has_value()) << guardado;
        EXPECT_EQ(nucleo::json_compacto(nucleo::Json(*t)), guardado);
    }
}

TEST(Tokens, RespostaDoServidorViraRegistro) {
    const Tokens antes{"velho", "r0", 5, "u0"};
    struct Caso {
        std::string resposta;
        std::optional<Tokens> anterior;
        std::optional<Tokens> tokens;  // none: kSemToken
    };
    const Caso casos[] = {
        {R"({"access_token":"n","refresh_token":"r1","expires_in":3600,"user_id":"u1"})", antes,
         Tokens{"n", "r1", 4600, "u1"}},
        {R"({"access_token":"n"})", antes, Tokens{"n", "r0", 0, "u0"}},
        {R"({"access_token":"n"})", std::nullopt, Tokens{"n", std::nullopt, 0, std::nullopt}},
        {R"({"access_token":"n","refresh_token":"","user_id":123456789012})", antes,
         Tokens{"n", "r0", 0, "123456789012"}},
        {R"({"access_token":"n","expires_in":-5,"user_id":true})", antes, Tokens{"n", "r0", 0, "u0"}},
        {R"({"access_token":"n","expires_in":1.5})", antes, Tokens{"n", "r0", 0, "u0"}},
        {R"({"access_token":"n","expires_in":"60"})", antes, Tokens{"n", "r0", 0, "u0"}},
        {R"({"access_token":""})", antes, std::nullopt},
        {R"({"access_token":5})", antes, std::nullopt},
        {R"([])", antes, std::nullopt},
    };
    for (const auto& c : casos) {
        auto r = tokens_da_resposta(*nucleo::ler_json(c.resposta), c.anterior, 1000);
        if (c.tokens) {
            ASSERT_TRUE(r.ok()) << c.resposta;
            EXPECT_EQ(*r, *c.tokens) << c.resposta;
        } else {
            ASSERT_FALSE(r.ok()) << c.resposta;
            EXPECT_EQ(r.erro(), kSemToken);
        }
    }
}

TEST(Tokens, ClienteProprioOuIntermediario) {
    ContextoDeTeste t;
    auto erro_de = [&](const char* w) {
        auto r = provedor_oauth(t.ctx, w);
        return r ? std::string("ok") : r.erro();
    };
    EXPECT_EQ(erro_de("clima"), kWidgetSemLogin);
    EXPECT_EQ(erro_de("outlook"), kContasIndisponiveis);  // no built-in client: the user's own is needed
    EXPECT_EQ(erro_de("mercado-livre"), kContasIndisponiveis);

    auto gmail = provedor_oauth(t.ctx, "gmail");
    ASSERT_TRUE(gmail);
    EXPECT_FALSE(gmail->proprio);
    EXPECT_EQ(gmail->cliente, "cliente-google");
    EXPECT_EQ(gmail->retorno, "https://ponte.test/functions/v1/oauth/retorno/gmail");

    t.cofre->por("outlook", "cliente", "  meu-id \n");
    t.cofre->por("x", "cliente", "id-x");
    auto outlook = provedor_oauth(t.ctx, "outlook");
    ASSERT_TRUE(outlook);
    EXPECT_TRUE(outlook->proprio);
    EXPECT_EQ(outlook->cliente, "meu-id");
    EXPECT_EQ(outlook->retorno, "http://localhost:47813/");
    auto x = provedor_oauth(t.ctx, "x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->retorno, "http://127.0.0.1:47813/retorno");
    t.cofre->por("x", "cliente", "   ");
    EXPECT_EQ(erro_de("x"), kContasIndisponiveis);

    t.ctx.enderecos.intermediario.clear();  // a build without the relay
    EXPECT_EQ(erro_de("gmail"), kContasIndisponiveis);
}

namespace {

// A token endpoint and relay whose next answer the test sets.
struct Provedor {
    std::mutex m;
    RespostaTeste proxima{200, {}, R"({"access_token":"novo","expires_in":3600})"};
    ServidorHttps servidor{trelvo::servicos::teste::hosts_de_teste(), [this](const PedidoRecebido&) {
                               std::lock_guard lk(m);
                               return proxima;
                           }};
    void responder(int status, std::string corpo) {
        std::lock_guard lk(m);
        proxima = RespostaTeste{status, {{"Content-Type", "application/json"}}, std::move(corpo)};
    }
};

}  // namespace

TEST(Tokens, CarregarERenovar) {
    Provedor p;
    ContextoDeTeste t(&p.servidor);
    const std::uint64_t agora = t.agora();
    const std::string novo_ok = R"({"access_token":"novo","expires_in":3600})";
    struct Caso {
        const char* nome;
        std::optional<Tokens> gravado;
        int status;
        std::string corpo;
        std::string esperado;          // the token, or the error text
        bool renovou;                  // a request was made
        std::optional<Tokens> depois;  // the record afterwards (none: unchanged)
    };
    const Caso casos[] = {
        {"sem validade", Tokens{"a", "r", 0, "u"}, 200, novo_ok, "a", false, {}},
        {"600 s antes", Tokens{"a", "r", agora + 600, "u"}, 200, novo_ok, "a", false, {}},
        {"599 s antes", Tokens{"a", "r", agora + 599, "u"}, 200, novo_ok, "novo", true,
         Tokens{"novo", "r", agora + 3600, "u"}},
        {"sem renovação, vencido",
         Tokens{"a", std::nullopt, agora, "u"},
         200,
         novo_ok,
         std::string(kContaExpirou),
         false,
         {}},
        {"sem renovação, 1 s", Tokens{"a", std::nullopt, agora + 1, "u"}, 200, novo_ok, "a", false, {}},
        {"recusado vence validade",
         Tokens{"a", "r", agora + 100, "u"},
         400,
         "{}",
         std::string(kContaExpirou),
         true,
         {}},
        {"503 com token válido", Tokens{"a", "r", agora + 100, "u"}, 503, "", "a", true, {}},
        {"503 vencido", Tokens{"a", "r", agora, "u"}, 503, "", "o servidor respondeu 503", true, {}},
        {"resposta ilegível, válido", Tokens{"a", "r", agora + 100, "u"}, 200, "{x", "a", true, {}},
        {"resposta ilegível, vencido",
         Tokens{"a", "r", agora, "u"},
         200,
         "{x",
         std::string(kRespostaInvalida),
         true,
         {}},
        {"sem token na resposta",
         Tokens{"a", "r", agora, "u"},
         200,
         R"({"expires_in":5})",
         std::string(kSemToken),
         true,
         {}},
        {"usuário numérico", Tokens{"a", "r", agora, std::nullopt}, 200,
         R"({"access_token":"n2","refresh_token":"r2","user_id":42})", "n2", true, Tokens{"n2", "r2", 0, "42"}},
        {"sem conta", std::nullopt, 200, novo_ok, std::string(kContaNaoConectada), false, {}},
    };
    for (const auto& c : casos) {
        t.cofre->itens.clear();
        if (c.gravado) t.cofre->por("gmail", "oauth", nucleo::json_compacto(nucleo::Json(*c.gravado)));
        p.responder(c.status, c.corpo);
        const auto pedidos_antes = p.servidor.pedidos().size();
        auto r = carregar_token_oauth(t.ctx, "gmail");
        EXPECT_EQ(r ? *r : r.erro(), c.esperado) << c.nome;
        const auto pedidos = p.servidor.pedidos();
        ASSERT_EQ(pedidos.size() - pedidos_antes, c.renovou ? 1u : 0u) << c.nome;
        if (c.renovou) {
            EXPECT_EQ(pedidos.back().host, "ponte.test");
            EXPECT_EQ(pedidos.back().alvo, "/functions/v1/oauth/renovar");
            EXPECT_EQ(pedidos.back().corpo, R"({"provedor":"gmail","refresh_token":"r"})") << c.nome;
        }
        if (c.gravado) {
            auto guardado = tokens_de_json(*t.cofre->valor("gmail", "oauth"));
            EXPECT_EQ(guardado, c.depois ? *c.depois : *c.gravado) << c.nome;  // a failed refresh changes nothing
        }
    }
    // Failures are logged with their error only.
    const std::string log = t.log();
    EXPECT_NE(log.find("gmail: renovação falhou: o servidor respondeu 503"), std::string::npos);
    EXPECT_NE(log.find("gmail: renovação falhou: recusado (400)"), std::string::npos);
    EXPECT_EQ(log.find("\"r\""), std::string::npos);

    // A record without "acesso" or with a key twice is no account.
    t.cofre->por("gmail", "oauth", R"({"renovacao":"r","expira_em":0})");
    EXPECT_EQ(carregar_token_oauth(t.ctx, "gmail").erro(), kContaNaoConectada);
    t.cofre->por("gmail", "oauth", R"({"acesso":"a","acesso":"b"})");
    EXPECT_EQ(carregar_token_oauth(t.ctx, "gmail").erro(), kContaNaoConectada);

    // The new record could not be stored: the store's message.
    t.cofre->por("gmail", "oauth", nucleo::json_compacto(nucleo::Json(Tokens{"a", "r", agora, "u"})));
    p.responder(200, novo_ok);
    t.cofre->erro_gravar = "chaveiro trancado";
    EXPECT_EQ(carregar_token_oauth(t.ctx, "gmail").erro(), "chaveiro trancado");
}

TEST(Tokens, ClienteProprioRenovaNoProvedor) {
    Provedor p;
    ContextoDeTeste t(&p.servidor);
    const std::uint64_t agora = t.agora();
    t.cofre->por("x", "cliente", " id-x ");
    t.cofre->por("x", "oauth", nucleo::json_compacto(nucleo::Json(Tokens{"a", "r/1 &", agora + 10, "u"})));

    p.responder(200, R"({"access_token":"n","expires_in":7200,"refresh_token":"r2"})");
    ASSERT_EQ(*carregar_token_oauth(t.ctx, "x"), "n");
    auto pedido = p.servidor.pedidos().back();
    EXPECT_EQ(pedido.host, "api.x.test");
    EXPECT_EQ(pedido.alvo, "/2/oauth2/token");
    EXPECT_EQ(pedido.cabecalhos["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(pedido.corpo, "grant_type=refresh_token&client_id=id-x&refresh_token=r%2F1%20%26");
    EXPECT_EQ(tokens_de_json(*t.cofre->valor("x", "oauth")), (Tokens{"n", "r2", t.agora() + 7200, "u"}));

    // Refused by the provider: the account must sign in again.
    t.cofre->por("x", "oauth", nucleo::json_compacto(nucleo::Json(Tokens{"a", "r", agora + 10, "u"})));
    p.responder(401, R"({"error":"invalid_grant"})");
    const auto recusado = carregar_token_oauth(t.ctx, "x");
    EXPECT_EQ(recusado.erro(), kContaExpirou);
    EXPECT_EQ(recusado.falha().tipo, nucleo::TipoDeErro::credencial);
    // The own client removed: no way to refresh.
    t.cofre->itens.erase({"x", "cliente"});
    const auto sem_cliente = carregar_token_oauth(t.ctx, "x");
    EXPECT_EQ(sem_cliente.erro(), kContasIndisponiveis);
    EXPECT_EQ(sem_cliente.falha().tipo, nucleo::TipoDeErro::indisponivel);
}
