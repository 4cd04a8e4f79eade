#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "ferramentas/servidor_https.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;
using namespace std::chrono_literals;
using trelvo::teste::PedidoRecebido;
using trelvo::teste::RespostaTeste;
using trelvo::teste::ServidorHttps;

namespace {

// Redirects /r/N to /r/N-1 until /r/0, which answers "fim".
RespostaTeste rotas(const PedidoRecebido& p) {
    if (p.alvo.rfind("/r/", 0) == 0) {
        int n = std::stoi(p.alvo.substr(3));
        if (n == 0) return {200, {}, "fim"};
        return {302, {{"Location", "/r/" + std::to_string(n - 1)}}, ""};
    }
    if (p.alvo == "/http") return {302, {{"Location", "http://api.exemplo.test/r/0"}}, ""};
    if (p.alvo == "/404") return {404, {}, "não há"};
    if (p.alvo == "/lento") return {200, {}, "tarde", 2000ms};
    if (p.alvo == "/eco") return {200, {{"X-Metodo", p.metodo}}, p.corpo};
    if (p.alvo == "/cabecalho-enorme") return {200, {{"X-Grande", std::string(70 * 1024, 'a')}}, ""};
    if (p.alvo == "/grande") return {200, {}, std::string(300 * 1024, 'b')};
    return {200, {}, "ok"};
}

std::unique_ptr<AgenteHttp> agente_para(const ServidorHttps& s, long limite_ms = 15000) {
    ConfigAgenteHttp c = config_agente_padrao();
    c.proxy = "";
    c.limite_ms = limite_ms;
    c.teste = OpcoesTesteHttp{s.conectar_a(), s.ca_pem()};
    return criar_agente_curl(c);
}

}  // namespace

TEST(AgenteHttp, RedirecionamentosELimites) {
    ServidorHttps s({"api.exemplo.test"}, rotas);
    auto a = agente_para(s);
    struct Caso {
        std::string alvo;
        bool ok;
        ErroHttp::Tipo tipo;
        long status;
    };
    const Caso casos[] = {
        {"/r/10", true, {}, 200},
        {"/r/11", false, ErroHttp::Tipo::redirecionamentos, 0},
        {"/404", false, ErroHttp::Tipo::status, 404},
        {"/http", false, ErroHttp::Tipo::recusado, 0},
        {"/cabecalho-enorme", false, ErroHttp::Tipo::rede, 0},
    };
    for (const auto& c : casos) {
        auto r = a->executar({"GET", "https://api.exemplo.test" + c.alvo});
        ASSERT_EQ(r.ok(), c.ok) << c.alvo;
        if (c.ok) {
            EXPECT_EQ(r.resposta().status, c.status);
            EXPECT_EQ(r.resposta().corpo, "fim");
        } else {
            EXPECT_EQ(r.erro().tipo, c.tipo) << c.alvo << ": " << r.erro().texto;
            EXPECT_EQ(r.erro().status, c.status) << c.alvo;
            // Errors never carry the address (keys travel in queries).
            EXPECT_EQ(r.erro().texto.find("exemplo"), std::string::npos) << r.erro().texto;
        }
    }
    EXPECT_EQ(a->executar({"GET", "https://api.exemplo.test/404"}).erro().texto, "o servidor respondeu 404");
    PedidoHttp sem_falha{"GET", "https://api.exemplo.test/404"};
    sem_falha.falhar_com_status = false;
    auto r = a->executar(sem_falha);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.resposta().status, 404);
    EXPECT_EQ(r.resposta().corpo, "não há");
}

TEST(AgenteHttp, UserAgentCorpoECabecalhos) {
    ServidorHttps s({"api.exemplo.test"}, rotas);
    auto a = agente_para(s);
    PedidoHttp p{"POST", "https://api.exemplo.test/eco", {{"Authorization", "Bearer x"}}, std::string("{\"a\":1}")};
    auto r = a->executar(p);
    ASSERT_TRUE(r.ok()) << r.erro().texto;
    EXPECT_EQ(r.resposta().corpo, "{\"a\":1}");
    EXPECT_EQ(r.resposta().cabecalho("X-Metodo"), "POST");
    auto pedidos = s.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].cabecalhos["user-agent"], user_agent_padrao());
    EXPECT_EQ(user_agent_padrao().rfind("Trelvo/0.9.0 ", 0), 0u);
    EXPECT_EQ(pedidos[0].cabecalhos["authorization"], "Bearer x");
    EXPECT_EQ(pedidos[0].host, "api.exemplo.test");
}

