#include "plataforma/processos.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "ferramentas/apoio.hpp"
#include "plataforma/instancia.hpp"

using namespace trelvo;
using namespace trelvo::plataforma;
namespace fs = std::filesystem;

namespace {
bool contem(const std::vector<std::uint32_t>& v, pid_t p) {
    return std::find(v.begin(), v.end(), static_cast<std::uint32_t>(p)) != v.end();
}
}  // namespace

TEST(ProcessosLinux, CopiasDoMesmoArquivoPeloInode) {
    teste::PastaTemporaria tmp;
    const fs::path prog = *tmp / "trelvo";
    const fs::path outro = *tmp / "outro";
    fs::copy_file("/bin/sleep", prog);
    fs::copy_file("/bin/sleep", outro);
    teste::Filho a({prog.string(), "30"}, {});
    teste::Filho b({outro.string(), "30"}, {});
    auto& p = processos_do_sistema();
    ASSERT_TRUE(teste::esperar_ate([&] { return p.processos_do_arquivo(prog)->size() == 1; }, std::chrono::seconds(5)));
    auto achados = p.processos_do_arquivo(prog);
    ASSERT_TRUE(achados);
    EXPECT_TRUE(contem(*achados, a.pid()));
    EXPECT_FALSE(contem(*achados, b.pid()));

    // An update replaces the file: the running copy is still one of ours.
    fs::copy_file("/bin/sleep", *tmp / "novo");
    fs::rename(*tmp / "novo", prog);
    achados = p.processos_do_arquivo(prog);
    ASSERT_TRUE(achados);
    EXPECT_TRUE(contem(*achados, a.pid()));
    EXPECT_FALSE(contem(*achados, b.pid()));

    EXPECT_TRUE(p.processos_do_arquivo(*tmp / "nao-existe")->empty());
}

// Another user's copy shows this one only its name: it is found all the
// same, and known to be out of reach (run as root, which can be both users).
TEST(ProcessosLinux, CopiaDeOutroUsuarioEAchadaEForaDeAlcance) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to act as two other users";
    teste::PastaTemporaria tmp;
    ASSERT_EQ(::chmod(tmp->c_str(), 0755), 0);
    const fs::path prog = *tmp / "trelvo";
    fs::copy_file("/bin/sleep", prog);
    ASSERT_EQ(::chmod(prog.c_str(), 0755), 0);
    const pid_t copia = ::fork();
    ASSERT_GE(copia, 0);
    if (copia == 0) {
        if (::setgid(65533) != 0 || ::setuid(65533) != 0) ::_exit(120);
        ::execl(prog.c_str(), prog.c_str(), "30", static_cast<char*>(nullptr));
        ::_exit(121);
    }
    const auto nome = [&] {
        std::ifstream f("/proc/" + std::to_string(copia) + "/comm");
        std::string n;
        std::getline(f, n);
        return n;
    };
    ASSERT_TRUE(teste::esperar_ate([&] { return nome() == "trelvo"; }, std::chrono::seconds(5)));
    EXPECT_FALSE(processos_do_sistema().fora_de_alcance(static_cast<std::uint32_t>(copia))) << "root reads it";

    const pid_t outro = ::fork();
    ASSERT_GE(outro, 0);
    if (outro == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(120);
        auto& p = processos_do_sistema();
        const auto achados = p.processos_do_arquivo(prog);
        if (!achados) ::_exit(1);
        if (!contem(*achados, copia)) ::_exit(2);
        if (!p.fora_de_alcance(static_cast<std::uint32_t>(copia))) ::_exit(3);
        if (p.fora_de_alcance(p.pid_atual())) ::_exit(4);
        ::_exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(outro, &estado, 0), outro);
    ::kill(copia, SIGKILL);
    ::waitpid(copia, nullptr, 0);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0)
        << "1: no list, 2: the copy not found, 3: not out of reach, 4: itself out of reach";
}

TEST(ProcessosLinux, EsperaPeloFim) {
    auto& p = processos_do_sistema();
    teste::Filho f({"/bin/sleep", "30"}, {});
    auto aberto = p.abrir(static_cast<std::uint32_t>(f.pid()));
    ASSERT_TRUE(aberto);
    EXPECT_FALSE(aberto->esperar(std::chrono::milliseconds(30)));
    EXPECT_TRUE(p.imagem_legivel(static_cast<std::uint32_t>(f.pid())));
    ::kill(f.pid(), SIGKILL);
    EXPECT_TRUE(aberto->esperar(std::chrono::seconds(10)));
    f.esperar();
    EXPECT_FALSE(p.imagem_legivel(static_cast<std::uint32_t>(f.pid())));
    EXPECT_EQ(p.abrir(0), nullptr);
    EXPECT_EQ(p.abrir(static_cast<std::uint32_t>(f.pid())), nullptr);
}

