#include <gtest/gtest.h>

#include "nucleo/despacho/resposta_gravada.hpp"
#include "servicos/apoio.hpp"
#include "servicos/comandos.hpp"
#include "servicos/erros.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using trelvo::nucleo::teste::RespostaGravada;
using trelvo::servicos::teste::ContextoDeTeste;
using trelvo::teste::PedidoRecebido;
using trelvo::teste::RespostaTeste;
using trelvo::teste::ServidorHttps;

namespace {

struct Comandos : ::testing::Test {
    ServidorHttps servidor{trelvo::servicos::teste::hosts_de_teste(), [](const PedidoRecebido& p) {
                               return RespostaTeste{200, {}, "{\"alvo\":\"" + p.alvo + "\"}"};
                           }};
    ContextoDeTeste t{&servidor};
    std::vector<std::string> abertos;
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 4, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};

    void SetUp() override {
        auto ctx = std::make_shared<ContextoServicos>(t.ctx);
        ctx->abrir_destino = [this](std::string_view u) {
            abertos.emplace_back(u);
            return nucleo::Status::sucesso();
        };
        instalar_comandos(d, ctx);
    }

    RespostaGravada::Item chamar(const std::string& nome, nucleo::Json args) {
        auto r = std::make_shared<RespostaGravada>();
        nucleo::atender_chamada(d,
                                nucleo::ChamadaDespacho{nome, std::move(args), nucleo::JanelaChamadora{"main", 1}, r});
        EXPECT_TRUE(r->esperar());
        return r->unico();
    }
};

}  // namespace

TEST_F(Comandos, SegredosPaginasEWidgetHttp) {
    for (const char* c : {"segredo_definir", "segredo_existe", "segredo_apagar", "abrir_pagina", "widget_http"})
        EXPECT_TRUE(d.instalado(c)) << c;

    auto existe = [&](const char* nome) { return chamar("segredo_existe", {{"widget", "stripe"}, {"nome", nome}}); };
    EXPECT_EQ(existe("chave").valor, false);
    auto def = chamar("segredo_definir", {{"widget", "stripe"}, {"nome", "chave"}, {"valor", "sk"}});
    EXPECT_EQ(def.tipo, "ok");
    EXPECT_TRUE(def.valor.is_null());
    EXPECT_EQ(existe("chave").valor, true);
    EXPECT_EQ(existe("não vale").tipo, "ok");  // an invalid name is just false
    EXPECT_EQ(existe("não vale").valor, false);
    auto ruim = chamar("segredo_definir", {{"widget", "stripe"}, {"nome", "a.b"}, {"valor", "sk"}});
    EXPECT_EQ(ruim.tipo, "erro");
    EXPECT_EQ(ruim.valor, kNomeDeSegredoInvalido);
    EXPECT_TRUE(chamar("segredo_apagar", {{"widget", "stripe"}, {"nome", "chave"}}).valor.is_null());
    EXPECT_EQ(existe("chave").valor, false);

    EXPECT_TRUE(chamar("abrir_pagina", {{"url", "https://github.com/x"}}).valor.is_null());
    EXPECT_EQ(chamar("abrir_pagina", {{"url", "https://evil.test/"}}).valor, kPaginaNaoReconhecida);
    EXPECT_EQ(abertos, std::vector<std::string>{"https://github.com/x"});

    auto r = chamar("widget_http", {{"widget", "clima"},
                                    {"url", "https://api.clima.test/v1?a=1"},
                                    {"urlSegredo", nullptr},
                                    {"validadeSeg", 60},
                                    {"revalidarDesde", nullptr},
                                    {"segredo", nullptr},
                                    {"corpo", nullptr}});
    ASSERT_EQ(r.tipo, "ok") << r.valor;
    EXPECT_EQ(nucleo::json_compacto(r.valor), R"({"corpo":"{\"alvo\":\"/v1?a=1\"}","obtidoEm":)" +
                                                  std::to_string(t.agora()) +
                                                  R"(,"antigo":false,"erro":null,"tipoDoErro":null})");
    EXPECT_EQ(chamar("widget_http", {{"widget", "clima"}, {"validadeSeg", 60}}).valor, kInformeUrlOuSegredo);
    // Arguments the command layer refuses before the engine runs.
    for (const nucleo::Json& validade :
         {nucleo::Json(-1), nucleo::Json(1.5), nucleo::Json("60"), nucleo::Json(nullptr)}) {
        auto e =
            chamar("widget_http", {{"widget", "clima"}, {"url", "https://api.clima.test/"}, {"validadeSeg", validade}});
        EXPECT_EQ(e.tipo, "erro") << validade;
        EXPECT_NE(e.valor.get<std::string>().find("validadeSeg"), std::string::npos) << e.valor;
    }
}

// The sign-in through the dispatcher: the command runs the browser flow on
// the pool and answers the user id; the address-only command always refuses.
TEST_F(Comandos, LoginDeConta) {
    EXPECT_EQ(chamar("oauth_url_login", {{"widget", "gmail"}}).valor, "comando disponível só na depuração");
    auto r = chamar("oauth_conectar", {{"widget", "clima"}});
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, kWidgetSemLogin);
    EXPECT_TRUE(abertos.empty());
}
