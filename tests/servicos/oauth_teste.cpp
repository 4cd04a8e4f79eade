// Account sign-in: PKCE and the state check, the loopback listener and its
// answers, the code exchange at the provider or through the relay, and the
// whole flow driven by a scripted browser against loopback HTTPS fakes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/escuta_local.hpp"
#include "plataforma/falsos/escutas_falsas.hpp"
#include "servicos/apoio.hpp"
#include "servicos/erros.hpp"
#include "servicos/navegador_falso.hpp"
#include "servicos/oauth.hpp"
#include "servicos/segredos.hpp"
#include "servicos/tokens.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using trelvo::servicos::teste::ContextoDeTeste;
using trelvo::servicos::teste::da_url;
using trelvo::servicos::teste::get;
using trelvo::servicos::teste::NavegadorFalso;
using trelvo::teste::PedidoRecebido;
using trelvo::teste::RespostaTeste;
using trelvo::teste::ServidorHttps;

namespace {

const std::string kAcessoNegadoX =
    "O acesso foi negado. Para conectar, inicie o login de novo pelo Velunor e autorize o acesso no navegador.";
const std::string kCadastroRecusadoMicrosoft =
    "A Microsoft recusou o cadastro. No Entra, confira a ID do aplicativo (cliente), os tipos de conta com suporte e o "
    "retorno http://localhost.";
const std::string kCadastroRecusadoX =
    "O X recusou o cadastro. Confira o Client ID de OAuth 2.0, o tipo Native App e o retorno exato "
    "http://127.0.0.1:47813/retorno no Developer Console.";

// The relay and the providers' token endpoints: each answer is set by the
// test, every request is kept.
struct Provedores {
    std::mutex m;
    RespostaTeste proxima{200,
                          {{"Content-Type", "application/json"}},
                          R"({"access_token":"at-1","refresh_token":"rt-1","expires_in":3600})"};
    ServidorHttps servidor{trelvo::servicos::teste::hosts_de_teste(), [this](const PedidoRecebido&) {
                               std::lock_guard lk(m);
                               return proxima;
                           }};
    void responder(int status, std::string corpo) {
        std::lock_guard lk(m);
        proxima = RespostaTeste{status, {{"Content-Type", "application/json"}}, std::move(corpo)};
    }
};

// A context whose sign-in listens on a free port and waits at most prazo.
struct Login {
    Provedores p;
    ContextoDeTeste t{&p.servidor};
    std::vector<std::pair<std::string, nucleo::Json>> eventos;
    explicit Login(std::chrono::milliseconds prazo = std::chrono::seconds(20)) {
        t.ctx.porta_login = trelvo::servicos::teste::porta_livre();
        t.ctx.prazo_login = prazo;
        t.ctx.emitir = [this](std::string_view e, nucleo::Json j) {
            eventos.emplace_back(std::string(e), std::move(j));
        };
    }
    std::uint16_t porta() const { return t.ctx.porta_login; }
};

// A sign-in whose listeners a test scripts; the opener is where the
// browser's part is played.
struct LoginFalso : Login {
    plataforma::EscutasFalsas escutas;
    std::function<void(const std::string& url)> ao_abrir = [](const std::string&) {};
    LoginFalso() {
        t.ctx.escutas = &escutas;
        t.ctx.abrir_destino = [this](std::string_view url) {
            ao_abrir(std::string(url));
            return nucleo::Status::sucesso();
        };
    }
};

std::string corpo_da_pagina(const std::string& resposta) {
    auto p = resposta.find("<p>");
    auto f = resposta.find("</p>");
    return p == std::string::npos || f == std::string::npos ? "" : resposta.substr(p + 3, f - p - 3);
}

std::string status_da_pagina(const std::string& resposta) { return resposta.substr(0, resposta.find("\r\n")); }

std::string retorno(const std::string& url, const std::string& resto, const std::string& caminho = "/retorno") {
    return get(caminho + "?state=" + da_url(url, "state") + resto);
}

}  // namespace

