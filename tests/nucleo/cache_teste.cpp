#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "nucleo/cache.hpp"
#include "nucleo/thread.hpp"
#include "pasta_de_teste.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;
using trelvo::nucleo::teste::PastaDeDados;
namespace fs = std::filesystem;

TEST(Cache, HashENomes) {
    // Published FNV-1a 64-bit vectors.
    EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a_64("foobar"), 0x85944171f73967e8ull);

    PastaDeDados pasta;
    EXPECT_EQ(caminho_cache("clima", "a"), pasta.dados() / "cache" / "clima-af63dc4c8601ec8c.json");
    EXPECT_EQ(caminho_cache("x", ""), pasta.dados() / "cache" / "x-cbf29ce484222325.json");
    EXPECT_NE(caminho_cache("github", "k"), caminho_cache("gitlab", "k"));
    EXPECT_FALSE(fs::exists(pasta.dados()));

    // Identifiers come from the page: only these may name files.
    for (const char* ruim : {"", "../x", "a/b", "Clima", "clima.x", "a b", "..", "\xC3\xA7"})
        EXPECT_EQ(caminho_cache(ruim, "k"), std::nullopt) << ruim;
}

TEST(Cache, LeituraDeEntradas) {
    struct Caso {
        std::string texto;
        bool valido;
    };
    const Caso casos[] = {
        {R"({"url":"k","obtidoEm":1,"expiraEm":2,"modificado":"Mon","corpo":"{}"})", true},
        {R"( {"corpo":"c","extra":[1],"expiraEm":2,"obtidoEm":1,"url":"k"}
)",
         true},
        {R"({"url":"k","obtidoEm":1,"expiraEm":2,"modificado":null,"corpo":""})", true},
        {R"({"url":"k","obtidoEm":1,"expiraEm":2,"modificado":"Mon","corpo":"{}")", false},
        {R"({"url":"outra","obtidoEm":1,"expiraEm":2,"corpo":""})", false},
        {R"({"url":"k","obtidoEm":-1,"expiraEm":2,"corpo":""})", false},
        {R"({"url":"k","obtidoEm":1.5,"expiraEm":2,"corpo":""})", false},
        {R"({"url":"k","obtidoEm":1,"expiraEm":2})", false},
        {R"({"url":"k","obtidoEm":1,"expiraEm":2,"corpo":"","corpo":""})", false},
        {R"({"url":"k","obtidoEm":1,"expiraEm":2,"corpo":1})", false},
        {R"({"url":"k","obtidoEm":1,"expiraEm":2,"corpo":"","modificado":3})", false},
        {R"({"url":"k","obtidoEm":1,"expiraEm":2,"corpo":""} x)", false},
        // The array form: the five values in the object's order.
        {R"(["k",1,2,null,""])", true},
        {R"(["k",1,2,"Mon","{}"])", true},
        {R"(["k",1,2,""])", false},
        {R"(["k",1,2,null,"",0])", false},
        {R"(["outra",1,2,null,""])", false},
        {R"(["k",-1,2,null,""])", false},
        {R"(["k",1,2,3,""])", false},
        {R"(["k",1,2,null,1])", false},
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(guardado_de_json(c.texto, "k").has_value(), c.valido) << c.texto;
    auto g = guardado_de_json(R"({"corpo":"c","expiraEm":20,"obtidoEm":10,"url":"k"})", "k");
    EXPECT_EQ(*g, (Guardado{"k", 10, 20, std::nullopt, "c"}));
    EXPECT_EQ(*guardado_de_json(R"(["k",10,20,"Mon","c"])", "k"), (Guardado{"k", 10, 20, "Mon", "c"}));
}

