#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "nucleo/thread.hpp"
#include "servicos/apoio.hpp"
#include "servicos/erros.hpp"
#include "servicos/tokens.hpp"
#include "servicos/widget_http.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using namespace std::chrono_literals;
using trelvo::servicos::teste::ContextoDeTeste;
using trelvo::teste::PedidoRecebido;
using trelvo::teste::RespostaTeste;
using trelvo::teste::ServidorHttps;

namespace {

using Rota = std::function<RespostaTeste(const PedidoRecebido&)>;

// One loopback server for every test host; the test sets what it answers.
struct Servico {
    std::mutex m;
    Rota rota = [](const PedidoRecebido&) { return RespostaTeste{200, {}, "ok"}; };
    ServidorHttps servidor{trelvo::servicos::teste::hosts_de_teste(), [this](const PedidoRecebido& p) {
                               Rota r;
                               {
                                   std::lock_guard lk(m);
                                   r = rota;
                               }
                               return r(p);
                           }};
    void responder(Rota r) {
        std::lock_guard lk(m);
        rota = std::move(r);
    }
    void responder(int status, std::string corpo, std::vector<std::pair<std::string, std::string>> cab = {}) {
        responder([=](const PedidoRecebido&) { return RespostaTeste{status, cab, corpo}; });
    }
    std::vector<PedidoRecebido> pedidos() const { return servidor.pedidos(); }
};

PedidoWidgetHttp ler_url(std::string widget, std::string url, std::uint64_t validade = 60) {
    PedidoWidgetHttp p;
    p.widget = std::move(widget);
    p.url = std::move(url);
    p.validadeSeg = validade;
    return p;
}

PedidoWidgetHttp ler_segredo_url(std::string widget, std::string nome) {
    PedidoWidgetHttp p;
    p.widget = std::move(widget);
    p.urlSegredo = std::move(nome);
    p.validadeSeg = 60;
    return p;
}

std::string erro_de(const nucleo::Resultado<RespostaWidgetHttp>& r) { return r ? std::string("(resposta)") : r.erro(); }

}  // namespace

