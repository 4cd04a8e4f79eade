#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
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

namespace {

// A folder of the user's that no one else may enter or change, not a link.
bool pasta_privada(const fs::path& p, uid_t uid) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

// Names in tmp looked at, at most: whoever floods it can't make a start slow.
constexpr std::size_t kMaisNomesVistos = 4096;

// The user's private folder in tmp: base itself, else the least of base.XXXXXX.
std::optional<fs::path> achar_pasta_propria(const fs::path& tmp, const std::string& base, uid_t uid) {
    if (pasta_privada(tmp / base, uid)) return tmp / base;
    DIR* d = ::opendir(tmp.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> menor;
    std::size_t vistos = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n.size() != base.size() + 7 || !n.starts_with(base) || n[base.size()] != '.') continue;
        if (++vistos > kMaisNomesVistos) break;
        if ((!menor || n < *menor) && pasta_privada(tmp / n, uid)) menor = std::string(n);
    }
    ::closedir(d);
    if (!menor) return std::nullopt;
    return tmp / *menor;
}

}  // namespace

nucleo::Resultado<fs::path> pasta_da_trava_de_instancia(uid_t uid, const char* runtime, const fs::path& run,
                                                        const fs::path& tmp) {
    if (runtime && *runtime) {
        const fs::path r(runtime);
        if (r.is_absolute() && pasta_privada(r, uid)) return r;
    }
    const fs::path sessao = run / std::to_string(uid);
    if (pasta_privada(sessao, uid)) return sessao;
    // In the shared tmp, a name someone else took first must not keep the
    // bar from starting: a fresh private folder takes its place.
    const std::string base = "trelvo-" + std::to_string(uid);
    if (auto p = achar_pasta_propria(tmp, base, uid)) return *p;
    const fs::path esperada = tmp / base;
    if (::mkdir(esperada.c_str(), 0700) == 0) {
        if (pasta_privada(esperada, uid)) return esperada;
        return nucleo::erro(esperada.string() + " não é uma pasta só deste usuário");
    }
    if (errno != EEXIST) return nucleo::erro(esperada.string() + ": " + nucleo::texto_do_erro(errno));
    std::string modelo = (tmp / (base + ".XXXXXX")).string();
    if (!::mkdtemp(modelo.data())) return nucleo::erro(modelo + ": " + nucleo::texto_do_erro(errno));
    // Two copies starting at once may each have made one: both take the least.
    if (auto p = achar_pasta_propria(tmp, base, uid)) return *p;
    return fs::path(modelo);
}

nucleo::Resultado<CaminhosDaTrava> caminhos_da_trava_de_instancia() {
    const std::string nome =
        "trelvo-" + tela_da_instancia(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) + ".instancia";
    if (const char* teste = std::getenv("TRELVO_PASTA_DA_INSTANCIA"); teste && *teste)
        return CaminhosDaTrava{fs::path(teste) / nome, std::nullopt, ""};
    const uid_t uid = ::getuid();
    auto pasta = pasta_da_trava_de_instancia(uid, std::getenv("XDG_RUNTIME_DIR"));
    if (!pasta) return pasta.falha();
    CaminhosDaTrava r{*pasta / nome, std::nullopt, ""};
    auto comum = pasta_da_trava_de_instancia(uid, nullptr);
    std::error_code ec;
    if (!comum) r.aviso = comum.erro();
    else if (!fs::equivalent(*comum, *pasta, ec)) r.comum = *comum / nome;
    return r;
}

}  // namespace trelvo::plataforma