TEST(AgenteHttp, TempoLimiteEConfianca) {
    ServidorHttps s({"api.exemplo.test"}, rotas);
    auto lento = agente_para(s, 300);
    auto r = lento->executar({"GET", "https://api.exemplo.test/lento"});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro().tipo, ErroHttp::Tipo::tempo_esgotado);

    // Without the test CA the server is not trusted.
    ConfigAgenteHttp c = config_agente_padrao();
    c.proxy = "";
    c.teste = OpcoesTesteHttp{s.conectar_a(), ""};
    auto sem_ca = criar_agente_curl(c)->executar({"GET", "https://api.exemplo.test/"});
    ASSERT_FALSE(sem_ca.ok());
    EXPECT_EQ(sem_ca.erro().tipo, ErroHttp::Tipo::rede);

    auto http = agente_para(s)->executar({"GET", "http://api.exemplo.test/"});
    ASSERT_FALSE(http.ok());
    EXPECT_EQ(http.erro().tipo, ErroHttp::Tipo::recusado);
}

TEST(AgenteHttp, LimitesDoPedido) {
    ServidorHttps s({"api.exemplo.test"}, rotas);
    auto a = agente_para(s);
    // A body past the caller's limit is cut off as it arrives; at the limit it passes.
    PedidoHttp grande{"GET", "https://api.exemplo.test/grande"};
    grande.max_corpo = 300 * 1024 - 1;
    auto r = a->executar(grande);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro().tipo, ErroHttp::Tipo::grande_demais);
    grande.max_corpo = 300 * 1024;
    auto inteiro = a->executar(grande);
    ASSERT_TRUE(inteiro.ok()) << inteiro.erro().texto;
    EXPECT_EQ(inteiro.resposta().corpo.size(), 300u * 1024);

    // The caller's time limit replaces the agent's own.
    PedidoHttp lento{"GET", "https://api.exemplo.test/lento"};
    lento.limite_ms = 300;
    auto l = a->executar(lento);
    ASSERT_FALSE(l.ok());
    EXPECT_EQ(l.erro().tipo, ErroHttp::Tipo::tempo_esgotado);
}