TEST(ProcessosLinux, InicioDestacado) {
    teste::PastaTemporaria tmp;
    const fs::path prog = *tmp / "dormir";
    fs::copy_file("/bin/sleep", prog);
    // A descriptor of ours without close-on-exec must not reach the child.
    int solto = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(solto, 3);
    auto& p = processos_do_sistema();
    ASSERT_TRUE(p.iniciar_destacado(prog, {"30"}));
    ::close(solto);
    std::uint32_t pid = 0;
    ASSERT_TRUE(teste::esperar_ate(
        [&] {
            auto v = p.processos_do_arquivo(prog);
            if (v && v->size() == 1) pid = v->front();
            return pid != 0;
        },
        std::chrono::seconds(10)));
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    std::stringstream stat(teste::ler_arquivo(proc / "stat"));
    std::string campo;
    std::vector<std::string> campos;
    while (stat >> campo) campos.push_back(campo);
    ASSERT_GT(campos.size(), 6u);
    EXPECT_EQ(campos[5], std::to_string(pid));  // leads a session of its own
    // While the loader starts the program it may hold a file open for a moment;
    // an inherited descriptor would stay for good.
    std::vector<std::string> fds;
    EXPECT_TRUE(teste::esperar_ate(
        [&] {
            fds.clear();
            std::error_code ec;
            for (auto& e : fs::directory_iterator(proc / "fd", ec)) fds.push_back(e.path().filename().string());
            std::sort(fds.begin(), fds.end());
            return fds == std::vector<std::string>{"0", "1", "2"};
        },
        std::chrono::seconds(5)))
        << fds.size();
    for (const char* fd : {"0", "1", "2"}) EXPECT_EQ(fs::read_symlink(proc / "fd" / fd), "/dev/null") << fd;
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_FALSE(p.iniciar_destacado(*tmp / "nao-existe", {}));
}

TEST(ProcessosLinux, TravaDeInstancia) {
    teste::PastaTemporaria tmp;
    EXPECT_EQ(tomar_trava_de_instancia(*tmp / "x" / "trelvo.instancia"), EstadoInstancia::unica);
    EXPECT_EQ(tomar_trava_de_instancia(*tmp / "x" / "trelvo.instancia"), EstadoInstancia::outra_rodando);
    teste::escrever_arquivo(*tmp / "arquivo", "");
    EXPECT_EQ(tomar_trava_de_instancia(*tmp / "arquivo" / "trelvo.instancia"), EstadoInstancia::falhou);
}

TEST(ProcessosLinux, UmaTravaPorTela) {
    struct Caso {
        const char* display;
        const char* wayland;
        const char* tela;
    } casos[] = {
        {":0", nullptr, ":0"},
        {":0.0", "wayland-0", ":0"},
        {"unix:1.2", nullptr, ":1"},
        {"localhost:10.0", nullptr, "localhost:10"},
        {"192.168.0.2:0", nullptr, "192.168.0.2:0"},
        {"", "wayland-1", "wayland-1"},
        {nullptr, nullptr, "sem-tela"},
        {"/tmp/x/../:0", nullptr, "_tmp_x_.._:0"},
    };
    for (const auto& c : casos) EXPECT_EQ(tela_da_instancia(c.display, c.wayland), c.tela) << c.tela;
}

