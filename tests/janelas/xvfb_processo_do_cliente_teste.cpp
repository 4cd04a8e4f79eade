// The process behind a window that publishes none, asked of the X server
// (X-Resource), on a real server with each window manager (run under
// com-xvfb): the manager's own process, which end task must never end, and a
// plain client's.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "janelas/acoes.hpp"
#include "janelas/janelas_do_app.hpp"
#include "plataforma/falsos/tarefas_falsas.hpp"
#include "plataforma/x11/x11_janelas.hpp"
#include "plataforma/x11/x11_janelas_atalho.hpp"
#include "plataforma/x11/x11_processo_do_cliente.hpp"
// Last: Xlib defines None and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace trelvo::janelas {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The manager com-xvfb started beside this test: a child of the same shell
// running the manager's program.
pid_t processo_do_gerenciador_da_execucao() {
    const char* nome = std::getenv("TRELVO_GERENCIADOR");
    if (!nome) return 0;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string n = e.path().filename();
        if (n.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream f(e.path() / "stat");
        std::string linha;
        if (!std::getline(f, linha)) continue;
        // pid (comm) state ppid ...
        const auto abre = linha.find('('), fecha = linha.rfind(')');
        if (abre == std::string::npos || fecha == std::string::npos) continue;
        const std::string comm = linha.substr(abre + 1, fecha - abre - 1);
        char estado = 0;
        long pai = 0;
        if (std::sscanf(linha.c_str() + fecha + 1, " %c %ld", &estado, &pai) != 2) continue;
        if (comm == nome && pai == ::getppid()) return static_cast<pid_t>(std::stol(n));
    }
    return 0;
}

Window janela_de_verificacao(Display* d) {
    Atom tipo = None;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    Window w = None;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &tipo, &formato, &n, &resto, &dados) == Success &&
        dados && n == 1 && formato == 32)
        w = static_cast<Window>(*reinterpret_cast<unsigned long*>(dados));
    if (dados) XFree(dados);
    return w;
}

// A plain Xlib client in a process of its own whose windows name no
// process (no _NET_WM_PID), or claim another's (afirmado); each is given its
// WM_CLIENT_MACHINE, or none.
class ClienteSemPid {
public:
    explicit ClienteSemPid(const std::vector<std::string>& maquinas, pid_t afirmado = 0) {
        int ids[2], fim[2];
        EXPECT_EQ(::pipe(ids), 0);
        EXPECT_EQ(::pipe(fim), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ids[0]);
            ::close(fim[1]);
            Display* d = XOpenDisplay(nullptr);
            if (!d) ::_exit(1);
            for (const auto& maquina : maquinas) {
                Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 50, 50, 200, 100, 0, 0, 0);
                XStoreName(d, w, "Sem processo");
                if (afirmado > 0) {
                    const unsigned long pid = static_cast<unsigned long>(afirmado);
                    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&pid), 1);
                }
                if (!maquina.empty())
                    XChangeProperty(d, w, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(maquina.data()),
                                    static_cast<int>(maquina.size()));
                XMapWindow(d, w);
                XSync(d, False);
                if (::write(ids[1], &w, sizeof w) != sizeof w) ::_exit(1);
            }
            char c;
            while (::read(fim[0], &c, 1) > 0) {}
            XCloseDisplay(d);
            ::_exit(0);
        }
        ::close(ids[1]);
        ::close(fim[0]);
        fim_ = fim[1];
        for (std::size_t i = 0; i < maquinas.size(); ++i) {
            Window w = None;
            EXPECT_EQ(::read(ids[0], &w, sizeof w), static_cast<ssize_t>(sizeof w));
            janelas_.push_back(static_cast<nucleo::IdJanela>(w));
        }
        ::close(ids[0]);
    }
    ~ClienteSemPid() {
        ::close(fim_);
        int estado = 0;
        ::waitpid(pid_, &estado, 0);
    }
    pid_t pid() const { return pid_; }
    nucleo::IdJanela janela(std::size_t i) const { return janelas_.at(i); }

private:
    pid_t pid_ = 0;
    int fim_ = -1;
    std::vector<nucleo::IdJanela> janelas_;
};