TEST(WidgetHttp, TabelaDeHostsPadrao) {
    const auto e = enderecos_padrao();
    ASSERT_EQ(e.hosts_por_widget.size(), 35u);
    const char* ordem[] = {"agenda",         "clima",     "indicadores", "dolar",        "euro",         "libra",
                           "selic",          "ipca",      "conversor",   "cripto",       "github",       "acoes",
                           "acoes-eua",      "deepseek",  "youtube",     "plausible",    "dub",          "linear",
                           "resend",         "supabase",  "stripe",      "paddle",       "polar",        "gumroad",
                           "dodo",           "instagram", "unsplash",    "lemonsqueezy", "leetcode",     "gmail",
                           "search-console", "outlook",   "x",           "mercado-pago", "mercado-livre"};
    for (std::size_t i = 0; i < e.hosts_por_widget.size(); ++i) {
        const auto& linha = e.hosts_por_widget[i];
        EXPECT_EQ(linha.widget, ordem[i]);
        ASSERT_FALSE(linha.hosts.empty()) << linha.widget;
        for (const auto& h : linha.hosts) {
            EXPECT_TRUE(host_permitido(e, linha.widget, h)) << linha.widget;
            // Letter case doesn't matter; the exact widget id does.
            std::string maiusculo = h;
            for (char& c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_TRUE(host_permitido(e, linha.widget, maiusculo)) << linha.widget;
            EXPECT_FALSE(host_permitido(e, std::string(linha.widget) + "x", h));
            EXPECT_FALSE(host_permitido(e, linha.widget, "x." + h));
        }
    }
    EXPECT_EQ(e.hosts_por_widget[31].hosts.size(), 2u);                     // outlook: Graph and the sign-in host
    EXPECT_EQ(e.hosts_por_widget[14].hosts, e.hosts_por_widget[30].hosts);  // youtube and search-console
    EXPECT_FALSE(host_permitido(e, "clima", e.host_github));
    EXPECT_FALSE(host_permitido(e, "shopify", "api.github.com"));  // no row: nothing allowed
    EXPECT_EQ(rotulo_github(e, "https://api.github.com/graphql"), "contribuições");
    EXPECT_EQ(rotulo_github(e, "https://api.github.com/notifications?all=true"), "avisos");
    EXPECT_EQ(rotulo_github(e, "https://api.github.com/search/issues?q=x"), "revisões");
    EXPECT_EQ(rotulo_github(e, "https://api.github.com/user"), "consulta");
}

TEST(WidgetHttp, CredencialPorWidget) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    s.responder([](const PedidoRecebido& p) { return RespostaTeste{200, {}, p.alvo}; });
    t.cofre->por("acoes-eua", "chave", "fk");
    t.cofre->por("unsplash", "chave", "uk");
    t.cofre->por("linear", "chave", "lin_api");
    t.cofre->por("stripe", "chave", "sk_live");
    t.cofre->por("clima", "chave", "  a b/é ");
    t.cofre->por("gmail", "oauth", nucleo::json_compacto(nucleo::Json(Tokens{"ya29.tok", "r", 0, std::nullopt})));
    struct Caso {
        const char* widget;
        std::string url;
        const char* segredo;
        std::string cabecalho;  // expected header name, "" for none
        std::string valor;
        std::string alvo;  // path and query that reached the server
    };
    const Caso casos[] = {
        {"acoes-eua", "https://finnhub.test/quote?s=AAPL", "chave", "x-finnhub-token", "fk", "/quote?s=AAPL"},
        {"unsplash", "https://api.unsplash.test/photos", "chave", "authorization", "Client-ID uk", "/photos"},
        {"linear", "https://api.linear.test/graphql", "chave", "authorization", "lin_api", "/graphql"},
        {"stripe", "https://api.stripe.test/v1/balance", "chave", "authorization", "Bearer sk_live", "/v1/balance"},
        {"gmail", "https://gmail.google.test/v1/users/me/labels", "oauth", "authorization", "Bearer ya29.tok",
         "/v1/users/me/labels"},
        {"clima", "https://api.clima.test/q?k={segredo}&d={segredo}", "chave", "", "",
         "/q?k=a%20b%2F%C3%A9&d=a%20b%2F%C3%A9"},
        {"clima", "https://api.clima.test/livre", nullptr, "", "", "/livre"},
    };
    for (const auto& c : casos) {
        auto p = ler_url(c.widget, c.url);
        if (c.segredo) p.segredo = c.segredo;
        auto r = executar_widget_http(t.ctx, p);
        ASSERT_TRUE(r) << c.widget << ": " << r.erro();
        EXPECT_EQ(r->corpo, c.alvo);
        auto pedido = s.pedidos().back();
        EXPECT_EQ(pedido.alvo, c.alvo);
        EXPECT_EQ(pedido.metodo, "GET");
        EXPECT_EQ(pedido.cabecalhos["accept"], "application/json");
        for (const char* n : {"authorization", "x-finnhub-token"}) {
            if (c.cabecalho == n) EXPECT_EQ(pedido.cabecalhos[n], c.valor) << c.widget;
            else EXPECT_EQ(pedido.cabecalhos.count(n), 0u) << c.widget << " " << n;
        }
    }
    // A POST: the body, its type, and a key of its own per body.
    auto p = ler_url("stripe", "https://api.stripe.test/v1/busca");
    p.corpo = R"({"q":1})";
    ASSERT_TRUE(executar_widget_http(t.ctx, p));
    auto post = s.pedidos().back();
    EXPECT_EQ(post.metodo, "POST");
    EXPECT_EQ(post.corpo, R"({"q":1})");
    EXPECT_EQ(post.cabecalhos["content-type"], "application/json");
    EXPECT_NE(chave_do_pedido(*p.url, p.corpo), chave_do_pedido(*p.url, std::string(R"({"q":2})")));
    EXPECT_EQ(chave_do_pedido("https://a.test/x", std::string("")), "https://a.test/x\npost:cbf29ce484222325");
    p.corpo = R"({"q":2})";
    const auto antes = s.pedidos().size();
    ASSERT_TRUE(executar_widget_http(t.ctx, p));  // another body: not the first one's cache
    EXPECT_EQ(s.pedidos().size(), antes + 1);

    // Nothing secret reaches the log.
    const std::string log = t.log();
    for (const char* segredo : {"lin_api", "sk_live", "ya29", "C3%A9"})
        EXPECT_EQ(log.find(segredo), std::string::npos) << segredo;
}

