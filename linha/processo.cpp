#include "processo.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace trelvo::linha {

namespace {

class Descritor {
public:
    Descritor() = default;
    explicit Descritor(int fd) : fd_(fd) {}
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    ~Descritor() { fechar(); }
    int get() const { return fd_; }
    int* endereco() { return &fd_; }
    void fechar() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// The running child's process group, for the handler below; 0 when none.
volatile sig_atomic_t g_grupo_do_filho = 0;

// Whoever ends this run ends the child with it: the child leads a process
// group of its own (its pipeline with it), which gets SIGTERM; then this
// process dies of the signal it got, as it would have.
void encerrar_com_o_filho(int sinal) {
    const pid_t grupo = static_cast<pid_t>(g_grupo_do_filho);
    if (grupo > 0) ::kill(-grupo, SIGTERM);
    ::signal(sinal, SIG_DFL);
    ::raise(sinal);
}

constexpr int kSinaisDeFim[] = {SIGTERM, SIGINT, SIGHUP};

bool criar_cano(Descritor& leitura, Descritor& escrita) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    *leitura.endereco() = fds[0];
    *escrita.endereco() = fds[1];
    return true;
}

}  // namespace

std::string ler_ate_o_limite(int fd, std::size_t limite) {
    std::string r;
    char buf[65536];
    while (r.size() < limite) {
        std::size_t quero = std::min(sizeof buf, limite - r.size());
        ssize_t n = ::read(fd, buf, quero);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        r.append(buf, static_cast<std::size_t>(n));
    }
    return r;
}

void garantir_descritores_padrao() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        int n = ::open("/dev/null", O_RDWR);
        if (n >= 0 && n != fd) {
            ::dup2(n, fd);
            ::close(n);
        }
    }
}

bool e_arquivo(const std::string& caminho) {
    struct stat st {};
    return !caminho.empty() && ::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> pasta_do_programa() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !p.has_parent_path()) return std::nullopt;
    return p.parent_path().string();
}

namespace {

// Starts the program in a process group of its own reading `entrada` and
// writing `saida`, its errors to /dev/null, with this run's end signals
// ending it too; its pid, or -1.
pid_t iniciar_filho(const std::string& programa, const std::vector<std::string>& argumentos, int entrada, int saida) {
    posix_spawn_file_actions_t acoes;
    posix_spawnattr_t atributos;
    posix_spawn_file_actions_init(&acoes);
    posix_spawnattr_init(&atributos);
    posix_spawn_file_actions_adddup2(&acoes, entrada, 0);
    posix_spawn_file_actions_adddup2(&acoes, saida, 1);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    sigset_t padrao, vazio;
    sigemptyset(&padrao);
    sigaddset(&padrao, SIGPIPE);
    sigemptyset(&vazio);
    posix_spawnattr_setsigdefault(&atributos, &padrao);
    posix_spawnattr_setsigmask(&atributos, &vazio);
    posix_spawnattr_setpgroup(&atributos, 0);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    // The end signals wait while the child starts, so none finds it started
    // but not yet known to the handler.
    sigset_t fim, anterior;
    sigemptyset(&fim);
    for (int sinal : kSinaisDeFim) sigaddset(&fim, sinal);
    ::sigprocmask(SIG_BLOCK, &fim, &anterior);
    for (int sinal : kSinaisDeFim) {
        struct sigaction acao {};
        acao.sa_handler = encerrar_com_o_filho;
        sigemptyset(&acao.sa_mask);
        ::sigaction(sinal, &acao, nullptr);
    }

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programa.c_str()));
    for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int r = ::posix_spawn(&pid, programa.c_str(), &acoes, &atributos, argv.data(), environ);
    if (r == 0) g_grupo_do_filho = pid;
    ::sigprocmask(SIG_SETMASK, &anterior, nullptr);
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
    return r == 0 ? pid : -1;
}

// Feeds the child its input and drains its output together, until the
// output ends and the whole input went in (or the child stopped taking it),
// as the child may close its output before reading. The output stops at
// kLimiteSaida.
std::string trocar_com_o_filho(Descritor& entrada_escreve, Descritor& saida_le, std::string_view entrada) {
    ::fcntl(entrada_escreve.get(), F_SETFL, ::fcntl(entrada_escreve.get(), F_GETFL) | O_NONBLOCK);
    if (entrada.empty()) entrada_escreve.fechar();
    std::string saida;
    char buf[65536];
    while (saida_le.get() >= 0 || entrada_escreve.get() >= 0) {
        pollfd fds[2];
        nfds_t n = 0;
        int i_saida = -1, i_entrada = -1;
        if (saida_le.get() >= 0) {
            i_saida = static_cast<int>(n);
            fds[n++] = {saida_le.get(), POLLIN, 0};
        }
        if (entrada_escreve.get() >= 0) {
            i_entrada = static_cast<int>(n);
            fds[n++] = {entrada_escreve.get(), POLLOUT, 0};
        }
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (i_entrada >= 0 && fds[i_entrada].revents) {
            ssize_t w = ::write(entrada_escreve.get(), entrada.data(), std::min<std::size_t>(entrada.size(), 65536));
            if (w > 0) {
                entrada.remove_prefix(static_cast<std::size_t>(w));
                if (entrada.empty()) entrada_escreve.fechar();
            } else if (w < 0 && errno != EINTR && errno != EAGAIN) {
                // The child stopped reading (usually it ended): give up the rest.
                entrada_escreve.fechar();
            }
        }
        if (i_saida >= 0 && fds[i_saida].revents) {
            ssize_t l = ::read(saida_le.get(), buf, std::min(sizeof buf, kLimiteSaida - saida.size()));
            if (l > 0) {
                saida.append(buf, static_cast<std::size_t>(l));
                // Enough: what the child writes from now on goes nowhere.
                if (saida.size() >= kLimiteSaida) saida_le.fechar();
            } else if (l == 0 || (errno != EINTR && errno != EAGAIN)) {
                saida_le.fechar();
            }
        }
    }
    entrada_escreve.fechar();
    return saida;
}

}  // namespace

std::optional<std::string> executar_com_entrada(const std::string& programa, const std::vector<std::string>& argumentos,
                                                std::string_view entrada, Citacao) {
    // A child that ends before reading all its input must not kill us with
    // SIGPIPE; the write just fails and is ignored. The child gets the
    // default disposition back when it starts.
    ::signal(SIGPIPE, SIG_IGN);

    Descritor entrada_le, entrada_escreve, saida_le, saida_escreve;
    if (!criar_cano(entrada_le, entrada_escreve) || !criar_cano(saida_le, saida_escreve)) return std::nullopt;
    const pid_t pid = iniciar_filho(programa, argumentos, entrada_le.get(), saida_escreve.get());
    entrada_le.fechar();
    saida_escreve.fechar();
    if (pid < 0) return std::nullopt;

    std::string saida = trocar_com_o_filho(entrada_escreve, saida_le, entrada);

    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0) {
        if (errno != EINTR) {
            g_grupo_do_filho = 0;
            return std::nullopt;
        }
    }
    g_grupo_do_filho = 0;
    return saida;
}

}  // namespace trelvo::linha
