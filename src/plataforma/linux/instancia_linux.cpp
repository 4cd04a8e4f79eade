#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "nucleo/utilidades.hpp"
#include "plataforma/instancia.hpp"

namespace trelvo::plataforma {

namespace fs = std::filesystem;

EstadoInstancia tomar_trava_de_instancia(const fs::path& caminho) {
    if (caminho.has_parent_path() && !nucleo::criar_pastas(caminho.parent_path())) return EstadoInstancia::falhou;
    int fd = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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

std::string tela_da_instancia(const char* display, const char* wayland_display) {
    std::string_view t = display && *display ? display : wayland_display && *wayland_display ? wayland_display : "";
    if (t.empty()) return "sem-tela";
    if (display && *display) {
        if (t.starts_with("unix:")) t.remove_prefix(4);
        const auto dois_pontos = t.rfind(':');
        if (const auto ponto = t.find('.', dois_pontos);
            dois_pontos != std::string_view::npos && ponto != std::string_view::npos)
            t = t.substr(0, ponto);
    }
    std::string nome(t.substr(0, 64));
    for (char& c : nome) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                        c == '.' || c == '-';
        if (!ok) c = '_';
    }
    return nome;
}

nucleo::Resultado<fs::path> pasta_da_trava_de_instancia(uid_t uid, const fs::path& run, const fs::path& tmp) {
    struct stat st {};
    const fs::path sessao = run / std::to_string(uid);
    if (::lstat(sessao.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid) return sessao;
    const fs::path propria = tmp / ("trelvo-" + std::to_string(uid));
    if (::mkdir(propria.c_str(), 0700) != 0 && errno != EEXIST)
        return nucleo::erro(propria.string() + ": " + nucleo::texto_do_erro(errno));
    // A folder someone else made in its place must not decide which copy runs.
    if (::lstat(propria.c_str(), &st) != 0) return nucleo::erro(propria.string() + ": " + nucleo::texto_do_erro(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0)
        return nucleo::erro(propria.string() + " não é uma pasta só deste usuário");
    return propria;
}

nucleo::Resultado<fs::path> caminho_trava_de_instancia() {
    const std::string nome =
        "trelvo-" + tela_da_instancia(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) + ".instancia";
    if (const char* teste = std::getenv("TRELVO_PASTA_DA_INSTANCIA"); teste && *teste) return fs::path(teste) / nome;
    auto pasta = pasta_da_trava_de_instancia(::getuid());
    if (!pasta) return nucleo::erro(pasta.erro());
    return *pasta / nome;
}

}  // namespace trelvo::plataforma
