#include "plataforma/linux/ipc_sway.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "nucleo/json.hpp"

namespace trelvo::plataforma {

namespace {

constexpr std::string_view kMagica = "i3-ipc";
constexpr std::size_t kCabecalho = 6 + 4 + 4;

int conectar(const std::string& caminho) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (caminho.empty() || caminho.size() >= sizeof a.sun_path) return -1;
    std::memcpy(a.sun_path, caminho.data(), caminho.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<pid_t> processo_do_par(int fd) {
    ucred c{};
    socklen_t n = sizeof c;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &c, &n) != 0 || c.pid <= 0) return std::nullopt;
    return c.pid;
}

// The compositor's process, as its Wayland socket names it.
std::optional<pid_t> processo_do_compositor() {
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if (!w || !*w) return std::nullopt;
    std::string caminho = w;
    if (caminho.front() != '/') {
        const char* r = std::getenv("XDG_RUNTIME_DIR");
        if (!r || !*r) return std::nullopt;
        caminho = std::string(r) + "/" + caminho;
    }
    const int fd = conectar(caminho);
    if (fd < 0) return std::nullopt;
    const auto p = processo_do_par(fd);
    ::close(fd);
    return p;
}

bool esperar(int fd, short evento, std::chrono::steady_clock::time_point fim) {
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
    if (falta.count() <= 0) return false;
    pollfd p{fd, evento, 0};
    return ::poll(&p, 1, static_cast<int>(falta.count())) == 1 && (p.revents & evento);
}

}  // namespace

nucleo::Resultado<std::string> pedir_ao_sway(std::uint32_t tipo, std::string_view carga,
                                             std::chrono::milliseconds prazo) {
    const char* s = std::getenv("SWAYSOCK");
    if (!s || !*s) return nucleo::erro("sem SWAYSOCK");
    const auto fim = std::chrono::steady_clock::now() + prazo;
    const int fd = conectar(s);
    if (fd < 0) return nucleo::erro("o soquete do sway não atende");
    struct Fechar {
        int fd;
        ~Fechar() { ::close(fd); }
    } fechar{fd};
    if (!esperar(fd, POLLOUT, fim)) return nucleo::erro("o soquete do sway não atende");
    const auto par = processo_do_par(fd);
    // Asked once it answered: a look every few hundred milliseconds (the taskbar keeper) would
    // otherwise open a Wayland client on each.
    static std::mutex m_compositor;
    static std::optional<pid_t> compositor_lido;
    std::optional<pid_t> compositor;
    {
        std::lock_guard lk(m_compositor);
        if (!compositor_lido) compositor_lido = processo_do_compositor();
        compositor = compositor_lido;
    }
    if (!par || !compositor || *par != *compositor)
        return nucleo::erro("o soquete SWAYSOCK não é do compositor desta sessão");

    std::string pedido(kMagica);
    const auto anexar = [&](std::uint32_t v) { pedido.append(reinterpret_cast<const char*>(&v), sizeof v); };
    anexar(static_cast<std::uint32_t>(carga.size()));
    anexar(tipo);
    pedido.append(carga);
    std::size_t enviado = 0;
    while (enviado < pedido.size()) {
        if (!esperar(fd, POLLOUT, fim)) return nucleo::erro("o sway não recebeu o pedido a tempo");
        const ssize_t n = ::send(fd, pedido.data() + enviado, pedido.size() - enviado, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return nucleo::erro("pedido ao sway falhou");
        if (n > 0) enviado += static_cast<std::size_t>(n);
    }
    std::string resposta;
    std::size_t esperado = kCabecalho;
    while (resposta.size() < esperado) {
        if (!esperar(fd, POLLIN, fim)) return nucleo::erro("o sway não respondeu a tempo");
        std::array<char, 65536> buf;
        const ssize_t n = ::recv(fd, buf.data(), std::min(buf.size(), esperado - resposta.size()), 0);
        if (n == 0) return nucleo::erro("o sway fechou a conexão");
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return nucleo::erro("resposta do sway falhou");
        }
        resposta.append(buf.data(), static_cast<std::size_t>(n));
        if (esperado == kCabecalho && resposta.size() == kCabecalho) {
            if (std::string_view(resposta).substr(0, kMagica.size()) != kMagica)
                return nucleo::erro("resposta do sway ilegível");
            std::uint32_t tamanho = 0, tipo_lido = 0;
            std::memcpy(&tamanho, resposta.data() + 6, 4);
            std::memcpy(&tipo_lido, resposta.data() + 10, 4);
            if (tamanho > kMaxRespostaSway) return nucleo::erro("resposta do sway grande demais");
            if (tipo_lido != tipo) return nucleo::erro("resposta do sway de outro pedido");
            esperado += tamanho;
        }
    }
    return resposta.substr(kCabecalho);
}

}  // namespace trelvo::plataforma

namespace trelvo::plataforma {

nucleo::Status comando_do_sway(std::string_view comando) {
    const auto r = pedir_ao_sway(kSwayComando, comando);
    if (!r) return nucleo::erro(r.erro());
    // One result per command: {"success": false, "error": ...} when sway refused it.
    const auto j = nucleo::ler_json(*r);
    if (!j || !j->is_array() || j->empty() || !(*j)[0].is_object())
        return nucleo::erro("resposta ilegível do sway a \"" + std::string(comando) + "\"");
    const auto& primeiro = (*j)[0];
    if (primeiro.value("success", false)) return nucleo::Status::sucesso();
    const auto e = primeiro.find("error");
    return nucleo::erro("o sway recusou \"" + std::string(comando) +
                        "\": " + (e != primeiro.end() && e->is_string() ? e->get<std::string>() : std::string("?")));
}

}  // namespace trelvo::plataforma
