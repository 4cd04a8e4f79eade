#include "casca/ponte.hpp"
#include "nucleo/thread.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

using namespace trelvo::casca;

TEST(PonteMensagem, LeituraDeCadaTipoEErros) {
    struct Caso {
        const char* texto;
        const char* erro;  // nullptr = ok
    };
    const Caso casos[] = {
        {R"({"id":1,"tipo":"invocar","comando":"ler_config","args":{"a":1}})", nullptr},
        {R"({"id":2,"tipo":"invocar","comando":"x"})", nullptr},
        {R"({"id":3,"tipo":"emitir","evento":"e","payload":[1],"alvo":"main"})", nullptr},
        {R"({"id":4,"tipo":"consultar","nome":"escala"})", nullptr},
        {R"([1,2])", "mensagem da página inválida"},
        {R"({"id":1,"tipo":"invocar",)",
         "mensagem da página inválida: fim do texto inesperado dentro de um objeto na linha 1, coluna 26"},
        {R"({"tipo":"invocar","comando":"x"})", "mensagem da página sem id"},
        {R"({"id":-1,"tipo":"invocar","comando":"x"})", "mensagem da página sem id"},
        {R"({"id":1,"comando":"x"})", "mensagem da página sem tipo"},
        {R"({"id":1,"tipo":"invocar","comando":""})", "comando ausente"},
        {R"({"id":1,"tipo":"invocar","comando":"x","args":[1]})", "argumentos devem ser um objeto"},
        {R"({"id":1,"tipo":"emitir"})", "evento ausente"},
        {R"({"id":1,"tipo":"emitir","evento":"e","alvo":3})", "alvo deve ser um rótulo"},
        {R"({"id":1,"tipo":"consultar"})", "consulta sem nome"},
        {R"({"id":1,"tipo":"apagar"})", "tipo de mensagem desconhecido: apagar"},
    };
    for (const auto& c : casos) {
        auto r = ler_mensagem_ponte(c.texto);
        if (c.erro) {
            ASSERT_FALSE(r.ok()) << c.texto;
            EXPECT_EQ(r.erro(), c.erro) << c.texto;
        } else {
            ASSERT_TRUE(r.ok()) << c.texto << ": " << r.erro();
        }
    }
    auto m = ler_mensagem_ponte(R"({"id":2,"tipo":"invocar","comando":"x"})");
    EXPECT_EQ(m->args, trelvo::nucleo::Json::object());
    auto e = ler_mensagem_ponte(R"({"id":3,"tipo":"emitir","evento":"e","alvo":null})");
    EXPECT_FALSE(e->alvo.has_value());
    EXPECT_TRUE(e->payload.is_null());
    EXPECT_EQ(id_da_mensagem(R"({"id":7,"tipo":"nada"})"), 7.0);
}

// What a hostile page could send: bounded in size and depth before it is
// read, refused with an error its id still answers, and never a crash.
TEST(PonteMensagem, TamanhoEProfundidadeLimitados) {
    auto funda = [](std::size_t n) {
        return R"({"id":9,"tipo":"invocar","comando":"x","args":{"a":)" + std::string(n, '[') + std::string(n, ']') +
               "}}";
    };
    std::string grande = R"({"id":8,"tipo":"invocar","comando":"x","args":{"a":")";
    grande += std::string(kMaiorMensagemDaPonte, 'x') + "\"}}";
    struct Caso {
        std::string texto;
        std::optional<double> id;
        const char* erro;  // the start of the error; nullptr = ok
    } casos[] = {
        {funda(120), 9, nullptr},
        {funda(50'000), 9, "mensagem da página inválida: aninhamento profundo demais"},
        {grande, 8, "mensagem da página grande demais"},
        {R"({"id":3,"tipo":"invocar","comando":"x","comando":"y"})", 3, nullptr},
        {R"({"tipo":"invocar","id":4,"comando":"x"})", std::nullopt, nullptr},  // read, but no id in front
        {R"({"id":1e999,"tipo":"invocar","comando":"x"})", std::nullopt, "mensagem da página inválida"},
        {R"({"id":"5","tipo":"invocar","comando":"x"})", std::nullopt, "mensagem da página sem id"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.substr(0, 60));
        EXPECT_EQ(id_da_mensagem(c.texto), c.id);
        auto r = ler_mensagem_ponte(c.texto);
        if (c.erro) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.erro().rfind(c.erro, 0), 0u) << r.erro();
        } else {
            ASSERT_TRUE(r.ok()) << r.erro();
        }
    }
    EXPECT_EQ(ler_mensagem_ponte(casos[3].texto)->comando, "y");
}