// Every copy of a user finds the same folder: its runtime folder, else the
// session's, else a private one of the user in tmp, never a folder someone
// else could have made or entered; a name taken in tmp doesn't stop a start.
TEST(ProcessosLinux, PastaDaTravaSoDoUsuario) {
    const uid_t eu = ::getuid();
    const std::string base = "trelvo-" + std::to_string(eu);
    struct Caso {
        const char* nome;
        std::function<void(const fs::path& raiz)> preparar;
        std::string runtime;   // relative to the root unless absolute; empty: unset
        std::string esperada;  // relative to the root; "*": a fresh trelvo-<uid>.XXXXXX in tmp
    };
    const auto pasta = [](const fs::path& p, mode_t modo) {
        fs::create_directories(p);
        ASSERT_EQ(::chmod(p.c_str(), modo), 0);
    };
    const std::string sessao = "run/" + std::to_string(eu);
    const std::vector<Caso> casos{
        {"nada ainda: a pasta própria em tmp", [](const fs::path&) {}, "", "t/" + base},
        {"runtime válido primeiro",
         [&](const fs::path& r) {
             pasta(r / "xdg", 0700);
             pasta(r / sessao, 0700);
         },
         "xdg", "xdg"},
        {"runtime aberto a outros: a sessão",
         [&](const fs::path& r) {
             pasta(r / "xdg", 0755);
             pasta(r / sessao, 0700);
         },
         "xdg", sessao},
        {"runtime relativo: a sessão", [&](const fs::path& r) { pasta(r / sessao, 0700); }, "xdg-relativo", sessao},
        {"runtime que é um link: tmp",
         [&](const fs::path& r) {
             pasta(r / "real", 0700);
             fs::create_directory_symlink(r / "real", r / "xdg");
         },
         "xdg", "t/" + base},
        {"runtime que é um arquivo: tmp", [](const fs::path& r) { teste::escrever_arquivo(r / "xdg", ""); }, "xdg",
         "t/" + base},
        {"sessão aberta a outros: tmp", [&](const fs::path& r) { pasta(r / sessao, 0755); }, "", "t/" + base},
        {"nome em tmp aberto a todos: uma pasta nova", [&](const fs::path& r) { pasta(r / "t" / base, 0777); }, "",
         "*"},
        {"nome em tmp que é um link: uma pasta nova",
         [&](const fs::path& r) {
             pasta(r / "alheia", 0700);
             fs::create_directory_symlink(r / "alheia", r / "t" / base);
         },
         "", "*"},
        {"nome em tmp que é um arquivo: uma pasta nova",
         [&](const fs::path& r) { teste::escrever_arquivo(r / "t" / base, ""); }, "", "*"},
        {"a pasta nova de antes é achada de novo, não a de outro",
         [&](const fs::path& r) {
             pasta(r / "t" / base, 0777);
             pasta(r / "t" / (base + ".aaaaaa"), 0755);
             pasta(r / "t" / (base + ".bbbbbb"), 0700);
             pasta(r / "t" / (base + ".cccccc"), 0700);
         },
         "", "t/" + base + ".bbbbbb"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::PastaTemporaria tmp;
        const fs::path raiz = *tmp;
        fs::create_directories(raiz / "run");
        fs::create_directories(raiz / "t");
        c.preparar(raiz);
        const std::string runtime =
            c.runtime.empty() || c.runtime == "xdg-relativo" ? c.runtime : (raiz / c.runtime).string();
        const auto p =
            pasta_da_trava_de_instancia(eu, runtime.empty() ? nullptr : runtime.c_str(), raiz / "run", raiz / "t");
        ASSERT_TRUE(p) << p.erro();
        if (c.esperada == "*") {
            EXPECT_EQ(p->parent_path(), raiz / "t");
            EXPECT_EQ(p->filename().string().size(), base.size() + 7);
            EXPECT_TRUE(p->filename().string().starts_with(base + "."));
        } else {
            EXPECT_EQ(*p, raiz / c.esperada);
        }
        struct stat st {};
        ASSERT_EQ(::lstat(p->c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, eu);
        // The next start finds the same folder.
        EXPECT_EQ(pasta_da_trava_de_instancia(eu, runtime.empty() ? nullptr : runtime.c_str(), raiz / "run", raiz / "t")
                      .valor(),
                  *p);
    }
}

// A copy with a runtime folder of its own also locks where a copy started
// without one (ssh, su, cron) looks, so that each finds the other.
TEST(ProcessosLinux, TravaTambemOndeUmaCopiaSemRuntimeProcura) {
    teste::PastaTemporaria tmp;
    const fs::path xdg = *tmp / "xdg";
    fs::create_directories(xdg);
    ASSERT_EQ(::chmod(xdg.c_str(), 0700), 0);
    const char* antes = std::getenv("DISPLAY");
    const std::string display = antes ? antes : "";
    ::unsetenv("TRELVO_PASTA_DA_INSTANCIA");
    ::setenv("DISPLAY", ":97", 1);
    ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
    const auto com = caminhos_da_trava_de_instancia();
    ::unsetenv("XDG_RUNTIME_DIR");
    const auto sem = caminhos_da_trava_de_instancia();
    ::setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(com) << com.erro();
    ASSERT_TRUE(sem) << sem.erro();
    EXPECT_EQ(com->principal, xdg / "trelvo-:97.instancia");
    EXPECT_FALSE(sem->comum);
    ASSERT_TRUE(com->comum) << com->aviso;
    EXPECT_EQ(*com->comum, sem->principal);
    // The runtime folder found again by the folder every copy finds: one lock.
    ::setenv("XDG_RUNTIME_DIR", sem->principal.parent_path().c_str(), 1);
    const auto mesma = caminhos_da_trava_de_instancia();
    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(mesma) << mesma.erro();
    EXPECT_FALSE(mesma->comum);
}

// A folder another user owns in tmp under the expected name: a fresh one
// (run as root, which can give a folder away).
TEST(ProcessosLinux, PastaDaTravaNaoEDeOutroUsuario) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give a folder to another user";
    teste::PastaTemporaria tmp;
    const fs::path t = *tmp / "t";
    fs::create_directories(*tmp / "run");
    fs::create_directories(t / "trelvo-0");
    ASSERT_EQ(::chmod((t / "trelvo-0").c_str(), 0700), 0);
    ASSERT_EQ(::chown((t / "trelvo-0").c_str(), 65534, 65534), 0);
    const auto p = pasta_da_trava_de_instancia(0, nullptr, *tmp / "run", t);
    ASSERT_TRUE(p) << p.erro();
    EXPECT_NE(*p, t / "trelvo-0");
    EXPECT_EQ(p->parent_path(), t);
}