TEST(WidgetHttp, TokenRenovadoDuranteALeitura) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    std::atomic<int> renovar{200};
    s.responder([&](const PedidoRecebido& p) {
        if (p.host == "ponte.test")
            return RespostaTeste{renovar.load(), {}, R"({"access_token":"novo","expires_in":3600})"};
        auto a = p.cabecalhos.find("authorization");
        return RespostaTeste{200, {}, a == p.cabecalhos.end() ? "" : a->second};
    });
    t.cofre->por("gmail", "oauth", nucleo::json_compacto(nucleo::Json(Tokens{"velho", "r", t.agora() + 60, "u"})));
    auto p = ler_url("gmail", "https://gmail.google.test/v1/users/me/labels");
    p.segredo = "oauth";
    // The refresh stores the new record while the network lock is held: it
    // must not wait for that lock itself.
    auto r = executar_widget_http(t.ctx, p);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(r->corpo, "Bearer novo");
    EXPECT_EQ(tokens_de_json(*t.cofre->valor("gmail", "oauth"))->acesso, "novo");

    // A refused refresh: the account must sign in again; not the service's
    // failure, so no back-off, and the last good body is still shown.
    t.cofre->por("gmail", "oauth", nucleo::json_compacto(nucleo::Json(Tokens{"velho", "r", t.agora() + 60, "u"})));
    renovar = 401;
    t.avancar(61s);
    r = executar_widget_http(t.ctx, p);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (RespostaWidgetHttp{"Bearer novo", r->obtidoEm, true, std::string(kContaExpirou), "credencial"}));
    EXPECT_FALSE(consultar_falha("gmail", *p.url, t.agora()));
    EXPECT_EQ(t.log().find("novo"), std::string::npos);
}

TEST(WidgetHttp, EnderecosRecusados) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    struct Caso {
        PedidoWidgetHttp pedido;
        std::string_view erro;
    };
    auto ambos = ler_url("clima", "https://api.clima.test/x");
    ambos.urlSegredo = "feed";
    PedidoWidgetHttp nenhum;
    nenhum.widget = "clima";
    auto marca_sem_credencial = ler_url("clima", "https://api.clima.test/q?k={segredo}");
    auto sem_chave = ler_url("stripe", "https://api.stripe.test/v1/x");
    sem_chave.segredo = "chave";
    t.cofre->por("agenda", "maiusculo", "WEBCAL://calendario.test/a.ics");
    t.cofre->por("agenda", "http", "http://calendario.test/a.ics");
    const Caso casos[] = {
        {ambos, kInformeUrlOuSegredo},
        {nenhum, kInformeUrlOuSegredo},
        {ler_url("clima", "http://api.clima.test/x"), kEnderecoInvalido},
        {ler_url("clima", "HTTPS://api.clima.test/x"), kEnderecoInvalido},
        {ler_url("clima", "https://api.clima.test:443/x"), kEnderecoInvalido},
        {ler_url("clima", "https://eu@api.clima.test/x"), kEnderecoInvalido},
        {ler_url("clima", "https:///x"), kEnderecoInvalido},
        {ler_url("clima", "https://api.github.test/x"), kEnderecoNaoPermitido},
        {ler_url("desconhecido", "https://api.clima.test/x"), kEnderecoNaoPermitido},
        {ler_segredo_url("agenda", "ausente"), kEnderecoNaoInformado},
        {ler_segredo_url("agenda", "maiusculo"), kPrecisaHttps},
        {ler_segredo_url("agenda", "http"), kPrecisaHttps},
        {marca_sem_credencial, kContaNaoConectada},
        {sem_chave, kContaNaoConectada},
    };
    for (const auto& c : casos) {
        const auto r = executar_widget_http(t.ctx, c.pedido);
        EXPECT_EQ(erro_de(r), c.erro) << c.pedido.url.value_or("");
        // A missing credential is the page's sign-in or key state; an address is a plain failure.
        const auto tipo = c.erro == kContaNaoConectada ? nucleo::TipoDeErro::credencial : nucleo::TipoDeErro::falha;
        EXPECT_EQ(r ? nucleo::TipoDeErro::falha : r.falha().tipo, tipo) << c.pedido.url.value_or("");
    }
    // None of them reached the network or counts as a failure.
    EXPECT_TRUE(s.pedidos().empty());
    EXPECT_TRUE(nucleo::trava_de_falhas().travar()->falhas.empty());
    EXPECT_NE(t.log().find("clima: endereço não permitido (api.github.test)"), std::string::npos);

    // A host in other letter case is the same host; the log writes it in lower case.
    s.responder(500, "");
    const auto fora = executar_widget_http(t.ctx, ler_url("clima", "https://API.Clima.TEST/x"));
    EXPECT_EQ(erro_de(fora), "o servidor respondeu 500");
    EXPECT_EQ(fora.falha().tipo, nucleo::TipoDeErro::servico);
    EXPECT_NE(t.log().find("clima: falha 1 em api.clima.test: o servidor respondeu 500"), std::string::npos);
}