TEST(Oauth, PkceEEstadoAleatorios) {
    // base64url(SHA-256(verifier)) without padding, computed with another implementation.
    EXPECT_EQ(*desafio_pkce("dBjftJeZ4CVP-mJ92IZpfYgdq-AhXAnPQTuaQ5tFhPk"),
              "FthLNT_VU-GerFTkmOigTD4FcOYw0r80oYyGuy2iJjA");
    auto a = base64url_aleatorio(32), b = base64url_aleatorio(32), s = base64url_aleatorio(16);
    ASSERT_TRUE(a && b && s);
    EXPECT_EQ(a->size(), 43u);
    EXPECT_EQ(s->size(), 22u);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);

    ClienteOauth c{
        "id 1", "http://127.0.0.1:47813/retorno", {"x", "", "https://x.test/auth?response_type=code", {}}, true};
    EXPECT_EQ(
        url_de_autorizacao(c, "st", "ch"),
        "https://x.test/auth?response_type=code&client_id=id%201&redirect_uri=http%3A%2F%2F127.0.0.1%3A47813%2Fretorno"
        "&state=st&code_challenge=ch&code_challenge_method=S256");
}

TEST(Oauth, ParametroDaConsulta) {
    struct Caso {
        std::string consulta, nome;
        std::optional<std::string> valor;
    };
    const Caso casos[] = {
        {"a=1&state=xyz&code=c", "state", "xyz"},
        {"state=1&state=2", "state", "1"},
        {"flag&state=s", "state", "s"},
        {"State=s", "state", std::nullopt},
        {"st%61te=s", "state", std::nullopt},  // names are compared undecoded
        {"e=a+b%20c%2b", "e", "a b c+"},
        {"e=100%&f=%zz%4", "e", "100%"},
        {"e=%4", "e", "%4"},
        {"e=%c3%a7%C3%A7", "e", "çç"},
        {"e=%ff", "e", "\xEF\xBF\xBD"},
        {"e=", "e", ""},
        {"", "e", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(parametro_da_consulta(c.consulta, c.nome), c.valor) << c.consulta;
}

TEST(Oauth, CategoriasDeRecusa) {
    struct Caso {
        std::string widget, erro;
        std::optional<std::string> descricao;
        std::vector<std::int64_t> codigos;
        int categoria;
    };
    const Caso casos[] = {
        {"outlook", "invalid_request", "AADSTS50011: The redirect URI ...", {}, 0},
        {"outlook", "invalid_request", "XAADSTS50011 trace", {}, 4},  // not a whole run
        {"outlook", "invalid_client", std::nullopt, {90094}, 2},
        {"outlook", "AADSTS65001", std::nullopt, {}, 1},
        {"outlook", "invalid_grant", "AADSTS65001 and AADSTS50011", {}, 0},  // 50011 is looked for first
        {"x", "invalid_request", "AADSTS50011:", {}, 4},                     // Microsoft codes only for outlook
        {"outlook", "consent_required", std::nullopt, {}, 1},
        {"x", "consent_required", std::nullopt, {}, 8},
        {"x", "access_denied", std::nullopt, {}, 3},
        {"x", "invalid_scope", std::nullopt, {}, 5},
        {"x", "invalid_grant", std::nullopt, {}, 6},
        {"x", "server_error", std::nullopt, {}, 7},
        {"x", "temporarily_unavailable", std::nullopt, {}, 7},
        {"x", "unsupported_response_type", std::nullopt, {}, 4},
        {"x", "whatever", std::nullopt, {}, 8},
    };
    for (const auto& c : casos)
        EXPECT_EQ(classificar_erro_oauth(c.widget, c.erro, c.descricao, c.codigos), c.categoria)
            << c.widget << " " << c.erro;
    EXPECT_EQ(texto_erro_oauth(4, "x", "pt-BR"), kCadastroRecusadoX);
    EXPECT_EQ(texto_erro_oauth(4, "outlook", "pt-BR"), kCadastroRecusadoMicrosoft);
    EXPECT_EQ(texto_erro_oauth(3, "gmail", "en"),
              "Access was denied. To connect, start a new sign-in from Velunor and authorize access in the browser.");
    EXPECT_EQ(idioma_do_login("en"), "en");
    EXPECT_EQ(idioma_do_login("en-US"), "pt-BR");
    EXPECT_EQ(idioma_do_login(std::nullopt), "pt-BR");
}

TEST(Oauth, PaginaDeRespostaEscapaOTexto) {
    const std::string r = pagina_de_resposta("200 OK", "en", "<script>alert('x')</script> & \"ok\"");
    const std::string corpo = r.substr(r.find("\r\n\r\n") + 4);
    EXPECT_EQ(
        r.substr(0, r.find("\r\n\r\n") + 4),
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(corpo.size()) +
            "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(corpo,
              "<!DOCTYPE html><html lang=\"en\"><meta charset=\"utf-8\"><title>Velunor</title>"
              "<body style=\"font-family:Segoe UI,sans-serif;margin:3em\"><h2>Velunor</h2>"
              "<p>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;ok&quot;</p></body></html>");
}

TEST(OauthFluxo, ClienteEmbutidoTrocaPeloIntermediarioDepoisDosPedidosAlheios) {
    Login l;
    NavegadorFalso nav(l.porta(), [](const std::string& url) {
        return std::vector<std::string>{
            get("/favicon.ico"),
            "POST /retorno?state=" + da_url(url, "state") + "&code=c HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
            get("/retorno"),
            get("/retorno?state=errado&code=c"),
            get("/retorno?code=c"),
            get("/outro?state=" + da_url(url, "state") + "&code=c"),
            retorno(url, ""),  // ours, but neither code nor error
            retorno(url, "&code=codigo+1&scope=x"),
            retorno(url, "&code=de-novo"),  // a second return finds the listener closed
        };
    });
    l.t.ctx.abrir_destino = nav.abridor();
    l.p.responder(200, R"({"access_token":"at-1","refresh_token":"rt-1","expires_in":3600,"user_id":42})");

    auto r = executar_oauth_conectar(l.t.ctx, "gmail", "pt-BR");
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(*r, nucleo::Json("42"));
    const auto respostas = nav.respostas();
    ASSERT_EQ(respostas.size(), 9u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(status_da_pagina(respostas[i]), "HTTP/1.1 404 Not Found") << i;
        EXPECT_EQ(corpo_da_pagina(respostas[i]), "Página não encontrada.") << i;
    }
    EXPECT_EQ(status_da_pagina(respostas[7]), "HTTP/1.1 200 OK");
    EXPECT_EQ(corpo_da_pagina(respostas[7]), "Conta conectada. Pode fechar esta aba e voltar para o Velunor.");
    EXPECT_EQ(respostas[8], "recusada");

    // The authorize address carries the built-in client, the relay's return
    // and an S256 challenge of the verifier that only the exchange sees.
    const std::string url = nav.url();
    EXPECT_EQ(url.rfind("https://contas.google.test/o/oauth2/v2/auth?response_type=code&client_id=cliente-google"
                        "&redirect_uri=https%3A%2F%2Fponte.test%2Ffunctions%2Fv1%2Foauth%2Fretorno%2Fgmail&state=",
                        0),
              0u)
        << url;
    EXPECT_EQ(da_url(url, "code_challenge_method"), "S256");
    auto pedidos = l.p.servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].host, "ponte.test");
    EXPECT_EQ(pedidos[0].alvo, "/functions/v1/oauth/token");
    auto corpo = nucleo::Json::parse(pedidos[0].corpo);
    EXPECT_EQ(corpo["provedor"], "gmail");
    EXPECT_EQ(corpo["code"], "codigo 1");
    EXPECT_EQ(*desafio_pkce(corpo["code_verifier"].get<std::string>()), da_url(url, "code_challenge"));
    EXPECT_EQ(corpo["code_verifier"].get<std::string>().size(), 43u);

    EXPECT_EQ(l.t.cofre->ler("gmail", "oauth"), R"({"acesso":"at-1","renovacao":"rt-1","expira_em":)" +
                                                    std::to_string(l.t.agora() + 3600) + R"(,"usuario":"42"})");
    ASSERT_EQ(l.eventos.size(), 1u);
    EXPECT_EQ(l.eventos[0].first, "conta-conectada");
    EXPECT_EQ(l.eventos[0].second, nucleo::Json("gmail"));
    const std::string log = l.t.log();
    EXPECT_NE(log.find("gmail: login aberto no navegador"), std::string::npos);
    EXPECT_NE(log.find("gmail: conta conectada"), std::string::npos);
    EXPECT_EQ(log.find("codigo"), std::string::npos);  // nothing of the exchange is logged
    EXPECT_EQ(log.find("at-1"), std::string::npos);
}