class SemLancamentos final : public plataforma::Lancador {
    plataforma::Lancamento lancar(const plataforma::AlvoDeLancamento&) override { return {}; }
};

TEST(ProcessoDoClienteNoX, OGerenciadorDeJanelasENomeadoPeloServidorENuncaEncerrado) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    ClienteSemPid cliente({""});  // first: it inherits no connection of ours
    const pid_t gerenciador = processo_do_gerenciador_da_execucao();
    ASSERT_GT(gerenciador, 0) << "the manager com-xvfb started";
    plataforma::x11::Conexao conexao;
    ASSERT_TRUE(conexao);
    Display* d = conexao.get();
    const Window verificacao = janela_de_verificacao(d);
    ASSERT_NE(verificacao, static_cast<Window>(None));

    std::shared_ptr<plataforma::JanelasDoSistema> x = plataforma::abrir_janelas_do_sistema_x11();
    ASSERT_TRUE(x);
    EXPECT_EQ(x->processo_do_gerenciador(), static_cast<std::uint32_t>(gerenciador));
    EXPECT_EQ(x->processo_da_janela(static_cast<nucleo::IdJanela>(verificacao)),
              static_cast<std::uint32_t>(gerenciador))
        << "its check window, whether or not it carries _NET_WM_PID";

    // End task on a listed window of the manager, with its program renamed
    // to a name no list protects: refused by its process alone. A plain
    // client beside it is ended, so the refusal is the manager's.
    const auto outra = cliente.janela(0);
    EstadoJanelas estado;
    estado.publicar(
        EstadoBarra{{}, {JanelaAberta{.id = static_cast<nucleo::IdJanela>(verificacao)}, JanelaAberta{.id = outra}}});
    JanelasDoApp app(x, estado, std::make_shared<SemLancamentos>());
    plataforma::TarefasFalsas renomeadas;
    renomeadas.processos[static_cast<std::uint32_t>(gerenciador)] = {"/opt/gerenciador-renomeado", 1, 2};
    renomeadas.processos[static_cast<std::uint32_t>(cliente.pid())] = {"/opt/cliente", 1, 3};
    EXPECT_EQ(encerrar_tarefa(app, renomeadas, static_cast<nucleo::IdJanela>(verificacao)), FimDeEncerrar::protegido);
    EXPECT_EQ(encerrar_tarefa(app, renomeadas, outra), FimDeEncerrar::encerrada);
    EXPECT_EQ(renomeadas.encerrados, std::vector<std::uint32_t>{static_cast<std::uint32_t>(cliente.pid())});

    // And through the system's own end task the manager lives on.
    EXPECT_EQ(encerrar_tarefa(app, plataforma::tarefas_do_sistema(), static_cast<nucleo::IdJanela>(verificacao)),
              FimDeEncerrar::protegido);
    // An ended manager's windows go with its connection.
    std::this_thread::sleep_for(200ms);
    XWindowAttributes at{};
    EXPECT_NE(XGetWindowAttributes(d, verificacao, &at), 0) << "the manager still runs";
}

TEST(ProcessoDoClienteNoX, UmaJanelaSemPidTemOProcessoQueACriouSoSeForDestaMaquina) {
    ClienteSemPid cliente({"", "outra-maquina"});
    const auto local = cliente.janela(0), remota = cliente.janela(1);
    const auto esperado = static_cast<std::uint32_t>(cliente.pid());

    // The window commands' reading.
    auto x = plataforma::abrir_janelas_do_sistema_x11();
    ASSERT_TRUE(x);
    EXPECT_EQ(x->processo_da_janela(local), esperado);
    EXPECT_EQ(x->processo_da_janela(remota), 0u) << "another machine's client: the local process is its carrier";

    // The window list's reading.
    auto lista = plataforma::abrir_leitor_de_janelas_x11();
    ASSERT_TRUE(lista);
    const auto l = lista->ler(local);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->pid, esperado);
    const auto r = lista->ler(remota);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->pid, 0u);
}