TEST(WidgetHttp, EnderecoGuardadoNumSegredo) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    s.responder([](const PedidoRecebido& p) { return RespostaTeste{200, {}, p.host + p.alvo}; });
    t.cofre->por("agenda", "casa", " \twebcal://calendario.test/privado/abc.ics\n");
    auto r = executar_widget_http(t.ctx, ler_segredo_url("agenda", "casa"));
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(r->corpo, "calendario.test/privado/abc.ics");
    EXPECT_EQ(s.pedidos().back().cabecalhos["accept"], "text/calendar, text/plain, */*");
    // Cached under the secret's name, not under the private address.
    EXPECT_TRUE(nucleo::ler_cache_http("agenda", "segredo:casa"));

    // A credential goes with a stored address only to the widget's own hosts.
    t.cofre->por("agenda", "token", "tk");
    auto com_credencial = ler_segredo_url("agenda", "casa");
    com_credencial.segredo = "token";
    com_credencial.validar = true;
    const auto antes = s.pedidos().size();
    EXPECT_EQ(erro_de(executar_widget_http(t.ctx, com_credencial)), kEnderecoNaoPermitido);
    EXPECT_EQ(s.pedidos().size(), antes);
    t.cofre->por("agenda", "ibge", "https://dados.ibge.test/feriados");
    com_credencial.urlSegredo = "ibge";
    ASSERT_TRUE(executar_widget_http(t.ctx, com_credencial));
    EXPECT_EQ(s.pedidos().back().cabecalhos["authorization"], "Bearer tk");
    EXPECT_EQ(t.log().find("privado"), std::string::npos);
}

TEST(WidgetHttp, ValidadeRevalidacaoE304) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    const std::string url = "https://api.clima.test/previsao";
    const std::string modificado = "Sat, 01 Jan 2000 00:00:00 GMT";
    const std::uint64_t inicio = t.agora();
    // Expires three hours ahead of the fake clock.
    s.responder(200, "v1", {{"Last-Modified", modificado}, {"Expires", "Wed, 01 Jan 2025 03:00:00 GMT"}});

    auto r = executar_widget_http(t.ctx, ler_url("clima", url, 1800));
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(*r, (RespostaWidgetHttp{"v1", inicio, false, std::nullopt}));
    auto g = nucleo::ler_cache_http("clima", url);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->expiraEm, inicio + 3 * 3600);
    EXPECT_EQ(g->modificado, modificado);
    EXPECT_EQ(s.pedidos().size(), 1u);

    // Fresh an hour later: from the disk.
    t.avancar(3600s);
    EXPECT_EQ(executar_widget_http(t.ctx, ler_url("clima", url, 1800))->corpo, "v1");
    EXPECT_EQ(s.pedidos().size(), 1u);
    // A floor in the future counts as now, and the entry is older: asked again.
    auto revalidar = ler_url("clima", url, 1800);
    revalidar.revalidarDesde = t.agora() + 1000;
    s.responder(304, "");
    r = executar_widget_http(t.ctx, revalidar);
    ASSERT_TRUE(r) << r.erro();
    ASSERT_EQ(s.pedidos().size(), 2u);
    EXPECT_EQ(s.pedidos()[1].cabecalhos["if-modified-since"], modificado);
    // 304: body and date kept, fetched now, the life starts over.
    EXPECT_EQ(r->corpo, "v1");
    EXPECT_EQ(r->obtidoEm, t.agora());
    g = nucleo::ler_cache_http("clima", url);
    EXPECT_EQ(g->corpo, "v1");
    EXPECT_EQ(g->modificado, modificado);
    EXPECT_EQ(g->obtidoEm, t.agora());
    EXPECT_EQ(g->expiraEm, t.agora() + 1800);
    // revalidarDesde = now: obtained in this very second, so fresh.
    revalidar.revalidarDesde = t.agora();
    ASSERT_TRUE(executar_widget_http(t.ctx, revalidar));
    EXPECT_EQ(s.pedidos().size(), 2u);

    // Expired: a new body; an Expires in the past can't shorten validadeSeg.
    t.avancar(1801s);
    s.responder(200, "v2", {{"Expires", "Thu, 01 Jan 1970 00:00:00 GMT"}});
    EXPECT_EQ(executar_widget_http(t.ctx, ler_url("clima", url, 1800))->corpo, "v2");
    EXPECT_EQ(nucleo::ler_cache_http("clima", url)->expiraEm, t.agora() + 1800);
    EXPECT_FALSE(nucleo::ler_cache_http("clima", url)->modificado);

    // A validation read ignores the fresh entry and sends no If-Modified-Since...
    auto validar = ler_url("clima", url, 1800);
    validar.validar = true;
    s.responder(200, "v3", {{"Last-Modified", modificado}});
    EXPECT_EQ(executar_widget_http(t.ctx, validar)->corpo, "v3");
    EXPECT_EQ(s.pedidos().size(), 4u);
    validar.validar = true;
    s.responder(304, "");
    // ...so a 304 to it has nothing to refresh: an error, counted.
    EXPECT_EQ(erro_de(executar_widget_http(t.ctx, validar)), kRespostaInesperada304);
    EXPECT_EQ(s.pedidos().back().cabecalhos.count("if-modified-since"), 0u);
    EXPECT_TRUE(consultar_falha("clima", url, t.agora()));
}

