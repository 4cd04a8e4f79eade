#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "nucleo/pastas.hpp"
#include "plataforma/instancia.hpp"

namespace trelvo {

namespace fs = std::filesystem;

EstadoInstancia tomar_trava_de_instancia(const fs::path& caminho) {
    std::error_code ec;
    if (caminho.has_parent_path()) fs::create_directories(caminho.parent_path(), ec);
    int fd = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return EstadoInstancia::falhou;
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return EstadoInstancia::unica;  // fd stays open: the lock lives with the process
    const int e = errno;
    ::close(fd);
    return e == EWOULDBLOCK ? EstadoInstancia::outra_rodando : EstadoInstancia::falhou;
}

std::optional<fs::path> caminho_trava_de_instancia() {
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    if (rt && *rt) return fs::path(rt) / "trelvo.instancia";
    if (auto d = pasta_de_dados()) return *d / "trelvo.instancia";
    return std::nullopt;
}

}  // namespace trelvo
