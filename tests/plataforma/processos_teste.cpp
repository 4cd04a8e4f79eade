#include "plataforma/processos.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ferramentas/apoio.hpp"
#include "plataforma/instancia.hpp"

using namespace trelvo;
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