TEST(OauthFluxo, RecusaDoProvedor) {
    struct Caso {
        std::string widget, idioma, pagina, rejeicao;
    };
    const Caso casos[] = {
        {"x", "pt-BR", kAcessoNegadoX, kAcessoNegadoX},
        {"gmail", "en-US", "A conexão não foi autorizada. Pode fechar esta aba.", "a conexão não foi autorizada"},
        {"gmail", "en", "Access was denied. You can close this tab.", "a conexão não foi autorizada"},
    };
    for (const auto& c : casos) {
        Login l;
        l.t.cofre->por("x", "cliente", "meu-cliente");
        NavegadorFalso nav(l.porta(), [](const std::string& url) {
            // The provider's description never reaches the page.
            return std::vector<std::string>{retorno(url, "&error=access_denied&error_description=%3Cb%3Eoi%3C%2Fb%3E")};
        });
        l.t.ctx.abrir_destino = nav.abridor();
        auto r = executar_oauth_conectar(l.t.ctx, c.widget, c.idioma);
        ASSERT_FALSE(r) << c.widget;
        EXPECT_EQ(r.erro(), c.rejeicao);
        // The provider's refusal, worded for the user, is its own kind: the page shows it as it is.
        EXPECT_EQ(r.falha().tipo == nucleo::TipoDeErro::provedor, c.rejeicao == c.pagina) << c.widget;
        auto respostas = nav.respostas();
        ASSERT_EQ(respostas.size(), 1u);
        EXPECT_EQ(status_da_pagina(respostas[0]), "HTTP/1.1 200 OK");
        EXPECT_EQ(corpo_da_pagina(respostas[0]), c.pagina);
        EXPECT_EQ(respostas[0].find("<b>"), std::string::npos);
        EXPECT_EQ(respostas[0].find("&lt;b"), std::string::npos);
        EXPECT_TRUE(l.p.servidor.pedidos().empty());
        EXPECT_FALSE(l.t.cofre->ler(c.widget, "oauth"));
        EXPECT_TRUE(l.eventos.empty());
        EXPECT_NE(l.t.log().find(c.widget + ": login recusado"), std::string::npos);
    }
}