TEST(AgenteHttp, ProxyDoAmbiente) {
    struct Caso {
        std::map<std::string, std::string> env;
        std::optional<std::string> proxy;
        std::optional<std::string> sem;
    };
    const Caso casos[] = {
        {{}, std::nullopt, std::nullopt},
        {{{"https_proxy", "http://p:3128"}, {"HTTP_PROXY", "http://q:1"}}, "http://p:3128", std::nullopt},
        {{{"ALL_PROXY", ""}, {"HTTPS_PROXY", "proxy.local:8080"}}, "proxy.local:8080", std::nullopt},
        {{{"all_proxy", "http://[::1"}, {"http_proxy", "http://ok:1"}, {"no_proxy", "a.test"}},
         "http://ok:1",
         "a.test"},
        {{{"NO_PROXY", "x"}, {"no_proxy", "y"}}, std::nullopt, "x"},
    };
    for (const auto& c : casos) {
        auto p = proxy_do_ambiente([&](const char* n) -> std::optional<std::string> {
            auto it = c.env.find(n);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(p.proxy, c.proxy);
        EXPECT_EQ(p.sem_proxy, c.sem);
    }
}

TEST(AgenteHttp, CredencialNaoSegueParaOutroHost) {
    ServidorHttps s({"api.exemplo.test", "outro.exemplo.test"}, [](const PedidoRecebido& p) {
        if (p.alvo == "/fora") return RespostaTeste{302, {{"Location", "https://outro.exemplo.test/fim"}}, ""};
        if (p.alvo == "/volta") return RespostaTeste{302, {{"Location", "https://outro.exemplo.test/de-volta"}}, ""};
        if (p.alvo == "/de-volta") return RespostaTeste{302, {{"Location", "https://api.exemplo.test/fim"}}, ""};
        if (p.alvo == "/aqui") return RespostaTeste{301, {{"Location", "/fim"}}, ""};
        if (p.alvo == "/303") return RespostaTeste{303, {{"Location", "/eco"}}, ""};
        if (p.alvo == "/307") return RespostaTeste{307, {{"Location", "/eco"}}, ""};
        if (p.alvo == "/grande") return RespostaTeste{200, {}, std::string(5000, 'g')};
        return RespostaTeste{200, {}, p.metodo + " " + p.corpo};
    });
    auto a = agente_para(s);
    auto credenciais_recebidas = [&] {
        auto p = s.pedidos().back();
        return std::to_string(p.cabecalhos.count("authorization")) + std::to_string(p.cabecalhos.count("x-chave")) +
               std::to_string(p.cabecalhos.count("cookie")) + std::to_string(p.cabecalhos.count("x-comum"));
    };
    struct Caso {
        std::string alvo;
        std::string host_final;
        std::string recebidas;  // authorization, x-chave, cookie, x-comum on the last request
    };
    const Caso casos[] = {
        {"/aqui", "api.exemplo.test", "1111"},
        {"/fora", "outro.exemplo.test", "0001"},
        // Once dropped, a credential stays dropped, even back on the first host.
        {"/volta", "api.exemplo.test", "0001"},
    };
    for (const auto& c : casos) {
        PedidoHttp p{"GET",
                     "https://api.exemplo.test" + c.alvo,
                     {{"Authorization", "Bearer t"}, {"Cookie", "s=1"}, {"X-Comum", "1"}}};
        p.cabecalhos_de_credencial = {{"X-Chave", "k"}};
        ASSERT_TRUE(a->executar(p).ok()) << c.alvo;
        EXPECT_EQ(s.pedidos().back().host, c.host_final) << c.alvo;
        EXPECT_EQ(credenciais_recebidas(), c.recebidas) << c.alvo;
    }

    // A redirect the caller doesn't allow fails the call before it is followed.
    PedidoHttp vetado{"GET", "https://api.exemplo.test/fora"};
    vetado.permitir_redirecionamento = [](std::string_view destino) {
        return destino.find("outro") == std::string_view::npos;
    };
    const auto antes = s.pedidos().size();
    auto r = a->executar(vetado);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro().tipo, ErroHttp::Tipo::recusado);
    EXPECT_EQ(s.pedidos().size(), antes + 1);

    // A line break in any header never reaches the wire.
    for (auto p : {PedidoHttp{"GET", "https://api.exemplo.test/", {{"X-A", "a\r\nX-B: b"}}},
                   PedidoHttp{"GET", "https://api.exemplo.test/", {{"X-A\n", "a"}}}}) {
        auto e = a->executar(p);
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.erro().tipo, ErroHttp::Tipo::recusado);
    }
    PedidoHttp quebra{"GET", "https://api.exemplo.test/"};
    quebra.cabecalhos_de_credencial = {{"Authorization", "Bearer a\nb"}};
    EXPECT_FALSE(a->executar(quebra).ok());
    EXPECT_EQ(s.pedidos().size(), antes + 1);

    // 303 turns a POST into a GET; 307 repeats it with its body.
    EXPECT_EQ(a->executar({"POST", "https://api.exemplo.test/303", {}, std::string("x=1")}).resposta().corpo, "GET ");
    EXPECT_EQ(a->executar({"POST", "https://api.exemplo.test/307", {}, std::string("x=1")}).resposta().corpo,
              "POST x=1");

    // A body over the caller's limit fails the call with the status it came with.
    PedidoHttp limitado{"GET", "https://api.exemplo.test/grande"};
    limitado.max_corpo = 4999;
    auto g = a->executar(limitado);
    ASSERT_FALSE(g.ok());
    EXPECT_EQ(g.erro().tipo, ErroHttp::Tipo::grande_demais);
    EXPECT_EQ(g.erro().status, 200);
}

// The program's exit cuts a call short that the server holds, and every
// later call fails at once, without touching the network.
TEST(AgenteHttp, InterromperEncerraChamadasEmCursoEAsSeguintes) {
    std::atomic<int> recebidos{0};
    ServidorHttps s({"api.exemplo.test"}, [&](const PedidoRecebido&) {
        ++recebidos;
        return RespostaTeste{200, {}, "tarde demais", 60s};
    });
    auto a = agente_para(s);
    std::optional<ResultadoHttp> r;
    Trabalhador t("pedido", "teste");
    ASSERT_TRUE(t.iniciar([&] { r.emplace(a->executar({"GET", "https://api.exemplo.test/preso"})); }));
    for (int i = 0; i < 1000 && recebidos.load() == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(recebidos.load(), 1);
    a->interromper();
    t.parar();
    ASSERT_FALSE(r->ok());
    EXPECT_EQ(r->erro().tipo, ErroHttp::Tipo::rede);
    EXPECT_EQ(r->erro().descricao, "o programa está encerrando");

    auto depois = a->executar({"GET", "https://api.exemplo.test/"});
    ASSERT_FALSE(depois.ok());
    EXPECT_EQ(depois.erro().descricao, "o programa está encerrando");
    EXPECT_EQ(recebidos.load(), 1);
}
