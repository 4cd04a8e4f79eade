#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

using namespace std::string_literals;

#include "nucleo/utilidades.hpp"
#include "pasta_de_teste.hpp"
#include "plataforma/falsos/versao_windows_falsa.hpp"

using namespace trelvo;
using teste::PastaDeDados;
namespace fs = std::filesystem;

TEST(Utilidades, HostDaUrl) {
    struct Caso {
        const char* url;
        std::optional<std::string_view> host;
    };
    const Caso casos[] = {
        {"https://api.example.com/v1/x?y=1", "api.example.com"},
        {"https://API.Example.COM", "API.Example.COM"},
        {"https://a-b.c?q", "a-b.c"},
        {"https://a.b#frag", "a.b"},
        {"https://example.com:443/", std::nullopt},
        {"https://user@example.com/", std::nullopt},
        {"http://example.com/", std::nullopt},
        {"HTTPS://example.com/", std::nullopt},
        {"https://", std::nullopt},
        {"https:///path", std::nullopt},
        {"https://[::1]/", std::nullopt},
        {"https://exa%6dple.com/", std::nullopt},
        {"https://exámple.com/", std::nullopt},
        {" https://example.com", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(host_da_url(c.url), c.host) << c.url;
}

TEST(Utilidades, NomesTemporarios) {
    const std::string pid = std::to_string(::getpid());
    struct Caso {
        const char* alvo;
        const char* comeco;
    };
    for (const Caso& c : {Caso{"/d/agenda.json", "/d/agenda."}, Caso{"/d/a.b.json", "/d/a.b."},
                          Caso{"/d/semextensao", "/d/semextensao."}, Caso{"/d/.bashrc", "/d/.bashrc."}}) {
        const std::string t = caminho_temporario(c.alvo).string();
        EXPECT_EQ(t.rfind(std::string(c.comeco) + pid + "-", 0), 0u) << t;
        EXPECT_EQ(t.substr(t.size() - 4), ".tmp");
    }
    EXPECT_NE(caminho_temporario("/d/x.json"), caminho_temporario("/d/x.json"));
}

TEST(Utilidades, GravacaoAtomica) {
    PastaDeDados pasta;
    using Gravar = Status (*)(const fs::path&, std::string_view, unsigned);
    for (Gravar gravar : {Gravar(&gravar_arquivo_atomico), Gravar(&gravar_arquivo_seguro)}) {
        const fs::path alvo = pasta.raiz() / "nova" / "funda" / "agenda.json";
        ASSERT_TRUE(gravar(alvo, "um", 0600).ok());
        ASSERT_TRUE(gravar(alvo, std::string("dois\0três", 9), 0600).ok());
        EXPECT_EQ(teste::ler(alvo), std::string("dois\0três", 9));
        EXPECT_EQ(teste::nomes_em(alvo.parent_path()), std::vector<std::string>{"agenda.json"});
        struct stat st {};
        ASSERT_EQ(::stat(alvo.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // A refused move (the target is a non-empty folder) keeps the target
        // and leaves no temporary file.
        const fs::path pasta_alvo = pasta.raiz() / "ocupado.json";
        fs::create_directories(pasta_alvo / "x");
        auto s = gravar(pasta_alvo, "novo", 0666);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.erro().empty());
        EXPECT_EQ(teste::nomes_em(pasta.raiz()), (std::vector<std::string>{"nova", "ocupado.json"}));
        fs::remove_all(pasta.raiz() / "nova");
        fs::remove_all(pasta_alvo);

        // A parent that is a file cannot become a folder.
        teste::escrever(pasta.raiz() / "arquivo", "x");
        EXPECT_FALSE(gravar(pasta.raiz() / "arquivo" / "a.json", "y", 0666).ok());
        fs::remove(pasta.raiz() / "arquivo");
    }
}

TEST(Utilidades, EscritoresConcorrentesNuncaMisturamConteudos) {
    PastaDeDados pasta;
    const fs::path alvo = pasta.raiz() / "estado.json";
    std::vector<std::thread> ts;
    for (char letra = 'a'; letra < 'a' + 6; ++letra) {
        ts.emplace_back([&alvo, letra] {
            const std::string conteudo(200000, letra);
            for (int i = 0; i < 20; ++i) ASSERT_TRUE(gravar_arquivo_seguro(alvo, conteudo).ok());
        });
    }
    for (auto& t : ts) t.join();
    const std::string final = teste::ler(alvo);
    ASSERT_EQ(final.size(), 200000u);
    EXPECT_EQ(final, std::string(200000, final[0]));
    EXPECT_EQ(teste::nomes_em(pasta.raiz()), std::vector<std::string>{"estado.json"});
}

TEST(Utilidades, ValoresDeVersaoDoWindows) {
    plataforma::RegistroVersaoFalso registro;
    registro.valores = {{"CurrentBuild", "22631"}, {"Aparado", "  10.0\t\0\0"s}, {"Vazio", " \0"s}};
    EXPECT_EQ(ler_valor_versao_windows(registro, "CurrentBuild"), "22631");
    EXPECT_EQ(ler_valor_versao_windows(registro, "Aparado"), "10.0");
    EXPECT_EQ(ler_valor_versao_windows(registro, "Vazio"), std::nullopt);
    EXPECT_EQ(ler_valor_versao_windows(registro, "Ausente"), std::nullopt);

    plataforma::RegistroVersaoIndisponivel linux;
    EXPECT_EQ(ler_valor_versao_windows(linux, "CurrentBuild"), std::nullopt);

    struct Caso {
        std::optional<std::string_view> texto;
        std::optional<std::uint32_t> numero;
    };
    const Caso casos[] = {
        {"22631", 22631u}, {"+19041", 19041u}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
        {"22631.1", std::nullopt}, {"2263a", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
        {"++1", std::nullopt}, {"-1", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(numero_build_de_texto(c.texto), c.numero) << c.texto.value_or("(nada)");

    // On Linux the process's own source has no such values.
    EXPECT_EQ(numero_build_windows(), std::nullopt);
}
