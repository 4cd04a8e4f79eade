#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace std::string_literals;

#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"
#include "pasta_de_teste.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;
using trelvo::nucleo::teste::PastaDeDados;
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

namespace {

std::size_t descritores_abertos() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace

TEST(Utilidades, GravacaoAtomica) {
    PastaDeDados pasta;
    const fs::path alvo = pasta.raiz() / "nova" / "funda" / "agenda.json";
    ASSERT_TRUE(gravar_arquivo_atomico(alvo, "um", 0600).ok());
    ASSERT_TRUE(gravar_arquivo_atomico(alvo, std::string("dois\0três", 9), 0600).ok());
    EXPECT_EQ(nucleo::teste::ler(alvo), std::string("dois\0três", 9));
    EXPECT_EQ(nucleo::teste::nomes_em(alvo.parent_path()), std::vector<std::string>{"agenda.json"});
    struct stat st {};
    ASSERT_EQ(::stat(alvo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A refused move (the target is a non-empty folder) keeps the target,
    // leaves no temporary file and no open descriptor.
    const fs::path pasta_alvo = pasta.raiz() / "ocupado.json";
    fs::create_directories(pasta_alvo / "x");
    const std::size_t antes = descritores_abertos();
    for (int i = 0; i < 3; ++i) {
        auto s = gravar_arquivo_atomico(pasta_alvo, "novo", 0666);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.erro().empty());
    }
    EXPECT_EQ(descritores_abertos(), antes);
    EXPECT_EQ(nucleo::teste::nomes_em(pasta.raiz()), (std::vector<std::string>{"nova", "ocupado.json"}));

    // A parent that is a file cannot become a folder.
    nucleo::teste::escrever(pasta.raiz() / "arquivo", "x");
    EXPECT_FALSE(gravar_arquivo_atomico(pasta.raiz() / "arquivo" / "a.json", "y", 0666).ok());
}

// A pipe takes at most its capacity per write: the rest must follow, and a
// reader that went away is an error with its errno.
TEST(Utilidades, EscreverTudo) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string grande(1 << 20, 'x');
    std::string lido;
    Trabalhador leitor("leitor", "teste");
    ASSERT_TRUE(leitor.iniciar([&] {
        char buf[65536];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) lido.append(buf, static_cast<std::size_t>(n));
    }));
    EXPECT_TRUE(escrever_tudo(fds[1], grande));
    ::close(fds[1]);
    leitor.parar();
    EXPECT_EQ(lido, grande);

    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    std::signal(SIGPIPE, SIG_IGN);
    int codigo = 0;
    EXPECT_FALSE(escrever_tudo(fds[1], "x", &codigo));
    EXPECT_EQ(codigo, EPIPE);
    ::close(fds[1]);
}

TEST(Utilidades, EscritoresConcorrentesNuncaMisturamConteudos) {
    PastaDeDados pasta;
    const fs::path alvo = pasta.raiz() / "estado.json";
    GrupoDeThreads escritores;
    for (char letra = 'a'; letra < 'a' + 6; ++letra) {
        ASSERT_TRUE(escritores.iniciar("escritor", "teste", [&alvo, letra] {
            const std::string conteudo(200000, letra);
            for (int i = 0; i < 20; ++i) ASSERT_TRUE(gravar_arquivo_atomico(alvo, conteudo).ok());
        }));
    }
    escritores.parar_e_juntar();
    const std::string final = nucleo::teste::ler(alvo);
    ASSERT_EQ(final.size(), 200000u);
    EXPECT_EQ(final, std::string(200000, final[0]));
    EXPECT_EQ(nucleo::teste::nomes_em(pasta.raiz()), std::vector<std::string>{"estado.json"});
}

