#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "nucleo/thread.hpp"
#include "plataforma/processos.hpp"

extern char** environ;

namespace trelvo::plataforma {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kApagado = " (deleted)";

// The name the kernel keeps for a process (its file's name, at most 15
// bytes), which every user may read.
std::optional<std::string> nome_do_processo(const std::string& pid) {
    const int fd = ::open(("/proc/" + pid + "/comm").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    char buf[64];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    std::string nome(buf, static_cast<std::size_t>(n));
    if (nome.ends_with('\n')) nome.pop_back();
    return nome;
}

// Whether /proc/<pid>/exe exists but this user may not read it.
bool imagem_vedada(const std::string& pid) {
    char c;
    return ::readlink(("/proc/" + pid + "/exe").c_str(), &c, 1) < 0 && errno == EACCES;
}

std::optional<std::string> ler_link(const std::string& link) {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
    if (n < 0) return std::nullopt;
    buf.resize(static_cast<size_t>(n));
    return buf;
}

class ProcessoPidfd final : public ProcessoAberto {
public:
    explicit ProcessoPidfd(int fd) : fd_(fd) {}
    ~ProcessoPidfd() override { ::close(fd_); }
    bool esperar(std::optional<std::chrono::milliseconds> limite) override {
        const auto fim = std::chrono::steady_clock::now() + limite.value_or(std::chrono::milliseconds(0));
        for (;;) {
            int espera = -1;
            if (limite) {
                auto resta =
                    std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
                espera = resta.count() < 0 ? 0 : static_cast<int>(resta.count());
            }
            pollfd p{fd_, POLLIN, 0};
            int r = ::poll(&p, 1, espera);
            if (r > 0) return true;
            if (r == 0) return false;
            if (errno != EINTR) return false;
        }
    }

private:
    int fd_;
};

class ProcessosLinux final : public Processos {
public:
    std::uint32_t pid_atual() override { return static_cast<std::uint32_t>(::getpid()); }

    std::optional<fs::path> executavel_atual() override {
        auto l = ler_link("/proc/self/exe");
        if (!l || l->empty()) return std::nullopt;
        // An update that replaced our file leaves the link marked; the path
        // beside it is still where the program lives.
        if (l->size() > kApagado.size() && l->ends_with(kApagado)) l->resize(l->size() - kApagado.size());
        return fs::path(*l);
    }

    nucleo::Resultado<std::vector<std::uint32_t>> processos_do_arquivo(const fs::path& caminho) override {
        struct stat alvo {};
        const bool tem_alvo = ::stat(caminho.c_str(), &alvo) == 0;
        DIR* d = ::opendir("/proc");
        if (!d) return nucleo::erro(std::string("não foi possível listar os processos: ") + std::strerror(errno));
        std::vector<std::uint32_t> achados;
        // Another user's copy shows only its name: the kernel keeps the first 15 bytes.
        const std::string nome = caminho.filename().string().substr(0, 15);
        while (dirent* e = ::readdir(d)) {
            char* fim = nullptr;
            unsigned long pid = std::strtoul(e->d_name, &fim, 10);
            if (!fim || *fim != '\0' || pid == 0 || pid > UINT32_MAX) continue;
            const std::string exe = std::string("/proc/") + e->d_name + "/exe";
            struct stat st {};
            // The link resolves to the very file even after it was replaced
            // or removed, so the device and inode identify it, not its text.
            if (tem_alvo && ::stat(exe.c_str(), &st) == 0 && st.st_dev == alvo.st_dev && st.st_ino == alvo.st_ino) {
                achados.push_back(static_cast<std::uint32_t>(pid));
                continue;
            }
            // A copy still running a file that an update has since replaced
            // at the same path is another copy of the program all the same.
            if (auto l = ler_link(exe);
                l && l->ends_with(kApagado) &&
                std::string_view(*l).substr(0, l->size() - kApagado.size()) == caminho.string()) {
                achados.push_back(static_cast<std::uint32_t>(pid));
                continue;
            }
            if (!nome.empty() && imagem_vedada(e->d_name) && nome_do_processo(e->d_name) == nome)
                achados.push_back(static_cast<std::uint32_t>(pid));
        }
        ::closedir(d);
        return achados;
    }

    std::unique_ptr<ProcessoAberto> abrir(std::uint32_t pid) override {
        if (pid == 0) return nullptr;
        long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
        if (fd < 0) return nullptr;
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return std::make_unique<ProcessoPidfd>(static_cast<int>(fd));
    }

    bool imagem_legivel(std::uint32_t pid) override {
        return ler_link("/proc/" + std::to_string(pid) + "/exe").has_value();
    }

    bool fora_de_alcance(std::uint32_t pid) override { return pid != 0 && imagem_vedada(std::to_string(pid)); }

    bool iniciar_destacado(const fs::path& programa, const std::vector<std::string>& argumentos) override {
        std::vector<std::string> textos;
        textos.push_back(programa.string());
        textos.insert(textos.end(), argumentos.begin(), argumentos.end());
        std::vector<char*> argv;
        for (auto& t : textos) argv.push_back(t.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t acoes;
        posix_spawnattr_t atributos;
        posix_spawn_file_actions_init(&acoes);
        posix_spawnattr_init(&atributos);
        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_addopen(&acoes, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        // Nothing of ours (locks, sockets) may outlive us in the child.
        posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
        sigset_t vazio, padrao;
        sigemptyset(&vazio);
        sigemptyset(&padrao);
        for (int s : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGTERM, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
            sigaddset(&padrao, s);
        posix_spawnattr_setsigmask(&atributos, &vazio);
        posix_spawnattr_setsigdefault(&atributos, &padrao);
        posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        int r = ::posix_spawn(&pid, argv[0], &acoes, &atributos, argv.data(), environ);
        posix_spawn_file_actions_destroy(&acoes);
        posix_spawnattr_destroy(&atributos);
        if (r != 0) return false;
        // The child is ours until it ends; reap it so that it leaves no zombie.
        (void)nucleo::iniciar_avulsa("colher-filho", "processos", [pid] {
            int st = 0;
            while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
        });
        return true;
    }
};

}  // namespace

Processos& processos_do_sistema() {
    static ProcessosLinux p;
    return p;
}

}  // namespace trelvo::plataforma