TEST(PonteScripts, RespostasEEventos) {
    using V = RespostaIpc::Valor;
    EXPECT_EQ(script_de_resposta(5, V{V::Tipo::json, trelvo::nucleo::Json{{"a", "é"}}, {}, {}}),
              R"(window.__TRELVO_RESPOSTA__ && window.__TRELVO_RESPOSTA__(5,true,{"a":"\u00e9"},false);)");
    EXPECT_EQ(
        script_de_resposta(6, V{V::Tipo::erro, nullptr, "falhou \"x\"</script>", {}}),
        R"(window.__TRELVO_RESPOSTA__ && window.__TRELVO_RESPOSTA__(6,false,"falhou \"x\"</script>",false,"falha");)");
    // The error's kind follows its text.
    EXPECT_EQ(script_de_resposta(8, V{V::Tipo::erro, nullptr, "sem conexão", {}, trelvo::nucleo::TipoDeErro::rede}),
              R"(window.__TRELVO_RESPOSTA__ && window.__TRELVO_RESPOSTA__(8,false,"sem conex\u00e3o",false,"rede");)");
    EXPECT_EQ(script_de_resposta(7, V{V::Tipo::bytes, nullptr, {}, {1, 2, 3}}),
              R"(window.__TRELVO_RESPOSTA__ && window.__TRELVO_RESPOSTA__(7,true,"AQID",true);)");
    EXPECT_EQ(script_de_evento("config", trelvo::nucleo::Json{{"x", 1}}, std::nullopt),
              R"(window.__TRELVO_EVENTO__ && window.__TRELVO_EVENTO__("config",{"x":1},null);)");
    EXPECT_EQ(script_de_evento("e", nullptr, std::string("main")),
              R"(window.__TRELVO_EVENTO__ && window.__TRELVO_EVENTO__("e",null,"main");)");
    // Line separators and invalid UTF-8 never break the script.
    auto s = json_para_script(trelvo::nucleo::Json(std::string("a\u2028b\xff")));
    EXPECT_EQ(s.find('\xe2'), std::string::npos);
    EXPECT_EQ(s.find('\xff'), std::string::npos);

    auto ponte = script_da_ponte("painel-3", InfoApp{"Velunor", "0.9.0", "x"});
    EXPECT_NE(ponte.find(R"(const ROTULO = "painel-3";)"), std::string::npos);
    EXPECT_NE(ponte.find(R"({"nome":"Velunor","versao":"0.9.0"})"), std::string::npos);
    EXPECT_NE(script_da_ponte("x\"</script>", {}).find(R"("x\"</script>")"), std::string::npos);
}