TEST(WidgetHttp, EsperaAposFalhasComRespostaAntiga) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    const std::string url = "https://api.clima.test/agora";
    s.responder(200, "bom");
    ASSERT_TRUE(executar_widget_http(t.ctx, ler_url("clima", url, 60)));
    const std::uint64_t obtido = t.agora();
    s.responder(502, "fora");

    std::size_t pedidos = 1;
    const std::uint64_t esperas[] = {60, 120, 240};
    t.avancar(61s);
    for (std::uint32_t n = 1; n <= 3; ++n) {
        auto r = executar_widget_http(t.ctx, ler_url("clima", url, 60));
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, (RespostaWidgetHttp{"bom", obtido, true, "o servidor respondeu 502", "servico"}));
        EXPECT_EQ(s.pedidos().size(), ++pedidos);
        EXPECT_NE(t.log().find("clima: falha " + std::to_string(n) + " em api.clima.test: o servidor respondeu 502"),
                  std::string::npos);
        EXPECT_EQ(consultar_falha("clima", url, t.agora())->restantes, esperas[n - 1]);
        // Within the wait: the same stale answer, no request.
        t.avancar(std::chrono::seconds(esperas[n - 1] - 1));
        // The back-off keeps the failure's kind too.
        const auto espera = executar_widget_http(t.ctx, ler_url("clima", url, 60));
        EXPECT_EQ(
            std::pair(espera->erro, espera->tipoDoErro),
            std::pair(std::optional<std::string>("o servidor respondeu 502"), std::optional<std::string>("servico")));
        EXPECT_EQ(s.pedidos().size(), pedidos);
        t.avancar(1s);
    }
    // A validation read goes anyway and rejects on failure, stale entry or not.
    auto validar = ler_url("clima", url, 60);
    validar.validar = true;
    EXPECT_EQ(erro_de(executar_widget_http(t.ctx, validar)), "o servidor respondeu 502");
    EXPECT_EQ(s.pedidos().size(), ++pedidos);

    // Back: the records go, and the next failure waits 60 s again.
    t.avancar(3600s);
    s.responder(200, "de volta");
    EXPECT_EQ(executar_widget_http(t.ctx, ler_url("clima", url, 60))->corpo, "de volta");
    EXPECT_FALSE(consultar_falha("clima", url, t.agora()));
    t.avancar(61s);
    s.responder(500, "");
    EXPECT_TRUE(executar_widget_http(t.ctx, ler_url("clima", url, 60))->antigo);
    EXPECT_EQ(consultar_falha("clima", url, t.agora())->restantes, 60u);

    // No entry at all: the failure rejects.
    EXPECT_EQ(erro_de(executar_widget_http(t.ctx, ler_url("clima", "https://api.clima.test/nunca"))),
              "o servidor respondeu 500");
}