TEST(OauthFluxo, ClienteProprioTrocaNoProvedorERenovaDepois) {
    Login l;
    l.t.cofre->por("x", "cliente", "meu-cliente");
    NavegadorFalso nav(l.porta(),
                       [](const std::string& url) { return std::vector<std::string>{retorno(url, "&code=abc")}; });
    l.t.ctx.abrir_destino = nav.abridor();
    auto r = executar_oauth_conectar(l.t.ctx, "x", std::nullopt);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(*r, nucleo::Json(nullptr));
    const std::string url = nav.url();
    EXPECT_EQ(da_url(url, "redirect_uri"), "http://127.0.0.1:" + std::to_string(l.porta()) + "/retorno");
    auto pedidos = l.p.servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].host, "api.x.test");
    EXPECT_EQ(pedidos[0].alvo, "/2/oauth2/token");
    const std::string prefixo =
        "grant_type=authorization_code&client_id=meu-cliente&code=abc&redirect_uri=http%3A%2F%2F127.0.0.1%3A" +
        std::to_string(l.porta()) + "%2Fretorno&code_verifier=";
    ASSERT_EQ(pedidos[0].corpo.rfind(prefixo, 0), 0u) << pedidos[0].corpo;
    EXPECT_EQ(*desafio_pkce(pedidos[0].corpo.substr(prefixo.size())), da_url(url, "code_challenge"));

    // Later, shortly before the token expires, the loader refreshes it.
    EXPECT_EQ(*carregar_token_oauth(l.t.ctx, "x"), "at-1");
    l.p.responder(200, R"({"access_token":"at-2","expires_in":3600})");
    l.t.avancar(std::chrono::seconds(3600 - kAntecedenciaDeRenovacao + 1));
    EXPECT_EQ(*carregar_token_oauth(l.t.ctx, "x"), "at-2");
    pedidos = l.p.servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[1].corpo, "grant_type=refresh_token&client_id=meu-cliente&refresh_token=rt-1");
    auto guardado = tokens_de_json(*l.t.cofre->ler("x", "oauth"));
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->renovacao, "rt-1");
}

