// Secrets in a real Secret Service (gnome-keyring on a private bus, started
// by tests/ferramentas/com-chaveiro), and on a desktop without one.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>

#include "nucleo/pasta_de_teste.hpp"
#include "plataforma/libsecret/cofre_libsecret.hpp"
#include "servicos/apoio.hpp"
#include "servicos/ativacao.hpp"
#include "servicos/navegador_falso.hpp"
#include "servicos/oauth.hpp"
#include "servicos/segredos.hpp"
#include "servicos/tokens.hpp"

using namespace trelvo;
using namespace trelvo::servicos;

namespace {

bool com_chaveiro() {
    const char* m = std::getenv("TRELVO_CHAVEIRO");
    return m && std::string(m) == "real";
}

// What the store holds under our schema for (widget, nome): label and value.
struct Item {
    std::string rotulo;
    std::string valor;
};

std::vector<Item> itens_guardados(const std::string& widget, const std::string& nome) {
    static const SecretSchema esquema = {"app.trelvo.Segredo",
                                         SECRET_SCHEMA_NONE,
                                         {{"widget", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"nome", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};
    GError* e = nullptr;
    GList* lista = secret_password_search_sync(
        &esquema, static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS),
        nullptr, &e, "widget", widget.c_str(), "nome", nome.c_str(), nullptr);
    EXPECT_EQ(e, nullptr) << (e ? e->message : "");
    if (e) g_error_free(e);
    std::vector<Item> r;
    for (GList* l = lista; l; l = l->next) {
        auto* item = static_cast<SecretRetrievable*>(l->data);
        gchar* rotulo = secret_retrievable_get_label(item);
        SecretValue* v = secret_retrievable_retrieve_secret_sync(item, nullptr, nullptr);
        gsize n = 0;
        const gchar* dados = v ? secret_value_get(v, &n) : nullptr;
        r.push_back({rotulo ? rotulo : "", dados ? std::string(dados, n) : ""});
        if (v) secret_value_unref(v);
        g_free(rotulo);
    }
    g_list_free_full(lista, g_object_unref);
    return r;
}

}  // namespace

TEST(ChaveiroReal, GuardaEncontraEApaga) {
    if (!com_chaveiro()) GTEST_SKIP() << "runs under tests/ferramentas/com-chaveiro";
    nucleo::teste::PastaDeDados pasta;
    auto cofre = plataforma::criar_cofre_libsecret();

    EXPECT_FALSE(executar_segredo_existe(*cofre, "stripe", "chave"));
    ASSERT_TRUE(executar_segredo_definir(*cofre, "stripe", "chave", "sk_test_1"));
    ASSERT_TRUE(executar_segredo_definir(*cofre, "stripe", "chave", "sk_test_2"));  // replaces
    ASSERT_TRUE(executar_segredo_definir(*cofre, "gmail", "chave", "outra"));
    EXPECT_EQ(ler_segredo(*cofre, "stripe", "chave"), "sk_test_2");
    EXPECT_EQ(ler_segredo(*cofre, "gmail", "chave"), "outra");

    // One item per secret, labelled with its owner and name.
    auto itens = itens_guardados("stripe", "chave");
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].rotulo, "Trelvo/stripe/chave");
    EXPECT_EQ(itens[0].valor, "sk_test_2");

    // Any bytes of a UTF-8 text come back whole, the empty text included.
    const std::string estranho = std::string("á\0b\n\"{}", 8);
    ASSERT_TRUE(executar_segredo_definir(*cofre, "agenda", "casa", estranho));
    EXPECT_EQ(ler_segredo(*cofre, "agenda", "casa"), estranho);
    ASSERT_TRUE(executar_segredo_definir(*cofre, "agenda", "vazio", ""));
    EXPECT_TRUE(executar_segredo_existe(*cofre, "agenda", "vazio"));
    EXPECT_EQ(ler_segredo(*cofre, "agenda", "vazio"), "");

    // A fresh store object finds what the first stored.
    auto outro = plataforma::criar_cofre_libsecret();
    EXPECT_EQ(ler_segredo(*outro, "stripe", "chave"), "sk_test_2");

    ASSERT_TRUE(executar_segredo_apagar(*cofre, "stripe", "chave"));
    EXPECT_FALSE(executar_segredo_existe(*cofre, "stripe", "chave"));
    EXPECT_TRUE(itens_guardados("stripe", "chave").empty());
    EXPECT_EQ(ler_segredo(*cofre, "gmail", "chave"), "outra");        // the other owner's stays
    EXPECT_TRUE(executar_segredo_apagar(*cofre, "stripe", "chave"));  // absent: nothing to do
    // Nothing about the store went to the log.
    EXPECT_EQ(nucleo::teste::ler(pasta.dados() / "trelvo.log").find("sk_test"), std::string::npos);
}