TEST(WidgetHttp, UmaChaveUmPedido) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    std::atomic<int> atendidos{0};
    s.responder([&](const PedidoRecebido&) {
        ++atendidos;
        return RespostaTeste{200, {}, "uma vez", 300ms};
    });
    trelvo::nucleo::GrupoDeThreads threads;
    std::vector<std::string> corpos(5);
    for (std::size_t i = 0; i < corpos.size(); ++i)
        ASSERT_TRUE(threads.iniciar("threads", "teste", [&, i] {
            auto r = executar_widget_http(t.ctx, ler_url("clima", "https://api.clima.test/juntos", 600));
            corpos[i] = r ? r->corpo : r.erro();
        }));
    threads.parar_e_juntar();
    EXPECT_EQ(atendidos.load(), 1);
    for (const auto& c : corpos) EXPECT_EQ(c, "uma vez");
}

// A service that takes its time holds up only its own host: a read of
// another host answers meanwhile.
TEST(WidgetHttp, UmHostLentoNaoAtrasaOsOutros) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    std::promise<void> chegou;
    std::promise<void> soltar;
    std::shared_future<void> solto = soltar.get_future().share();
    s.responder([&](const PedidoRecebido& p) {
        if (p.host.find("api.clima.test") == std::string::npos) return RespostaTeste{200, {}, "rápido"};
        chegou.set_value();
        solto.wait_for(30s);
        return RespostaTeste{200, {}, "lento"};
    });
    std::mutex m;
    std::vector<std::string> eventos;
    const auto anotar = [&](std::string e) {
        std::lock_guard lk(m);
        eventos.push_back(std::move(e));
    };
    trelvo::nucleo::Trabalhador lento("lento", "teste");
    ASSERT_TRUE(lento.iniciar([&] {
        auto r = executar_widget_http(t.ctx, ler_url("clima", "https://api.clima.test/devagar"));
        anotar("lento: " + (r ? r->corpo : r.erro()));
    }));
    chegou.get_future().wait();
    auto r = executar_widget_http(t.ctx, ler_url("agenda", "https://dados.ibge.test/x"));
    anotar("rápido: " + (r ? r->corpo : r.erro()));
    soltar.set_value();
    lento.parar();
    EXPECT_EQ(eventos, (std::vector<std::string>{"rápido: rápido", "lento: lento"}));
}

// A reply that took most of the time limit counts as a failure: its answer is
// given and kept, and the next read after it expired waits out the back-off.
TEST(WidgetHttp, RespostaQuaseNoLimiteContaComoFalha) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    const std::string url = "https://api.clima.test/arrastada";
    struct Caso {
        const char* nome;
        std::chrono::milliseconds demora;
        bool falha;
    };
    const Caso casos[] = {{"um pouco abaixo do limite", 14500ms, true},
                          {"quatro quintos do limite", 12000ms, true},
                          {"abaixo disso", 11900ms, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        {
            auto tabelas = nucleo::trava_de_falhas().travar();
            tabelas->falhas.clear();
        }
        s.responder([&](const PedidoRecebido&) {
            t.avancar(c.demora);
            return RespostaTeste{200, {}, "arrastada"};
        });
        auto pedido = ler_url("clima", url, 30);
        pedido.validar = true;
        auto r = executar_widget_http(t.ctx, pedido);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->corpo, "arrastada");
        EXPECT_FALSE(r->antigo);
        const auto f = consultar_falha("clima", url, t.agora());
        EXPECT_EQ(f.has_value(), c.falha);
        if (!c.falha) continue;
        EXPECT_EQ(f->erro.texto, "sem conexão (resposta lenta demais)");
        EXPECT_EQ(f->erro.tipo, nucleo::TipoDeErro::rede);
        // Once the answer expired, within the back-off: the kept answer, no request.
        const auto antes = s.pedidos().size();
        t.avancar(31s);
        ASSERT_TRUE(consultar_falha("clima", url, t.agora()));
        auto de_novo = executar_widget_http(t.ctx, ler_url("clima", url, 30));
        ASSERT_TRUE(de_novo);
        EXPECT_TRUE(de_novo->antigo);
        EXPECT_EQ(s.pedidos().size(), antes);
    }
}