TEST(Cache, GravacaoELeituraNoDisco) {
    PastaDeDados pasta;
    const Guardado g{"https://x.test/a?b=\"1\"", 100, 200, std::nullopt, "{\"a\":\"ç\n\"}"};
    gravar_cache_http("clima", g);
    const fs::path arquivo = *caminho_cache("clima", g.url);
    EXPECT_EQ(nucleo::teste::ler(arquivo),
              R"({"url":"https://x.test/a?b=\"1\"","obtidoEm":100,"expiraEm":200,"modificado":null,)"
              R"("corpo":"{\"a\":\"ç\n\"}"})");
    EXPECT_EQ(ler_cache_http("clima", g.url), g);
    EXPECT_EQ(ler_cache_http("clima", "outra"), std::nullopt);
    EXPECT_EQ(ler_cache_http("agenda", g.url), std::nullopt);

    struct stat st {};
    ASSERT_EQ(::stat((pasta.dados() / "cache").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(arquivo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An entry copied under another key's name answers for nobody; a cut file is no entry.
    fs::copy_file(arquivo, *caminho_cache("clima", "k2"));
    EXPECT_EQ(ler_cache_http("clima", "k2"), std::nullopt);
    const std::string texto = nucleo::teste::ler(arquivo);
    nucleo::teste::escrever(arquivo, texto.substr(0, texto.size() / 2));
    EXPECT_EQ(ler_cache_http("clima", g.url), std::nullopt);

    // An invalid identifier writes nothing.
    gravar_cache_http("../fora", g);
    EXPECT_EQ(nucleo::teste::nomes_em(pasta.dados()), std::vector<std::string>{"cache"});
}

TEST(Cache, EntradaAlemDoLimiteNaoELidaNemGravada) {
    PastaDeDados pasta;
    // Just under and just over the bound, as the file's size: the body goes into an empty entry's
    // text, which ends in "corpo":""}.
    const std::string vazio = json_compacto(Json(Guardado{"k", 1, 2, std::nullopt, ""}));
    for (const std::uintmax_t tamanho : {kMaiorEntradaDeCache, kMaiorEntradaDeCache + 1}) {
        SCOPED_TRACE(tamanho);
        const Guardado g{"k", 1, 2, std::nullopt, std::string(tamanho - vazio.size(), 'a')};
        const fs::path arquivo = *caminho_cache("clima", g.url);
        std::string texto;
        texto.reserve(tamanho);
        texto.append(vazio, 0, vazio.size() - 2).append(g.corpo).append(vazio, vazio.size() - 2);
        nucleo::teste::escrever(arquivo, texto);
        ASSERT_EQ(fs::file_size(arquivo), tamanho);
        EXPECT_EQ(ler_cache_http("clima", g.url).has_value(), tamanho <= kMaiorEntradaDeCache);

        // Writing it: what could not be read back is not written.
        fs::remove(arquivo);
        gravar_cache_http("clima", g);
        EXPECT_EQ(fs::exists(arquivo), tamanho <= kMaiorEntradaDeCache);
    }
}

class CacheLimpeza : public ::testing::Test {
protected:
    PastaDeDados pasta;
    void SetUp() override {
        auto t = trava_de_falhas().travar();
        t->falhas.clear();
    }
    void falha(const std::string& widget, const std::string& chave) {
        auto t = trava_de_falhas().travar();
        t->falhas[{widget, chave}] = FalhaHttp{1, 5, "erro"};
    }
    std::vector<std::pair<std::string, std::string>> falhas() {
        auto t = trava_de_falhas().travar();
        std::vector<std::pair<std::string, std::string>> r;
        for (const auto& [k, v] : t->falhas) r.push_back(k);
        return r;
    }
    fs::path entrada(const std::string& widget, const std::string& chave) {
        gravar_cache_http(widget, Guardado{chave, 1, 2, std::nullopt, "c"});
        return *caminho_cache(widget, chave);
    }
};

TEST_F(CacheLimpeza, SegredoComumRemoveSoASuaEntrada) {
    const fs::path agenda = entrada("google", "segredo:agenda");
    const fs::path outra = entrada("google", "https://x.test/");
    falha("google", "segredo:agenda");
    falha("google", "https://x.test/");
    invalidar_cache_do_segredo("google", "agenda");
    EXPECT_FALSE(fs::exists(agenda));
    EXPECT_TRUE(fs::exists(outra));
    EXPECT_EQ(falhas(), (std::vector<std::pair<std::string, std::string>>{{"google", "https://x.test/"}}));

    // Removing from memory gives the record back once.
    auto t = trava_de_falhas().travar();
    EXPECT_EQ(remover_cache_da_memoria(*t, "google", "https://x.test/"), (FalhaHttp{1, 5, "erro"}));
    EXPECT_EQ(remover_cache_da_memoria(*t, "google", "https://x.test/"), std::nullopt);
}

TEST_F(CacheLimpeza, ChaveDoServicoLimpaTudoDoWidget) {
    const fs::path a = entrada("shopify", "https://loja.test/1");
    const fs::path b = entrada("shopify", "segredo:chave");
    const fs::path vizinho = entrada("shopify-x", "https://loja.test/1");
    const fs::path outro = entrada("stripe", "https://s.test/");
    const fs::path cache = pasta.dados() / "cache";
    const std::vector<std::string> intocados = {
        "shopify-0123456789abcde.json",    // 15 digits
        "shopify-0123456789abcdef0.json",  // 17 digits
        "shopify-0123456789abcdef.JSON",   // capitals in the extension
        "shopify-0123456789abcdeg.json",   // not hexadecimal
        "shopify-0123456789abcdef.json.tmp", "shopifyy-0123456789abcdef.json",
    };
    for (const auto& n : intocados) nucleo::teste::escrever(cache / n, "x");
    nucleo::teste::escrever(cache / "shopify-0123456789ABCDEF.json", "maiúsculas contam");
    falha("shopify", "https://loja.test/1");
    falha("shopify", "outra");
    falha("stripe", "https://s.test/");

    invalidar_cache_do_segredo("shopify", "chave");

    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(cache / "shopify-0123456789ABCDEF.json"));
    EXPECT_TRUE(fs::exists(vizinho));
    EXPECT_TRUE(fs::exists(outro));
    for (const auto& n : intocados) EXPECT_TRUE(fs::exists(cache / n)) << n;
    EXPECT_EQ(falhas(), (std::vector<std::pair<std::string, std::string>>{{"stripe", "https://s.test/"}}));

    // So does "oauth".
    invalidar_cache_do_segredo("stripe", "oauth");
    EXPECT_FALSE(fs::exists(outro));
    EXPECT_TRUE(falhas().empty());
}

TEST_F(CacheLimpeza, SemPastaDeCacheNadaECriado) {
    falha("clima", "k");
    limpar_cache_do_servico("clima");
    EXPECT_TRUE(falhas().empty());
    EXPECT_FALSE(fs::exists(pasta.dados()));
    // An identifier that could leave the folder touches no file.
    const fs::path fora = pasta.raiz() / "fora-0123456789abcdef.json";
    nucleo::teste::escrever(fora, "x");
    limpar_cache_do_servico("../fora");
    invalidar_cache_do_segredo("../fora", "chave");
    EXPECT_TRUE(fs::exists(fora));
}

// Requests to one host go one by one, to other hosts side by side up to the
// bound; clearing the cache waits for the requests under way, and requests
// that come meanwhile wait behind it.
TEST(PortaDeRede, UmPorHostAteOLimiteEALimpezaSozinha) {
    PortaDeRede porta;
    std::mutex m;
    std::vector<std::string> eventos;
    const auto anotar = [&](std::string e) {
        std::lock_guard lk(m);
        eventos.push_back(std::move(e));
    };
    // Waits for callers to block inside the gate (a wrong entry would show first).
    const auto esperar_que_esperem = [&](std::size_t n) {
        while (porta.esperando() < n) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    std::vector<std::string> hosts;
    for (std::size_t i = 0; i < kHostsAoMesmoTempo; ++i) hosts.push_back("h" + std::to_string(i) + ".test");
    std::vector<std::optional<PortaDeRede::Vez>> vezes;
    for (const auto& h : hosts) vezes.emplace_back(porta.do_host(h));
    EXPECT_EQ(porta.hosts_em_uso(), std::set<std::string>(hosts.begin(), hosts.end()));

    // One host past the bound and a second request to a busy host: both wait.
    Trabalhador alem("alem", "teste"), mesmo("mesmo", "teste");
    ASSERT_TRUE(alem.iniciar([&] {
        auto v = porta.do_host("outro.test");
        anotar("outro entrou");
    }));
    ASSERT_TRUE(mesmo.iniciar([&] {
        auto v = porta.do_host(hosts[1]);
        anotar("h1 de novo");
    }));
    esperar_que_esperem(2);
    anotar("solta h0");
    vezes[0].reset();
    alem.parar();
    anotar("solta h1");
    vezes[1].reset();
    mesmo.parar();
    EXPECT_EQ(eventos, (std::vector<std::string>{"solta h0", "outro entrou", "solta h1", "h1 de novo"}));

    // The whole network once the two still held end; a request meanwhile waits behind it.
    eventos.clear();
    Trabalhador limpeza("limpeza", "teste"), depois("depois", "teste");
    ASSERT_TRUE(limpeza.iniciar([&] {
        auto v = porta.inteira();
        anotar("limpeza");
    }));
    esperar_que_esperem(1);
    ASSERT_TRUE(depois.iniciar([&] {
        auto v = porta.do_host("novo.test");
        anotar("novo");
    }));
    esperar_que_esperem(2);
    anotar("soltas");
    vezes[2].reset();
    vezes[3].reset();
    limpeza.parar();
    depois.parar();
    EXPECT_EQ(eventos, (std::vector<std::string>{"soltas", "limpeza", "novo"}));
    EXPECT_TRUE(porta.hosts_em_uso().empty());
}