TEST(PonteOrigem, UrlsRotulosEArquivosSoltos) {
    const std::pair<const char*, bool> urls[] = {
        {"trelvo://app/index.html", true}, {"trelvo://app/assets/a.js", true},
        {"trelvo://app", false},           {"trelvo://app.evil/index.html", false},
        {"trelvo://ap/index.html", false}, {"https://example.com/", false},
        {"file:///etc/passwd", false},     {"about:blank", false},
    };
    for (const auto& [u, ok] : urls) EXPECT_EQ(url_da_origem(u), ok) << u;

    const std::pair<const char*, bool> rotulos[] = {
        {"main", true},    {"config", true}, {"painel-1", true}, {"painel-", true},
        {"painel", false}, {"mainx", false}, {"outra", false},   {"", false},
    };
    for (const auto& [r, ok] : rotulos) EXPECT_EQ(rotulo_com_permissao(r), ok) << r;

    EXPECT_EQ(caminhos_de_lista_de_uris("file:///home/u/a%20b.txt\r\n# comentário\r\n"
                                        "http://x/y\r\nfile://localhost/tmp/c\r\nfile:///bad%2\r\n"
                                        "file:///nul%00x\nfile:///%C3%A9"),
              (std::vector<std::string>{"/home/u/a b.txt", "/tmp/c", "/é"}));
    EXPECT_TRUE(caminhos_de_lista_de_uris("").empty());
}

TEST(RespostaIpcTeste, PrimeiraRespostaVenceESemRespostaAoDestruir) {
    std::vector<RespostaIpc::Valor> entregues;
    std::mutex m;
    auto entrega = [&](RespostaIpc::Valor v) {
        std::lock_guard lk(m);
        entregues.push_back(std::move(v));
    };
    {
        auto r = std::make_shared<RespostaIpc>(entrega);
        trelvo::nucleo::GrupoDeThreads ts;
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(ts.iniciar("ts", "teste", [r, i] {
                if (i % 2) r->ok(i);
                else r->erro("e");
            }));
        ts.parar_e_juntar();
        r->bytes({1});
    }
    ASSERT_EQ(entregues.size(), 1u);
    { RespostaIpc r(entrega); }
    ASSERT_EQ(entregues.size(), 2u);
    EXPECT_EQ(entregues[1].tipo, RespostaIpc::Valor::Tipo::erro);
    EXPECT_EQ(entregues[1].erro, "sem resposta");
    // A throwing delivery never escapes the reply.
    RespostaIpc lanca([](RespostaIpc::Valor) { throw std::runtime_error("x"); });
    EXPECT_NO_THROW(lanca.ok(1));
}

// A page query's answer reaches the page as it came: its value, or its
// failure with the kind the page tells failures apart by.
TEST(RespostaIpcTeste, ConsultaRespondeValorOuFalhaComOTipo) {
    using trelvo::nucleo::TipoDeErro;
    std::optional<RespostaIpc::Valor> entregue;
    const auto responder = [&](trelvo::nucleo::Resultado<trelvo::nucleo::Json> r) {
        entregue.reset();
        RespostaIpc resposta([&](RespostaIpc::Valor v) { entregue = std::move(v); });
        resposta.responder(std::move(r));
    };
    responder(trelvo::nucleo::Json(1.25));
    ASSERT_TRUE(entregue);
    EXPECT_EQ(entregue->tipo, RespostaIpc::Valor::Tipo::json);
    EXPECT_EQ(entregue->json, trelvo::nucleo::Json(1.25));
    for (const auto tipo : {TipoDeErro::indisponivel, TipoDeErro::recurso, TipoDeErro::falha}) {
        responder(trelvo::nucleo::erro("janela fechada", tipo));
        ASSERT_TRUE(entregue);
        EXPECT_EQ(entregue->tipo, RespostaIpc::Valor::Tipo::erro);
        EXPECT_EQ(entregue->erro, "janela fechada");
        EXPECT_EQ(entregue->tipo_do_erro, tipo) << trelvo::nucleo::nome_do_tipo(tipo);
    }
}

TEST(EstadoGerenciadoTeste, AdicionaSeAusenteEBuscaPorTipo) {
    EstadoGerenciado e;
    EXPECT_EQ(e.estado<int>(), nullptr);
    EXPECT_TRUE(e.gerenciar(std::make_shared<int>(1)));
    EXPECT_FALSE(e.gerenciar(std::make_shared<int>(2)));
    EXPECT_TRUE(e.gerenciar(std::make_shared<std::string>("s")));
    EXPECT_EQ(*e.estado<int>(), 1);
    EXPECT_EQ(*e.estado<std::string>(), "s");
}