TEST(OauthFluxo, FalhasDaTroca) {
    struct Caso {
        std::string widget;
        int status;
        std::string corpo, rejeicao, pagina;
        bool erro_cofre = false;
    };
    const std::string falhou = "Não foi possível concluir a conexão. Tente de novo pelo Velunor.";
    const Caso casos[] = {
        {"outlook", 401, "nope", kCadastroRecusadoMicrosoft, kCadastroRecusadoMicrosoft},
        {"x", 401, "nope", kCadastroRecusadoX, kCadastroRecusadoX},
        {"x", 503, "", texto_erro_oauth(7, "x", "pt-BR"), texto_erro_oauth(7, "x", "pt-BR")},
        {"x", 200, R"({"error":"invalid_grant"})", texto_erro_oauth(6, "x", "pt-BR"),
         texto_erro_oauth(6, "x", "pt-BR")},
        {"x", 200, "{", std::string(kRespostaInvalida), falhou},
        {"x", 200, R"({"token_type":"bearer"})", std::string(kSemToken), falhou},
        {"gmail", 401, "{}", "recusado (401)", falhou},
        {"x", 200, R"({"access_token":"a"})", "<falha do cofre>", falhou, true},
    };
    for (const auto& c : casos) {
        Login l;
        l.t.cofre->por("x", "cliente", "cx");
        l.t.cofre->por("outlook", "cliente", "co");
        l.t.cofre->por(c.widget, "oauth", "anterior");
        if (c.erro_cofre) l.t.cofre->erro_gravar = "<falha do cofre>";
        l.p.responder(c.status, c.corpo);
        const std::string caminho = c.widget == "outlook" ? "/" : "/retorno";
        NavegadorFalso nav(l.porta(), [&](const std::string& url) {
            return std::vector<std::string>{retorno(url, "&code=abc", caminho)};
        });
        l.t.ctx.abrir_destino = nav.abridor();
        auto r = executar_oauth_conectar(l.t.ctx, c.widget, "pt-BR");
        ASSERT_FALSE(r) << c.widget << " " << c.corpo;
        EXPECT_EQ(r.erro(), c.rejeicao);
        EXPECT_EQ(r.falha().tipo == nucleo::TipoDeErro::provedor, c.rejeicao == c.pagina) << c.widget << " " << c.corpo;
        auto respostas = nav.respostas();
        ASSERT_EQ(respostas.size(), 1u);
        EXPECT_EQ(corpo_da_pagina(respostas[0]), c.pagina);
        EXPECT_EQ(l.t.cofre->ler(c.widget, "oauth"), "anterior");  // a failed flow keeps the earlier record
        EXPECT_TRUE(l.eventos.empty());
        EXPECT_NE(l.t.log().find(c.widget + ": troca do código falhou"), std::string::npos);
    }
}

TEST(OauthFluxo, OutlookProprioEscutaNaRaizDeLocalhost) {
    Login l;
    l.t.cofre->por("outlook", "cliente", "co");
    NavegadorFalso nav(l.porta(), [](const std::string& url) {
        return std::vector<std::string>{retorno(url, "&code=abc", "/retorno"), retorno(url, "&code=abc", "/")};
    });
    l.t.ctx.abrir_destino = nav.abridor();
    auto r = executar_oauth_conectar(l.t.ctx, "outlook", "en");
    ASSERT_TRUE(r) << r.erro();
    auto respostas = nav.respostas();
    ASSERT_EQ(respostas.size(), 2u);
    EXPECT_EQ(corpo_da_pagina(respostas[0]), "Page not found.");
    EXPECT_EQ(corpo_da_pagina(respostas[1]), "Account connected. You can close this tab and return to Velunor.");
    EXPECT_EQ(da_url(nav.url(), "redirect_uri"), "http://localhost:" + std::to_string(l.porta()) + "/");
}

