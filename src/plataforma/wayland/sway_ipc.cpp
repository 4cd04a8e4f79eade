#include "plataforma/wayland/sway_ipc.hpp"

#include "nucleo/log.hpp"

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
#include <functional>
#include <optional>

namespace trelvo::plataforma::wayland {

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
    const auto compositor = processo_do_compositor();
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

std::uint32_t processo_na_arvore_do_sway(const nucleo::Json& arvore, std::string_view app_id, std::string_view titulo) {
    std::uint32_t achado = 0;
    bool varios = false;
    // The tree's own depth is bounded by its reader; the walk is bounded too.
    std::function<void(const nucleo::Json&, int)> visitar = [&](const nucleo::Json& n, int nivel) {
        if (!n.is_object() || nivel > 64 || varios) return;
        const auto nome = n.find("name");
        const auto pid = n.find("pid");
        if (nome != n.end() && nome->is_string() && *nome == titulo && pid != n.end() && pid->is_number_unsigned()) {
            std::string id;
            if (const auto a = n.find("app_id"); a != n.end() && a->is_string()) id = a->get<std::string>();
            if (const auto x = n.find("window_properties"); id.empty() && x != n.end() && x->is_object())
                if (const auto c = x->find("class"); c != x->end() && c->is_string()) id = c->get<std::string>();
            const auto p = pid->get<std::uint64_t>();
            if (id == app_id && p > 0 && p <= 0xFFFFFFFFu) {
                if (achado != 0 && achado != p) varios = true;
                achado = static_cast<std::uint32_t>(p);
            }
        }
        for (const char* k : {"nodes", "floating_nodes"})
            if (const auto f = n.find(k); f != n.end() && f->is_array())
                for (const auto& filho : *f) visitar(filho, nivel + 1);
    };
    visitar(arvore, 0);
    return varios ? 0 : achado;
}

}  // namespace trelvo::plataforma::wayland

namespace trelvo::plataforma::wayland {

std::uint32_t processo_pelo_sway(const Toplevel& t) {
    const auto resposta = pedir_ao_sway(kSwayArvore, {});
    if (!resposta) {
        nucleo::registrar_aviso_uma_vez(
            "processo-toplevel", "janelas",
            "o processo de uma janela nativa é desconhecido: o compositor não o diz (" + resposta.erro() + ")");
        return 0;
    }
    const auto arvore = nucleo::ler_json(*resposta);
    if (!arvore) {
        nucleo::registrar_aviso_uma_vez("processo-toplevel-arvore", "janelas",
                                        "árvore do sway ilegível: " + arvore.erro());
        return 0;
    }
    return processo_na_arvore_do_sway(*arvore, t.app_id, t.titulo);
}

}  // namespace trelvo::plataforma::wayland

namespace trelvo::plataforma::wayland {

std::string comando_da_area_de_trabalho_sway(const nucleo::Json& areas) {
    if (areas.is_array())
        for (const auto& a : areas) {
            if (!a.is_object()) continue;
            const auto focada = a.find("focused");
            const auto nome = a.find("name");
            if (focada != a.end() && focada->is_boolean() && focada->get<bool>() && nome != a.end() &&
                nome->is_string() && nome->get<std::string>() == kAreaDaMesaSway)
                return "workspace back_and_forth";
        }
    return "workspace " + std::string(kAreaDaMesaSway);
}

nucleo::Status alternar_area_de_trabalho_sway() {
    const auto areas = pedir_ao_sway(kSwayAreas, {});
    if (!areas) return nucleo::erro(areas.erro());
    const auto lidas = nucleo::ler_json(*areas);
    if (!lidas) return nucleo::erro("áreas do sway ilegíveis: " + lidas.erro());
    const auto r = pedir_ao_sway(kSwayComando, comando_da_area_de_trabalho_sway(*lidas));
    if (!r) return nucleo::erro(r.erro());
    // One result per command: {"success": false, "error": ...} when sway refused it.
    const auto resultado = nucleo::ler_json(*r);
    if (!resultado || !resultado->is_array() || resultado->empty() || !(*resultado)[0].is_object() ||
        !(*resultado)[0].value("success", false))
        return nucleo::erro("o sway recusou a troca de área de trabalho");
    return nucleo::Status::sucesso();
}

}  // namespace trelvo::plataforma::wayland