TEST(WidgetHttp, CabecalhoComQuebraDeLinhaNaoSai) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    t.cofre->por("stripe", "chave", "sk\r\nX-Injetado: 1");
    t.cofre->por("linear", "chave", "lin\nX: y");
    t.cofre->por("gmail", "oauth",
                 nucleo::json_compacto(nucleo::Json(Tokens{"tok\rX: 1", std::nullopt, 0, std::nullopt})));
    struct Caso {
        const char* widget;
        const char* url;
        const char* segredo;
    };
    const Caso casos[] = {
        {"stripe", "https://api.stripe.test/v1/x", "chave"},
        {"linear", "https://api.linear.test/graphql", "chave"},
        {"gmail", "https://gmail.google.test/v1/x", "oauth"},
    };
    for (const auto& c : casos) {
        auto p = ler_url(c.widget, c.url);
        p.segredo = c.segredo;
        EXPECT_EQ(erro_de(executar_widget_http(t.ctx, p)), kSemConexao) << c.widget;
        // Counted as a failure: it backs off like any other.
        EXPECT_TRUE(consultar_falha(c.widget, c.url, t.agora())) << c.widget;
    }
    EXPECT_TRUE(s.pedidos().empty());
    EXPECT_EQ(t.log().find("Injetado"), std::string::npos);
}

TEST(WidgetHttp, Redirecionamentos) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    s.responder([](const PedidoRecebido& p) {
        if (p.alvo == "/fora") return RespostaTeste{302, {{"Location", "https://outro.test/fim"}}, ""};
        if (p.alvo == "/entrar") return RespostaTeste{302, {{"Location", "https://login.ms.test/fim"}}, ""};
        if (p.alvo == "/aqui") return RespostaTeste{301, {{"Location", "/fim"}}, ""};
        if (p.alvo == "/http") return RespostaTeste{302, {{"Location", "http://api.clima.test/fim"}}, ""};
        return RespostaTeste{200, {}, p.host + p.alvo};
    });
    t.cofre->por("outlook", "chave", "tok-ms");
    t.cofre->por("stripe", "chave", "sk");
    auto com = [](const char* w, const char* url) {
        auto p = ler_url(w, url);
        p.segredo = "chave";
        return p;
    };

    // Same host: the credential goes along.
    ASSERT_EQ(executar_widget_http(t.ctx, com("outlook", "https://graph.ms.test/aqui"))->corpo, "graph.ms.test/fim");
    EXPECT_EQ(s.pedidos().back().cabecalhos["authorization"], "Bearer tok-ms");
    // Another of the widget's hosts: followed, the credential dropped.
    ASSERT_EQ(executar_widget_http(t.ctx, com("outlook", "https://graph.ms.test/entrar"))->corpo, "login.ms.test/fim");
    EXPECT_EQ(s.pedidos().back().host, "login.ms.test");
    EXPECT_EQ(s.pedidos().back().cabecalhos.count("authorization"), 0u);
    // A host outside the widget's table: a credentialed request doesn't go there.
    EXPECT_EQ(erro_de(executar_widget_http(t.ctx, com("stripe", "https://api.stripe.test/fora"))), kSemConexao);
    EXPECT_NE(s.pedidos().back().host, "outro.test");
    // Without a credential any https host may answer...
    EXPECT_EQ(executar_widget_http(t.ctx, ler_url("clima", "https://api.clima.test/fora"))->corpo, "outro.test/fim");
    // ...but never plain http.
    EXPECT_EQ(erro_de(executar_widget_http(t.ctx, ler_url("clima", "https://api.clima.test/http"))),
              texto_sem_conexao("só https é aceito"));
    EXPECT_EQ(t.log().find("tok-ms"), std::string::npos);
}

