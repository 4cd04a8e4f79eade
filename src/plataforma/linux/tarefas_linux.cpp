#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "plataforma/tarefas.hpp"

namespace trelvo::plataforma {

namespace {

std::optional<IdentidadeDoExecutavel> ler_identidade(std::uint32_t pid) {
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    struct stat st {};
    if (::stat(exe.c_str(), &st) != 0) return std::nullopt;
    std::string caminho(4096, '\0');
    const ssize_t n = ::readlink(exe.c_str(), caminho.data(), caminho.size());
    if (n <= 0) return std::nullopt;
    caminho.resize(static_cast<std::size_t>(n));
    return IdentidadeDoExecutavel{caminho, static_cast<std::uint64_t>(st.st_dev),
                                  static_cast<std::uint64_t>(st.st_ino)};
}

// A replaced binary reads "… (deleted)": its identity is still the file's.
bool mesmo_executavel(const IdentidadeDoExecutavel& a, const IdentidadeDoExecutavel& b) {
    return a.dispositivo == b.dispositivo && a.inode == b.inode;
}

class TarefasLinux final : public Tarefas {
public:
    std::optional<IdentidadeDoExecutavel> identidade(std::uint32_t pid) override {
        if (pid == 0) return std::nullopt;
        return ler_identidade(pid);
    }

    FimDaTarefa encerrar(std::uint32_t pid, const IdentidadeDoExecutavel& esperada) override {
        if (pid == 0) return FimDaTarefa::sumiu;
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
        if (fd < 0) return errno == ESRCH ? FimDaTarefa::sumiu : FimDaTarefa::falhou;
        // From here the handle names one process; if the id was reused before
        // it was opened, the executable tells.
        FimDaTarefa fim = FimDaTarefa::falhou;
        const auto agora = ler_identidade(pid);
        if (!agora) {
            fim = FimDaTarefa::sumiu;
        } else if (!mesmo_executavel(*agora, esperada)) {
            fim = FimDaTarefa::outro_programa;
        } else if (::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0) == 0) {
            fim = FimDaTarefa::encerrada;
        } else {
            fim = errno == ESRCH ? FimDaTarefa::sumiu : FimDaTarefa::falhou;
        }
        ::close(fd);
        return fim;
    }
};

}  // namespace

Tarefas& tarefas_do_sistema() {
    static TarefasLinux t;
    return t;
}

}  // namespace trelvo::plataforma