namespace {

mode_t modo(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The id of a process that has ended: a child reaped at once.
pid_t pid_terminado() {
    const pid_t p = ::fork();
    if (p == 0) ::_exit(0);
    int st = 0;
    ::waitpid(p, &st, 0);
    return p;
}

}  // namespace

TEST(Utilidades, ArquivosEPastasNovosSaoSoDoUsuario) {
    PastaDeDados pasta;
    const mode_t mascara = ::umask(022);
    // A first start makes the data folder itself, before anything that makes
    // its own sub-folder with the default mode could make it open to others.
    arrumar_pasta_de_dados();
    EXPECT_EQ(modo(pasta.dados()), 0700u);
    ASSERT_TRUE(fs::create_directories(pasta.dados() / "webview"));
    EXPECT_EQ(modo(pasta.dados()), 0700u);

    const fs::path alvo = pasta.raiz() / "Trelvo" / "cache" / "clima.json";
    ASSERT_TRUE(gravar_arquivo_atomico(alvo, "{}").ok());
    EXPECT_EQ(modo(alvo), 0600u);
    EXPECT_EQ(modo(pasta.raiz() / "Trelvo"), 0700u);
    EXPECT_EQ(modo(pasta.raiz() / "Trelvo" / "cache"), 0700u);
    // A file others could read is the user's alone after its next write; a mode asked for stays.
    ASSERT_EQ(::chmod(alvo.c_str(), 0644), 0);
    ASSERT_TRUE(gravar_arquivo_atomico(alvo, "{}").ok());
    EXPECT_EQ(modo(alvo), 0600u);
    ASSERT_TRUE(gravar_arquivo_atomico(pasta.raiz() / "Trelvo" / "fixados" / "a.desktop", "x", 0644).ok());
    EXPECT_EQ(modo(pasta.raiz() / "Trelvo" / "fixados" / "a.desktop"), 0644u);
    ::umask(mascara);

    // At a start an older data folder that others could enter becomes the
    // user's alone, and so do the folders an older version made inside it;
    // a link to a folder elsewhere is not followed.
    ASSERT_EQ(::chmod((pasta.raiz() / "Trelvo").c_str(), 0755), 0);
    const fs::path fora = pasta.raiz() / "fora";
    ASSERT_TRUE(fs::create_directories(fora));
    ASSERT_EQ(::chmod(fora.c_str(), 0755), 0);
    fs::create_directory_symlink(fora, pasta.dados() / "ligada");
    const std::vector<std::pair<std::string, mode_t>> abertas = {
        {"fixados", 0755}, {"webview", 0755}, {"cache", 0750}, {"avisos", 0711}};
    for (const auto& [nome, m] : abertas) {
        fs::create_directories(pasta.dados() / nome);
        ASSERT_EQ(::chmod((pasta.dados() / nome).c_str(), m), 0) << nome;
    }
    arrumar_pasta_de_dados();
    EXPECT_EQ(modo(pasta.raiz() / "Trelvo"), 0700u);
    for (const auto& [nome, m] : abertas) EXPECT_EQ(modo(pasta.dados() / nome), 0700u) << nome;
    EXPECT_EQ(modo(fora), 0755u);
}

TEST(Utilidades, TemporariosDeEscritasMortasSaemNaProximaGravacaoOuPartida) {
    PastaDeDados pasta;
    const std::string morto = std::to_string(pid_terminado());
    const std::string vivo = std::to_string(::getppid());
    const std::string nosso = std::to_string(::getpid());
    struct Caso {
        std::string nome;
        bool fica;
    };
    const std::vector<Caso> casos = {
        {"config." + morto + "-3.tmp", false},  // its writer was killed
        {"claude." + morto + "-0.tmp", false},  //
        {"semana." + vivo + "-9.tmp", false},   // its writer lives but has been at it for two hours
        {"claude." + vivo + "-1.tmp", true},    // a write going on in another program
        {"agenda." + nosso + "-7.tmp", true},   // one of ours
        {"notas.tmp", true},                    // not a name of ours
        {"a.b-c.tmp", true},                    //
        {"x." + morto + "-.tmp", true},         //
        {"config." + morto + "-3.json", true},  //
    };
    auto plantar = [&](const fs::path& pasta_) {
        for (const auto& c : casos) trelvo::nucleo::teste::escrever(pasta_ / c.nome, "meio escrito");
        const std::time_t duas_horas_atras = std::time(nullptr) - 7200;
        const struct timespec t[2] = {{duas_horas_atras, 0}, {duas_horas_atras, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (pasta_ / ("semana." + vivo + "-9.tmp")).c_str(), t, 0), 0);
    };
    auto restantes = [&](const fs::path& pasta_, std::vector<std::string> alem) {
        for (const auto& c : casos)
            if (c.fica) alem.push_back(c.nome);
        std::sort(alem.begin(), alem.end());
        EXPECT_EQ(trelvo::nucleo::teste::nomes_em(pasta_), alem);
    };

    // The next write into the folder...
    const fs::path ponto = pasta.raiz() / "casa" / ".trelvo";
    plantar(ponto);
    ASSERT_TRUE(gravar_arquivo_atomico(ponto / "claude.json", "{}").ok());
    restantes(ponto, {"claude.json"});

    // ... or the next start, for the data folder and its sub-folders.
    plantar(pasta.dados());
    plantar(pasta.dados() / "cache");
    arrumar_pasta_de_dados();
    restantes(pasta.dados(), {"cache", "trelvo.log"});  // the log tells the folder was closed to others
    restantes(pasta.dados() / "cache", {});
}

// What an atomic write keeps for the whole process outlives the statics' destructors: a write on a
// thread the exit stopped waiting for (a command still running) comes after them. In a child whose
// freed memory is scribbled over, so that a use of it fails there and then.
TEST(Utilidades, GravacaoAtomicaDepoisDoFimDosEstaticos) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* antes = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> ajustes = antes ? std::optional<std::string>(antes) : std::nullopt;
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165", 1);
    EXPECT_EXIT(
        {
            static auto* pasta = new fs::path(fs::temp_directory_path() / ("trelvo-fim-" + std::to_string(::getpid())));
            // Registered before the first write makes that state: run after its destructor.
            std::atexit(+[] {
                const bool gravou = gravar_arquivo_atomico(*pasta / "depois" / "config.json", "{}").ok();
                std::error_code ec;
                fs::remove_all(*pasta, ec);
                if (!gravou) std::_Exit(4);
            });
            (void)gravar_arquivo_atomico(*pasta / "antes" / "config.json", "{}");
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    if (ajustes) ::setenv("GLIBC_TUNABLES", ajustes->c_str(), 1);
    else ::unsetenv("GLIBC_TUNABLES");
}

TEST(Utilidades, LerArquivoSoArquivosComunsSemBloquear) {
    PastaDeDados pasta;
    const fs::path fifo = pasta.raiz() / "config.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    trelvo::nucleo::teste::escrever(pasta.raiz() / "grande", std::string(2000, 'x'));
    struct Caso {
        fs::path caminho;
        std::uintmax_t limite;
        int codigo;
    };
    for (const auto& c : {Caso{fifo, kMaiorArquivoLido, EINVAL}, Caso{pasta.raiz(), kMaiorArquivoLido, EINVAL},
                          Caso{pasta.raiz() / "grande", 1999, EFBIG}, Caso{pasta.raiz() / "grande", 2000, 0},
                          Caso{pasta.raiz() / "ausente", kMaiorArquivoLido, ENOENT}}) {
        SCOPED_TRACE(c.caminho.filename().string() + " " + std::to_string(c.limite));
        // A reader blocked on the pipe is let go by a writer at the end, so the test always ends.
        int codigo = -1;
        auto leitura = std::async(std::launch::async, [&] { return ler_arquivo(c.caminho, &codigo, c.limite); });
        const bool a_tempo = leitura.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!a_tempo) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        const auto r = leitura.get();
        EXPECT_TRUE(a_tempo);
        EXPECT_EQ(codigo, c.codigo);
        EXPECT_EQ(r.ok(), c.codigo == 0);
    }
}

TEST(Utilidades, PorDeLadoNuncaSubstituiUmaCopiaAnterior) {
    PastaDeDados pasta;
    const fs::path arquivo = pasta.raiz() / "dados.json";
    const fs::path primeiro = pasta.raiz() / "dados.json.ruim";

    // What is not a regular file stays where it is; nothing there is nothing to keep.
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        bool ok;
    };
    const Caso casos[] = {
        {"ausente", [] {}, true},
        {"pasta", [&] { fs::create_directories(arquivo / "dentro"); }, false},
        {"fila", [&] { ASSERT_EQ(::mkfifo(arquivo.c_str(), 0600), 0); }, false},
        {"ligação quebrada", [&] { fs::create_symlink(pasta.raiz() / "nada", arquivo); }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        const auto r = por_de_lado(arquivo, primeiro);
        EXPECT_EQ(r.ok(), c.ok);
        if (r.ok()) {
            EXPECT_FALSE(*r);
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(arquivo)), std::string(c.nome) != "ausente");
        EXPECT_FALSE(fs::exists(primeiro));
        fs::remove_all(arquivo);
    }

