#include "contexto/recursos.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

using namespace trelvo::contexto;
namespace fs = std::filesystem;

namespace {

std::string texto(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::vector<std::uint8_t> ler_arquivo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(Recursos, CadaArquivoConstruidoEServidoComBytesETipo) {
    Recursos r;
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(TRELVO_WEB_DIST)) {
        if (!e.is_regular_file()) continue;
        auto caminho = "/" + fs::relative(e.path(), TRELVO_WEB_DIST).generic_string();
        auto servido = r.buscar(caminho);
        ASSERT_TRUE(servido.has_value()) << caminho;
        EXPECT_EQ(servido->bytes, ler_arquivo(e.path())) << caminho;
        const char* esperado = caminho.ends_with(".html")  ? "text/html"
                               : caminho.ends_with(".js")  ? "text/javascript"
                               : caminho.ends_with(".css") ? "text/css"
                                                           : "?";
        EXPECT_EQ(servido->mime, esperado) << caminho;
        ++n;
    }
    EXPECT_EQ(n, recursos_embutidos().size());
}

TEST(Recursos, CaminhosQueNaoSaoArquivosNaoSaoEncontrados) {
    Recursos r;
    std::string js;
    for (const auto& e : recursos_embutidos())
        if (std::string_view(e.caminho).ends_with(".js")) js = e.caminho;
    ASSERT_FALSE(js.empty());
    const std::string casos[] = {
        "",
        "/",
        "index.html",
        "/INDEX.HTML",
        "/index.htm",
        "/index.html/",
        "//index.html",
        "/index.html?x=1",
        "/index.html?",
        "/index.html#topo",
        "/../index.html",
        "/assets/../index.html",
        "/..",
        "/assets",
        "/assets/",
        "/%69ndex.html",
        "/nada.js",
        js + "?v=2",
        "\\index.html",
        std::string("/index.html\0", 12),
    };
    for (const auto& c : casos) EXPECT_FALSE(r.buscar(c).has_value()) << c;
    EXPECT_TRUE(r.buscar("/index.html").has_value());
}

TEST(Recursos, ConjuntoExatoENomesReferenciadosPresentes) {
    std::set<std::string> nomes;
    for (const auto& e : recursos_embutidos()) nomes.insert(e.caminho);
    const std::regex formas[] = {
        std::regex(R"(/index\.html)"),
        std::regex(R"(/assets/index-[A-Za-z0-9_-]{8}\.js)"),
        std::regex(R"(/assets/index-[A-Za-z0-9_-]{8}\.css)"),
        std::regex(R"(/assets/municipios-[A-Za-z0-9_-]{8}\.js)"),
        std::regex(R"(/assets/cidades-mundo-[A-Za-z0-9_-]{8}\.js)"),
        std::regex(R"(/assets/logica-trabalhador-[A-Za-z0-9_-]{8}\.js)"),
    };
    std::string script;
    for (const auto& f : formas) {
        int achados = 0;
        for (const auto& n : nomes)
            if (std::regex_match(n, f)) {
                ++achados;
                if (n.starts_with("/assets/index-") && n.ends_with(".js")) script = n;
            }
        EXPECT_EQ(achados, 1);
    }
    // The rest are the chunks the page loads on demand (panels, options editors), named by hash.
    const std::regex pedaco(R"(/assets/[a-z][a-z0-9-]*-[A-Za-z0-9_-]{8}\.js)");
    for (const auto& n : nomes)
        EXPECT_TRUE(n == "/index.html" || n.ends_with(".css") || std::regex_match(n, pedaco)) << n;

    Recursos r;
    std::set<std::string> referenciados;
    auto html = texto(r.buscar("/index.html")->bytes);
    std::regex attr(R"re((?:src|href)="\.?/?([^"]+)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attr); it != std::sregex_iterator(); ++it)
        referenciados.insert("/" + (*it)[1].str());
    ASSERT_FALSE(script.empty());
    // Chunks by import() or a static import between chunks, workers by their URL beside the bundle:
    // read from every script, so a chunk only another chunk names counts too.
    std::regex imp(R"re((?:import\(|import\s*|from\s*)"\./([^"]+\.js)"|new URL\("([^"]+\.js)",import\.meta\.url\))re");
    for (const auto& n : nomes) {
        if (!n.ends_with(".js")) continue;
        auto codigo = texto(r.buscar(n)->bytes);
        for (auto it = std::sregex_iterator(codigo.begin(), codigo.end(), imp); it != std::sregex_iterator(); ++it)
            referenciados.insert("/assets/" + ((*it)[1].matched ? (*it)[1] : (*it)[2]).str());
    }
    referenciados.insert("/index.html");
    // Every name the page and the bundle use is embedded, and nothing else is.
    EXPECT_EQ(referenciados, nomes);
}

TEST(Recursos, FluxoDanificadoNaoEEncontradoETiposPorExtensao) {
    static const unsigned char lixo[] = {1, 2, 3, 4, 5};
    const RecursoEmbutido tabela[] = {{"/x.js", lixo, sizeof lixo, 10}};
    EXPECT_FALSE(Recursos(tabela).buscar("/x.js").has_value());

    const std::pair<const char*, const char*> tipos[] = {
        {"/a.html", "text/html"},
        {"/a.js", "text/javascript"},
        {"/a.css", "text/css"},
        {"/a.svg", "image/svg+xml"},
        {"/a.woff2", "font/woff2"},
        {"/a.json", "application/json"},
        {"/a", "application/octet-stream"},
        {"/a.js.map", "application/octet-stream"},
    };
    for (const auto& [c, m] : tipos) EXPECT_EQ(tipo_mime(c), m) << c;
}