TEST(OauthFluxo, UmLoginPorVezPortaOcupadaEPrazo) {
    // A second sign-in while one waits is refused at once, and a token load
    // answers while the first still waits for the browser.
    {
        Login l(std::chrono::seconds(5));
        std::promise<void> aberto;
        l.t.ctx.abrir_destino = [&](std::string_view) {
            aberto.set_value();
            return nucleo::Status::sucesso();
        };
        auto primeiro = std::async(std::launch::async, [&] { return conectar_conta(l.t.ctx, "gmail", std::nullopt); });
        aberto.get_future().wait();
        auto segundo = conectar_conta(l.t.ctx, "gmail", std::nullopt);
        ASSERT_FALSE(segundo);
        EXPECT_EQ(segundo.erro(), kConexaoEmAndamento);
        auto token = carregar_token_oauth(l.t.ctx, "gmail");
        EXPECT_EQ(token.erro(), kContaNaoConectada);
        EXPECT_EQ(primeiro.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        auto r = primeiro.get();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro(), kLoginForaDoPrazo);
        std::unique_lock livre(trava_oauth(), std::try_to_lock);
        EXPECT_TRUE(livre.owns_lock());
    }
    // The program ending ends the wait for the browser's return at once.
    {
        Login l;
        std::promise<void> aberto;
        l.t.ctx.abrir_destino = [&](std::string_view) {
            aberto.set_value();
            return nucleo::Status::sucesso();
        };
        auto espera = std::async(std::launch::async, [&] { return conectar_conta(l.t.ctx, "gmail", std::nullopt); });
        aberto.get_future().wait();
        l.t.ctx.agente->interromper();
        ASSERT_EQ(espera.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        auto r = espera.get();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro(), "o programa está encerrando");
        std::unique_lock livre(trava_oauth(), std::try_to_lock);
        EXPECT_TRUE(livre.owns_lock());
    }
    // Another program on the port: the port message, and the lock is free.
    {
        Login l;
        auto outro = plataforma::escutas_do_sistema().abrir(plataforma::EnderecoLocal::ipv4, l.porta());
        ASSERT_TRUE(outro.escuta);
        bool abriu = false;
        l.t.ctx.abrir_destino = [&](std::string_view) {
            abriu = true;
            return nucleo::Status::sucesso();
        };
        auto r = conectar_conta(l.t.ctx, "gmail", std::nullopt);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro(), texto_porta_em_uso(l.porta()));
        EXPECT_FALSE(abriu);
        std::unique_lock livre(trava_oauth(), std::try_to_lock);
        EXPECT_TRUE(livre.owns_lock());
    }
    EXPECT_EQ(texto_porta_em_uso(47813), "a porta local 47813 está em uso; feche o outro programa e tente de novo");
}

TEST(OauthFluxo, MercadoLivreGuardaOVendedorNasOpcoes) {
    struct Caso {
        std::string resposta;
        std::optional<std::string> erro;
    };
    const Caso casos[] = {
        {R"({"access_token":"a","user_id":123})", std::nullopt},
        {R"({"access_token":"a","user_id":""})", std::string(kMercadoLivreSemUsuario)},
        {R"({"access_token":"a"})", std::string(kMercadoLivreSemUsuario)},
    };
    for (const auto& c : casos) {
        Login l;
        for (auto& p : l.t.ctx.enderecos.provedores)
            if (p.widget == "mercado-livre") p.cliente = "cliente-ml";
        std::vector<std::pair<std::string, nucleo::Json>> mescladas;
        l.t.ctx.mesclar_opcoes = [&](const std::string& w, const nucleo::Json& j) {
            mescladas.emplace_back(w, j);
            return nucleo::Status::sucesso();
        };
        l.p.responder(200, c.resposta);
        NavegadorFalso nav(l.porta(),
                           [](const std::string& url) { return std::vector<std::string>{retorno(url, "&code=a")}; });
        l.t.ctx.abrir_destino = nav.abridor();
        auto r = executar_oauth_conectar(l.t.ctx, "mercado-livre", std::nullopt);
        nav.esperar();
        EXPECT_TRUE(l.t.cofre->ler("mercado-livre", "oauth"));  // stored either way
        if (c.erro) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.erro(), *c.erro);
            EXPECT_TRUE(mescladas.empty());
            EXPECT_TRUE(l.eventos.empty());
        } else {
            ASSERT_TRUE(r) << r.erro();
            EXPECT_EQ(*r, nucleo::Json("123"));
            ASSERT_EQ(mescladas.size(), 1u);
            EXPECT_EQ(mescladas[0].first, "mercado-livre");
            EXPECT_EQ(mescladas[0].second, nucleo::Json::parse(R"({"usuario":"123"})"));
            EXPECT_EQ(l.eventos.size(), 1u);
        }
    }
}

TEST(OauthFluxo, WidgetSemLoginNaoAbreNada) {
    Login l;
    bool abriu = false;
    l.t.ctx.abrir_destino = [&](std::string_view) {
        abriu = true;
        return nucleo::Status::sucesso();
    };
    EXPECT_EQ(conectar_conta(l.t.ctx, "clima", std::nullopt).erro(), kWidgetSemLogin);
    EXPECT_EQ(conectar_conta(l.t.ctx, "outlook", std::nullopt).erro(), kContasIndisponiveis);
    EXPECT_FALSE(abriu);
}