    // A row of copies, the first under its own name; past the last, the
    // oldest gives way and every other copy stays.
    std::vector<fs::path> copias;
    for (int n = 1; n <= kMaxCopiasDeLado; ++n) {
        trelvo::nucleo::teste::escrever(arquivo, "ruim " + std::to_string(n));
        ::chmod(arquivo.c_str(), 0640);
        const auto r = por_de_lado(arquivo, primeiro);
        ASSERT_TRUE(r.ok() && *r);
        EXPECT_EQ(**r, nome_de_lado(primeiro, n));
        EXPECT_FALSE(fs::exists(arquivo));
        copias.push_back(**r);
    }
    EXPECT_EQ(copias[0], primeiro);
    EXPECT_EQ(copias[1], pasta.raiz() / "dados.json.ruim.2");
    struct stat st {};
    ASSERT_EQ(::stat(copias[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // moved, not rewritten

    const auto agora = fs::file_time_type::clock::now();
    for (int n = 0; n < kMaxCopiasDeLado; ++n) fs::last_write_time(copias[n], agora - std::chrono::hours(100 - n));
    fs::last_write_time(copias[6], agora - std::chrono::hours(200));
    trelvo::nucleo::teste::escrever(arquivo, "a mais nova");
    const auto r = por_de_lado(arquivo, primeiro);
    ASSERT_TRUE(r.ok() && *r);
    EXPECT_EQ(**r, copias[6]);
    for (int n = 1; n <= kMaxCopiasDeLado; ++n)
        EXPECT_EQ(trelvo::nucleo::teste::ler(copias[n - 1]), n == 7 ? "a mais nova" : "ruim " + std::to_string(n));
    EXPECT_FALSE(fs::exists(pasta.raiz() / "dados.json.ruim.11"));
}
