#include "plataforma/linux/ipc_sway.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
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

namespace {

// A connection to SWAYSOCK, once its peer is known to be this session's compositor.
nucleo::Resultado<int> conectar_ao_sway(std::chrono::steady_clock::time_point fim) {
    const char* s = std::getenv("SWAYSOCK");
    if (!s || !*s) return nucleo::erro("sem SWAYSOCK");
    const int fd = conectar(s);
    if (fd < 0) return nucleo::erro("o soquete do sway não atende");
    if (!esperar(fd, POLLOUT, fim)) {
        ::close(fd);
        return nucleo::erro("o soquete do sway não atende");
    }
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
    if (!par || !compositor || *par != *compositor) {
        ::close(fd);
        return nucleo::erro("o soquete SWAYSOCK não é do compositor desta sessão");
    }
    return fd;
}

// One request and its reply's payload on an open connection.
nucleo::Resultado<std::string> trocar(int fd, std::uint32_t tipo, std::string_view carga,
                                      std::chrono::steady_clock::time_point fim) {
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

}  // namespace

nucleo::Resultado<std::string> pedir_ao_sway(std::uint32_t tipo, std::string_view carga,
                                             std::chrono::milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    const auto fd = conectar_ao_sway(fim);
    if (!fd) return fd.falha();
    struct Fechar {
        int fd;
        ~Fechar() { ::close(fd); }
    } fechar{*fd};
    return trocar(*fd, tipo, carga, fim);
}

std::unique_ptr<EventosDoSway> EventosDoSway::assinar(std::string_view eventos, std::chrono::milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    const auto fd = conectar_ao_sway(fim);
    if (!fd) return nullptr;
    const auto r = trocar(*fd, kSwayAssinar, eventos, fim);
    const auto j = r ? nucleo::ler_json(*r) : nucleo::Resultado<nucleo::Json>(nucleo::erro("sem resposta"));
    if (!j || !j->is_object() || !j->value("success", false)) {
        ::close(*fd);
        return nullptr;
    }
    const int despertar = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (despertar < 0) {
        ::close(*fd);
        return nullptr;
    }
    return std::unique_ptr<EventosDoSway>(new EventosDoSway(*fd, despertar));
}

EventosDoSway::~EventosDoSway() {
    ::close(fd_);
    ::close(despertar_);
}

void EventosDoSway::acordar() {
    const std::uint64_t um = 1;
    (void)!::write(despertar_, &um, sizeof um);
}

EventosDoSway::Fim EventosDoSway::esperar(std::optional<std::chrono::milliseconds> ate) {
    // An ended connection waits on acordar alone.
    pollfd p[2] = {{fechada_ ? -1 : fd_, POLLIN, 0}, {despertar_, POLLIN, 0}};
    const int n = ::poll(p, 2, ate ? static_cast<int>(std::min<std::int64_t>(ate->count(), INT32_MAX)) : -1);
    if (n < 0) return errno == EINTR ? Fim::prazo : (fechada_ = true, Fim::fechada);
    if (p[1].revents & POLLIN) {
        std::uint64_t v = 0;
        (void)!::read(despertar_, &v, sizeof v);
        return Fim::acordada;
    }
    if (n == 0 || fechada_) return fechada_ ? Fim::fechada : Fim::prazo;
    // Whatever came is read now (non-blocking) and dropped message by message: an event only
    // says that something changed; what changed is asked afresh.
    bool evento = false;
    for (;;) {
        std::array<char, 65536> buf;
        const ssize_t lidos = ::recv(fd_, buf.data(), buf.size(), 0);
        if (lidos == 0 || (lidos < 0 && errno != EAGAIN && errno != EINTR)) {
            fechada_ = true;
            break;
        }
        if (lidos < 0) break;
        pendente_.append(buf.data(), static_cast<std::size_t>(lidos));
        while (pendente_.size() >= kCabecalho) {
            if (std::string_view(pendente_).substr(0, kMagica.size()) != kMagica) {
                fechada_ = true;
                break;
            }
            std::uint32_t tamanho = 0;
            std::memcpy(&tamanho, pendente_.data() + 6, 4);
            if (tamanho > kMaxRespostaSway) {
                fechada_ = true;
                break;
            }
            if (pendente_.size() < kCabecalho + tamanho) break;
            pendente_.erase(0, kCabecalho + tamanho);
            evento = true;
        }
        if (fechada_) break;
    }
    if (evento) return Fim::evento;
    return fechada_ ? Fim::fechada : Fim::prazo;
}

}  // namespace trelvo::plataforma

namespace trelvo::plataforma {

nucleo::Status comando_do_sway(std::string_view comando) {
    const auto r = pedir_ao_sway(kSwayComando, comando);
    if (!r) return r.falha();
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
