// The wallpaper against a loopback HTTPS server standing in for the image
// host, with the desktop setting in GSettings' memory backend.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ferramentas/pasta_temporaria.hpp"
#include "ferramentas/servidor_https.hpp"
#include "plataforma/gio/fundo_do_desktop.hpp"
#include "sistema/conexoes/papel.hpp"

namespace trelvo::sistema::teste {
namespace {

constexpr const char* kHost = "images.unsplash.com";

std::string ler(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string chave(const char* nome) {
    GSettings* s = g_settings_new("org.gnome.desktop.background");
    gchar* v = g_settings_get_string(s, nome);
    std::string r = v;
    g_free(v);
    g_object_unref(s);
    return r;
}

trelvo::teste::RespostaTeste responder(const trelvo::teste::PedidoRecebido& p) {
    if (p.alvo == "/foto-1.jpg") return {200, {}, "\xFF\xD8 primeira foto"};
    if (p.alvo == "/foto-2.jpg") return {200, {}, "\xFF\xD8 segunda foto"};
    if (p.alvo == "/png") return {200, {}, "\x89PNG\r\n"};
    if (p.alvo == "/enorme") return {200, {}, std::string(kLimitePapel + 1, 'x')};
    if (p.alvo == "/miniatura-enorme") return {200, {}, std::string(kLimiteMiniatura + 1, 'x')};
    if (p.alvo == "/cortada") {
        trelvo::teste::RespostaTeste r{200, {}, "metade"};
        r.tamanho_anunciado = 4096;
        return r;
    }
    if (p.alvo == "/fora") return {302, {{"Location", "https://outro.exemplo.test/foto-1.jpg"}}, ""};
    if (p.alvo == "/dentro") return {302, {{"Location", "https://IMAGES.unsplash.com/foto-2.jpg"}}, ""};
    return {404, {}, "não há"};
}

class Papel : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("GSETTINGS_SCHEMA_DIR", TRELVO_ESQUEMAS_DE_TESTE, 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
    }
    Papel()
        : servidor_({kHost, "outro.exemplo.test"}, responder),
          agente_([&] {
              nucleo::ConfigAgenteHttp c = nucleo::config_agente_padrao();
              c.proxy = "";
              c.teste = nucleo::OpcoesTesteHttp{servidor_.conectar_a(), servidor_.ca_pem()};
              return nucleo::criar_agente_curl(c);
          }()),
          papel_(
              *agente_, plataforma::criar_fundo_do_desktop({plataforma::Desktop::gnome, {}, {}, 5000}),
              [&] { return std::optional(*pasta_ / "dados"); }, kHost) {}

    std::filesystem::path arquivo() const { return *pasta_ / "dados" / std::string(kArquivoDoPapel); }
    std::string url(const char* caminho) const { return std::string("https://") + kHost + caminho; }

    PastaTemporaria pasta_;
    trelvo::teste::ServidorHttps servidor_;
    std::unique_ptr<nucleo::AgenteHttp> agente_;
    PapelDeParede papel_;
};

TEST_F(Papel, AplicaGravaOArquivoEODesktopApontaParaEle) {
    ASSERT_TRUE(papel_.aplicar_papel_de_parede(url("/foto-1.jpg")));
    EXPECT_EQ(ler(arquivo()), "\xFF\xD8 primeira foto");
    gchar* uri = g_filename_to_uri(arquivo().c_str(), nullptr, nullptr);
    EXPECT_EQ(chave("picture-uri"), uri);
    EXPECT_EQ(chave("picture-uri-dark"), uri);
    g_free(uri);
    // A redirect that stays on the image host (any letter case) is followed.
    const nucleo::Status s = papel_.aplicar_papel_de_parede(url("/dentro"));
    ASSERT_TRUE(s) << s.erro();
    EXPECT_EQ(ler(arquivo()), "\xFF\xD8 segunda foto");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(*pasta_ / "dados"), {}), 1);  // no temporary left
}

TEST_F(Papel, DownloadRecusadoNaoTocaNoArquivoNemNoDesktop) {
    ASSERT_TRUE(papel_.aplicar_papel_de_parede(url("/foto-1.jpg")));
    const std::string antes = chave("picture-uri");
    struct Caso {
        std::string url;
        std::string erro;
    };
    const std::vector<Caso> casos = {
        {url("/enorme"), "download falhou (imagem maior que 26214400 bytes)"},
        {url("/fora"), "imagem fora do Unsplash"},
        {url("/nada"), "download falhou (o servidor respondeu 404)"},
        {"http://images.unsplash.com/foto-2.jpg", "imagem fora do Unsplash"},
        {"https://images.unsplash.com:443/foto-2.jpg", "imagem fora do Unsplash"},
        {"https://outro.exemplo.test/foto-2.jpg", "imagem fora do Unsplash"},
        {"https://images.unsplash.com.exemplo.test/foto-2.jpg", "imagem fora do Unsplash"},
    };
    for (const auto& k : casos) {
        const nucleo::Status s = papel_.aplicar_papel_de_parede(k.url);
        ASSERT_FALSE(s) << k.url;
        EXPECT_EQ(s.erro(), k.erro) << k.url;
    }
    // A body cut short by the connection is an error, never a photo.
    const nucleo::Status cortada = papel_.aplicar_papel_de_parede(url("/cortada"));
    ASSERT_FALSE(cortada);
    EXPECT_EQ(cortada.erro().rfind("sem conexão (", 0), 0u) << cortada.erro();
    EXPECT_EQ(ler(arquivo()), "\xFF\xD8 primeira foto");
    EXPECT_EQ(chave("picture-uri"), antes);
    // Only the image host was asked, and never for the off-host addresses.
    for (const auto& p : servidor_.pedidos()) EXPECT_EQ(p.host.substr(0, p.host.find(':')), kHost);
}

TEST_F(Papel, MiniaturaEmDataUrlJpegELimitada) {
    auto m = papel_.miniatura_do_papel(url("/png"));
    ASSERT_TRUE(m) << m.erro();
    EXPECT_EQ(*m, "data:image/jpeg;base64,iVBORw0K");
    auto g = papel_.miniatura_do_papel(url("/miniatura-enorme"));
    ASSERT_FALSE(g);
    EXPECT_EQ(g.erro(), "download falhou (imagem maior que 2097152 bytes)");
    EXPECT_FALSE(std::filesystem::exists(arquivo()));  // a preview writes nothing
}

TEST(PapelHost, SoOHostDasFotosDaBuild) {
    EXPECT_EQ(host_das_fotos().size(), 19u);
    EXPECT_TRUE(url_do_host("https://IMAGES.Unsplash.COM/x?y#z", "images.unsplash.com"));
    EXPECT_TRUE(url_do_host("https://images.unsplash.com", "images.unsplash.com"));
    for (const char* u : {"https://user@images.unsplash.com/", "https://images.unsplash.co/",
                          "ftp://images.unsplash.com/", "https:///x", ""})
        EXPECT_FALSE(url_do_host(u, "images.unsplash.com")) << u;
}

}  // namespace
}  // namespace trelvo::sistema::teste