TEST(ChaveiroReal, SemServicoNadaExisteEGravarFalha) {
    if (com_chaveiro()) GTEST_SKIP() << "a Secret Service is running";
    nucleo::teste::PastaDeDados pasta;
    auto cofre = plataforma::criar_cofre_libsecret();
    EXPECT_FALSE(executar_segredo_existe(*cofre, "stripe", "chave"));
    EXPECT_FALSE(ler_segredo(*cofre, "gmail", "oauth"));
    auto s = executar_segredo_definir(*cofre, "stripe", "chave", "valor-muito-secreto");
    ASSERT_FALSE(s);
    EXPECT_FALSE(s.erro().empty());
    EXPECT_EQ(s.erro().find("valor-muito-secreto"), std::string::npos) << s.erro();
    // The service's own words (often not in the user's language) stay for the log: the page
    // words the refusal itself, by this kind.
    EXPECT_EQ(s.falha().tipo, nucleo::TipoDeErro::chaveiro) << s.erro();
    EXPECT_TRUE(executar_segredo_apagar(*cofre, "stripe", "chave"));  // nothing found, nothing done
    // The missing facility is said once.
    const std::string log = nucleo::teste::ler(pasta.dados() / "trelvo.log");
    const auto primeira = log.find("chaveiro do sistema indisponível");
    ASSERT_NE(primeira, std::string::npos) << log;
    EXPECT_EQ(log.find("chaveiro do sistema indisponível", primeira + 1), std::string::npos);
    EXPECT_NE(log.find("\"nivel\":\"aviso\""), std::string::npos);
}