// A process of the user's that no window of this run belongs to.
pid_t processo_vitima() {
    std::vector<std::string> args = {"sleep", "600"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawnp(&pid, "sleep", nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

bool vivo(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0 && ::kill(pid, 0) == 0; }

TEST(ProcessoDoClienteNoX, UmaJanelaQueAfirmaOutroProcessoNaoOEntregaAEncerrarTarefa) {
    const pid_t vitima = processo_vitima();
    ASSERT_GT(vitima, 0);
    std::optional<ClienteSemPid> hostil(std::in_place, std::vector<std::string>{""}, vitima);
    const auto w = hostil->janela(0);
    const auto dono = static_cast<std::uint32_t>(hostil->pid());

    // Both readings name the window's real owner, whatever it claims.
    std::shared_ptr<plataforma::JanelasDoSistema> x = plataforma::abrir_janelas_do_sistema_x11();
    ASSERT_TRUE(x);
    EXPECT_EQ(x->processo_da_janela(w), dono);
    auto lista = plataforma::abrir_leitor_de_janelas_x11();
    ASSERT_TRUE(lista);
    const auto l = lista->ler(w);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->pid, dono);

    // End task through the system ends the client that made the window; the
    // process it named lives on.
    EstadoJanelas estado;
    estado.publicar(EstadoBarra{{}, {JanelaAberta{.id = w}}});
    JanelasDoApp app(x, estado, std::make_shared<SemLancamentos>());
    EXPECT_EQ(encerrar_tarefa(app, plataforma::tarefas_do_sistema(), w), FimDeEncerrar::encerrada);
    hostil.reset();  // reaps the ended client
    EXPECT_TRUE(vivo(vitima)) << "the process the window claimed was ended";
    ::kill(vitima, SIGKILL);
    ::waitpid(vitima, nullptr, 0);
}

// A server without the extension: nothing is made up, the manager's
// process stays unknown and the log says so once.
TEST(ProcessoDoClienteNoX, SemAExtensaoOProcessoFicaDesconhecidoEOLogDizUmaVez) {
    // A second server of this test's own, X-Resource left out.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-extension", "X-Resource"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addclose(&acoes, fds[0]);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    pid_t servidor = 0;
    ASSERT_EQ(posix_spawnp(&servidor, "Xvfb", &acoes, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&acoes);
    ::close(fds[1]);
    std::string numero;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') numero += c;
    ::close(fds[0]);
    ASSERT_FALSE(numero.empty()) << "Xvfb gave no display";
    const std::string anterior = std::getenv("DISPLAY");
    ::setenv("DISPLAY", (":" + numero).c_str(), 1);

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    {
        plataforma::x11::ProcessoDoCliente processo(d);
        EXPECT_FALSE(processo.disponivel());
    }
    // This test stands for a manager that names no process on its check window.
    const Window verificacao = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(d, verificacao, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&verificacao), 1);
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&verificacao), 1);
    XSync(d, False);

    auto x = plataforma::abrir_janelas_do_sistema_x11();
    ASSERT_TRUE(x);
    EXPECT_EQ(x->processo_do_gerenciador(), 0u);
    EXPECT_EQ(x->processo_do_gerenciador(), 0u);
    EXPECT_EQ(x->processo_da_janela(static_cast<nucleo::IdJanela>(verificacao)), 0u);
    // A window's own claim is not taken in the server's place.
    const Window afirma = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    const unsigned long outro = static_cast<unsigned long>(::getppid());
    XChangeProperty(d, afirma, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&outro), 1);
    XSync(d, False);
    EXPECT_EQ(x->processo_da_janela(static_cast<nucleo::IdJanela>(afirma)), 0u);
    x.reset();
    XCloseDisplay(d);
    ::setenv("DISPLAY", anterior.c_str(), 1);
    ::kill(servidor, SIGTERM);
    ::waitpid(servidor, nullptr, 0);

    const char* dados = std::getenv("LOCALAPPDATA");
    ASSERT_NE(dados, nullptr);
    int avisos = 0;
    for (const auto& linha : teste::linhas(teste::ler_arquivo(fs::path(dados) / "Trelvo" / "trelvo.log")))
        if (linha.find("processo do gerenciador de janelas desconhecido (o servidor X não tem a extensão "
                       "X-Resource)") != std::string::npos &&
            linha.find("\"aviso\"") != std::string::npos)
            ++avisos;
    EXPECT_EQ(avisos, 1);
}

}  // namespace
}  // namespace trelvo::janelas