TEST(WidgetHttp, StatusMotivosECorpos) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    const std::string limite = R"({"error":{"code":403,"errors":[{"reason":"other"},{"reason":"rateLimitExceeded"}]}})";
    const std::string chave = R"({"error":{"details":[{"@type":"x","reason":"API_KEY_INVALID"}]}})";
    const std::string desativada = R"({"error":{"errors":[{"reason":"accessNotConfigured"}]}})";
    struct Caso {
        const char* widget;
        const char* url;
        int status;
        std::string corpo;
        std::vector<std::pair<std::string, std::string>> cabecalhos;
        std::string erro;
    };
    const Caso casos[] = {
        {"gmail", "https://gmail.google.test/a", 403, limite, {}, "o servidor respondeu 403 (limite)"},
        {"youtube", "https://www.google.test/b", 400, chave, {}, "o servidor respondeu 400 (chave inválida)"},
        {"youtube", "https://www.google.test/c", 403, desativada, {}, "o servidor respondeu 403 (API desativada)"},
        {"youtube", "https://www.google.test/d", 404, chave, {}, "o servidor respondeu 404"},
        {"youtube", "https://www.google.test/e", 403, "{x", {}, "o servidor respondeu 403"},
        {"stripe", "https://api.stripe.test/f", 403, limite, {}, "o servidor respondeu 403"},
        {"github",
         "https://api.github.test/graphql",
         403,
         "",
         {{"X-RateLimit-Remaining", "0"}},
         "o servidor respondeu 403 (limite)"},
        {"github",
         "https://api.github.test/notifications",
         403,
         "",
         {{"Retry-After", "60"}},
         "o servidor respondeu 403 (limite)"},
        {"github",
         "https://api.github.test/user",
         403,
         "",
         {{"X-RateLimit-Remaining", "10"}},
         "o servidor respondeu 403"},
        {"clima", "https://api.clima.test/g", 200, std::string("\xc3\x28", 2), {}, std::string(kRespostaInvalida)},
        {"clima",
         "https://api.clima.test/h",
         200,
         std::string(kLimiteCorpo + 1, 'a'),
         {},
         std::string(kRespostaInvalida)},
        {"clima", "https://api.clima.test/j", 503, std::string(kLimiteCorpo + 1, 'a'), {}, "o servidor respondeu 503"},
    };
    for (const auto& c : casos) {
        s.responder(c.status, c.corpo, c.cabecalhos);
        EXPECT_EQ(erro_de(executar_widget_http(t.ctx, ler_url(c.widget, c.url))), c.erro) << c.url;
    }
    // A body of exactly the limit is read.
    s.responder(200, std::string(kLimiteCorpo, 'b'));
    EXPECT_EQ(executar_widget_http(t.ctx, ler_url("clima", "https://api.clima.test/i"))->corpo.size(), kLimiteCorpo);

    const std::string log = t.log();
    EXPECT_NE(
        log.find("github: leitura de contribuições, falha 1 em nova requisição: o servidor respondeu 403 (limite)"),
        std::string::npos);
    EXPECT_NE(log.find("github: leitura de avisos, falha 1"), std::string::npos);
    // GitHub's waiting reads say so at level "info".
    EXPECT_FALSE(executar_widget_http(t.ctx, ler_url("github", "https://api.github.test/user")));
    const std::string espera = t.log();
    const auto linha = espera.find("github: leitura de consulta em espera após falha (");
    ASSERT_NE(linha, std::string::npos);
    EXPECT_NE(espera.find("s restantes): o servidor respondeu 403", linha), std::string::npos);
    const auto inicio = espera.rfind('\n', linha);
    EXPECT_NE(espera.substr(inicio == std::string::npos ? 0 : inicio, linha - inicio).find("\"nivel\":\"info\""),
              std::string::npos);
    s.responder(403, "", {{"X-RateLimit-Remaining", "10"}});
    auto validar = ler_url("github", "https://api.github.test/user");
    validar.validar = true;
    (void)executar_widget_http(t.ctx, validar);
    EXPECT_NE(t.log().find("github: validação de consulta, falha 2 em nova requisição"), std::string::npos);
}

TEST(WidgetHttp, SemConexao) {
    Servico s;
    ContextoDeTeste t(&s.servidor);
    // A host of the table whose connections are refused.
    nucleo::ConfigAgenteHttp c = nucleo::config_agente_padrao();
    c.proxy = "";
    c.teste = nucleo::OpcoesTesteHttp{
        {"api.clima.test:443:127.0.0.1:1", "api.stripe.test:443:127.0.0.1:1", "api.github.test:443:127.0.0.1:1"},
        s.servidor.ca_pem()};
    auto recusa = nucleo::criar_agente_curl(c);
    t.ctx.agente = recusa.get();
    t.cofre->por("stripe", "chave", "sk");

    const std::string sem = erro_de(executar_widget_http(t.ctx, ler_url("clima", "https://api.clima.test/x?k=1")));
    EXPECT_EQ(sem.rfind("sem conexão (", 0), 0u) << sem;
    EXPECT_EQ(sem.back(), ')');
    EXPECT_EQ(sem.find("clima.test"), std::string::npos);
    // With a credential, and for GitHub, the description is left out.
    auto p = ler_url("stripe", "https://api.stripe.test/v1/x");
    p.segredo = "chave";
    EXPECT_EQ(erro_de(executar_widget_http(t.ctx, p)), kSemConexao);
    EXPECT_EQ(erro_de(executar_widget_http(t.ctx, ler_url("github", "https://api.github.test/user"))), kSemConexao);
}