TEST(OauthEspera, OOutlookProprioTomaORetornoDeQualquerEscuta) {
    for (const auto endereco : {plataforma::EnderecoLocal::ipv4, plataforma::EnderecoLocal::ipv6}) {
        LoginFalso l;
        l.t.cofre->por("outlook", "cliente", "co");
        l.ao_abrir = [&](const std::string& url) {
            ASSERT_TRUE(l.escutas.chegar(endereco, retorno(url, "&code=a", "/")));
        };
        auto r = executar_oauth_conectar(l.t.ctx, "outlook", "en");
        ASSERT_TRUE(r) << r.erro();
        const auto respostas = l.escutas.respostas();
        ASSERT_EQ(respostas.size(), 1u);
        EXPECT_EQ(corpo_da_pagina(respostas[0]), "Account connected. You can close this tab and return to Velunor.");
        EXPECT_EQ(l.escutas.abertas(), 0u);
    }
}

// However the wait for the browser ends, while it waits or before, the
// listeners close, the lock is free and nothing is stored or answered.
TEST(OauthEspera, FimDoProgramaPrazoEFalhaEncerramAEspera) {
    struct Caso {
        const char* nome;
        bool antes_da_espera;
        std::function<void(LoginFalso&)> fazer;
        std::string erro;
    };
    const Caso casos[] = {
        {"fim do programa durante a espera", false, [](LoginFalso& l) { l.t.ctx.agente->interromper(); },
         std::string(nucleo::kGrupoParado)},
        {"fim do programa antes da espera", true, [](LoginFalso& l) { l.t.ctx.agente->interromper(); },
         std::string(nucleo::kGrupoParado)},
        {"prazo", false, [](LoginFalso& l) { l.escutas.esgotar_prazo(); }, std::string(kLoginForaDoPrazo)},
        {"falha da espera", false, [](LoginFalso& l) { l.escutas.falhar_espera("Cannot allocate memory"); },
         "Cannot allocate memory"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LoginFalso l;
        l.t.cofre->por("gmail", "oauth", "anterior");
        if (c.antes_da_espera) l.ao_abrir = [&](const std::string&) { c.fazer(l); };
        auto espera = std::async(std::launch::async, [&] { return conectar_conta(l.t.ctx, "gmail", std::nullopt); });
        if (!c.antes_da_espera) {
            l.escutas.ate_a_espera();
            c.fazer(l);
        }
        auto r = espera.get();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro(), c.erro);
        EXPECT_EQ(l.escutas.abertas(), 0u);
        EXPECT_TRUE(l.escutas.respostas().empty());
        EXPECT_EQ(l.t.cofre->ler("gmail", "oauth"), "anterior");
        EXPECT_TRUE(l.eventos.empty());
        std::unique_lock livre(trava_oauth(), std::try_to_lock);
        EXPECT_TRUE(livre.owns_lock());
    }
    LoginFalso l;
    l.ao_abrir = [&](const std::string&) { l.escutas.falhar_espera("Cannot allocate memory"); };
    ASSERT_FALSE(conectar_conta(l.t.ctx, "gmail", std::nullopt));
    EXPECT_NE(l.t.log().find("gmail: a espera pelo navegador falhou: Cannot allocate memory"), std::string::npos);
}

// The limit of 300 seconds runs from the browser's opening: a stray
// request answered on the way does not start it again.
TEST(OauthEspera, OPrazoContaDesdeAAberturaDoNavegador) {
    LoginFalso l;
    l.t.ctx.prazo_login = std::chrono::seconds(300);
    l.ao_abrir = [&](const std::string&) {
        ASSERT_TRUE(l.escutas.chegar(plataforma::EnderecoLocal::ipv4, get("/favicon.ico")));
        l.escutas.esgotar_prazo();
    };
    auto r = conectar_conta(l.t.ctx, "gmail", std::nullopt);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), kLoginForaDoPrazo);
    EXPECT_EQ(r.falha().tipo, nucleo::TipoDeErro::prazo);
    const auto respostas = l.escutas.respostas();
    ASSERT_EQ(respostas.size(), 1u);
    EXPECT_EQ(status_da_pagina(respostas[0]), "HTTP/1.1 404 Not Found");
    const auto limites = l.escutas.limites();
    ASSERT_EQ(limites.size(), 2u);
    EXPECT_LE(limites[0], std::chrono::milliseconds(std::chrono::seconds(300)));
    EXPECT_GT(limites[0], std::chrono::milliseconds(0));
    EXPECT_LE(limites[1], limites[0]);
}