// The key that seals the reminder toasts' activation file: in the keyring
// when there is one, else in a file only the user reads; either way the
// process a click starts later finds it.
TEST(ChaveiroReal, ChaveDosAvisosComOuSemChaveiro) {
    namespace fs = std::filesystem;
    trelvo::nucleo::teste::PastaDeDados pasta;
    const fs::path chaves = pasta.dados() / plataforma::kPastaDasChaves;
    const fs::path arquivo = pasta.dados() / kArquivoDestinos;
    ArquivoDeDestinos bar(arquivo, plataforma::criar_cofre_de_chaves(chaves));
    ASSERT_TRUE(bar.registrar({{"id-entrar", "https://meet.exemplo/abc"}, {"id-abrir", std::nullopt}}, 1000));

    ArquivoDeDestinos clique(arquivo, plataforma::criar_cofre_de_chaves(chaves));
    auto lidos = clique.carregar();
    ASSERT_TRUE(lidos) << lidos.erro();
    ASSERT_EQ(lidos->size(), 2u);
    EXPECT_EQ(lidos->at("id-entrar").reuniao, "https://meet.exemplo/abc");

    std::vector<fs::path> arquivos_de_chave;
    std::error_code ec;
    for (fs::directory_iterator it(chaves, ec), fim; !ec && it != fim; it.increment(ec))
        arquivos_de_chave.push_back(it->path());
    const std::string log = nucleo::teste::ler(pasta.dados() / "trelvo.log");
    if (com_chaveiro()) {
        EXPECT_TRUE(arquivos_de_chave.empty());
        EXPECT_EQ(log.find("sem chaveiro do sistema"), std::string::npos) << log;
        return;
    }
    ASSERT_EQ(arquivos_de_chave.size(), 1u);
    EXPECT_EQ(fs::status(arquivos_de_chave[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(chaves).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    // A second toast seals with the same key, and the fallback is said once.
    ASSERT_TRUE(bar.registrar({{"id-2", std::nullopt}}, 2000));
    ASSERT_TRUE(clique.carregar());
    EXPECT_EQ(clique.carregar()->size(), 3u);
    const std::string depois = nucleo::teste::ler(pasta.dados() / "trelvo.log");
    const auto primeira = depois.find("sem chaveiro do sistema");
    ASSERT_NE(primeira, std::string::npos) << depois;
    EXPECT_EQ(depois.find("sem chaveiro do sistema", primeira + 1), std::string::npos);
}

// The whole sign-in: the browser's return on the loopback listener, the
// exchange at a loopback provider, the tokens in the real store, and a
// refresh later that replaces them there.
TEST(ChaveiroReal, ContaConectadaGuardaOsTokensNoChaveiro) {
    if (!com_chaveiro()) GTEST_SKIP() << "runs under tests/ferramentas/com-chaveiro";
    std::mutex m;
    std::string proxima = R"({"access_token":"at-1","refresh_token":"rt-1","expires_in":3600,"user_id":"u-9"})";
    trelvo::teste::ServidorHttps provedor(servicos::teste::hosts_de_teste(), [&](const trelvo::teste::PedidoRecebido&) {
        std::lock_guard lk(m);
        return trelvo::teste::RespostaTeste{200, {{"Content-Type", "application/json"}}, proxima};
    });
    servicos::teste::ContextoDeTeste t(&provedor);
    t.ctx.cofre = plataforma::criar_cofre_libsecret();
    ASSERT_TRUE(executar_segredo_definir(*t.ctx.cofre, "x", "cliente", "meu-cliente"));
    t.ctx.porta_login = servicos::teste::porta_livre();
    t.ctx.prazo_login = std::chrono::seconds(20);
    servicos::teste::NavegadorFalso nav(t.ctx.porta_login, [](const std::string& url) {
        return std::vector<std::string>{
            servicos::teste::get("/retorno?state=" + servicos::teste::da_url(url, "state") + "&code=c1")};
    });
    t.ctx.abrir_destino = nav.abridor();

    auto r = executar_oauth_conectar(t.ctx, "x", std::nullopt);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(*r, nucleo::Json("u-9"));
    EXPECT_NE(nav.respostas().at(0).find("Conta conectada."), std::string::npos);
    auto itens = itens_guardados("x", "oauth");
    ASSERT_EQ(itens.size(), 1u);
    auto guardado = tokens_de_json(itens[0].valor);
    ASSERT_TRUE(guardado);
    EXPECT_EQ(*guardado, (Tokens{"at-1", "rt-1", t.agora() + 3600, "u-9"}));

    {
        std::lock_guard lk(m);
        proxima = R"({"access_token":"at-2","expires_in":3600})";
    }
    t.avancar(std::chrono::seconds(3600 - kAntecedenciaDeRenovacao + 5));
    EXPECT_EQ(*carregar_token_oauth(t.ctx, "x"), "at-2");
    itens = itens_guardados("x", "oauth");
    ASSERT_EQ(itens.size(), 1u);
    guardado = tokens_de_json(itens[0].valor);
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->acesso, "at-2");
    EXPECT_EQ(guardado->renovacao, "rt-1");
    EXPECT_TRUE(executar_segredo_apagar(*t.ctx.cofre, "x", "oauth"));
    EXPECT_TRUE(executar_segredo_apagar(*t.ctx.cofre, "x", "cliente"));
}
