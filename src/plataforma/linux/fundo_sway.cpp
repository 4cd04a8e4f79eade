#include "plataforma/linux/fundo_sway.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "nucleo/descritor.hpp"
#include "nucleo/json.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::plataforma {

namespace {

constexpr std::string_view kMagica = "i3-ipc";
constexpr std::uint32_t kRodarComando = 0;
constexpr std::uint32_t kRespostaMaxima = 64 * 1024;

using Relogio = std::chrono::steady_clock;

using nucleo::Descritor;

// Waits for `eventos` until `fim`; false on time-out or error.
bool esperar(int fd, short eventos, Relogio::time_point fim) {
    for (;;) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
        if (resta <= 0) return false;
        pollfd p{fd, eventos, 0};
        const int r = ::poll(&p, 1, static_cast<int>(resta));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

nucleo::Status enviar(int fd, std::string_view dados, Relogio::time_point fim) {
    while (!dados.empty()) {
        if (!esperar(fd, POLLOUT, fim)) return nucleo::erro("o sway não respondeu");
        const ssize_t n = ::send(fd, dados.data(), dados.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return nucleo::erro(std::string("falha ao falar com o sway: ") + std::strerror(errno));
        }
        dados.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

nucleo::Resultado<std::string> receber(int fd, std::size_t tamanho, Relogio::time_point fim) {
    std::string r(tamanho, '\0');
    std::size_t lidos = 0;
    while (lidos < tamanho) {
        if (!esperar(fd, POLLIN, fim)) return nucleo::erro("o sway não respondeu");
        const ssize_t n = ::recv(fd, r.data() + lidos, tamanho - lidos, 0);
        if (n == 0) return nucleo::erro("o sway fechou a conexão");
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return nucleo::erro(std::string("falha ao falar com o sway: ") + std::strerror(errno));
        }
        lidos += static_cast<std::size_t>(n);
    }
    return r;
}

std::string cabecalho(std::uint32_t tamanho, std::uint32_t tipo) {
    std::string h(kMagica);
    h.append(reinterpret_cast<const char*>(&tamanho), 4);
    h.append(reinterpret_cast<const char*>(&tipo), 4);
    return h;
}

}  // namespace

bool caminho_simples_para_o_sway(std::string_view caminho) {
    if (caminho.empty() || caminho.front() != '/' || !nucleo::utf8_valido(caminho)) return false;
    for (const char ch : caminho) {
        const auto c = static_cast<unsigned char>(ch);
        const bool ok = c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '.' || c == '_' || c == '+' || c == '-';
        if (!ok) return false;
    }
    return true;
}

nucleo::Status definir_fundo_sway(const std::string& socket, const std::string& caminho,
                                  std::chrono::milliseconds limite) {
    if (!caminho_simples_para_o_sway(caminho))
        return nucleo::erro("o sway não aceita este caminho de papel de parede: " + caminho);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (socket.empty() || socket.size() >= sizeof a.sun_path) return nucleo::erro("sem o socket do sway");
    std::memcpy(a.sun_path, socket.data(), socket.size());
    Descritor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) return nucleo::erro(std::string("falha ao falar com o sway: ") + std::strerror(errno));
    const auto fim = Relogio::now() + limite;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) < 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return nucleo::erro(std::string("sem conexão com o sway: ") + std::strerror(errno));
        if (!esperar(fd.get(), POLLOUT, fim)) return nucleo::erro("o sway não respondeu");
        int erro = 0;
        socklen_t n = sizeof erro;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &erro, &n) < 0 || erro != 0)
            return nucleo::erro(std::string("sem conexão com o sway: ") + std::strerror(erro ? erro : errno));
    }
    const std::string comando = "output * bg " + caminho + " fill";
    if (auto s = enviar(fd.get(), cabecalho(static_cast<std::uint32_t>(comando.size()), kRodarComando) + comando, fim);
        !s)
        return s;
    auto h = receber(fd.get(), kMagica.size() + 8, fim);
    if (!h) return h.falha();
    std::uint32_t tamanho = 0;
    std::memcpy(&tamanho, h->data() + kMagica.size(), 4);
    if (h->compare(0, kMagica.size(), kMagica) != 0 || tamanho > kRespostaMaxima)
        return nucleo::erro("resposta inválida do sway");
    auto corpo = receber(fd.get(), tamanho, fim);
    if (!corpo) return corpo.falha();
    const auto j = nucleo::Json::parse(*corpo, nullptr, false);
    if (!j.is_array() || j.empty() || !j[0].is_object() || !j[0].contains("success") || !j[0]["success"].is_boolean())
        return nucleo::erro("resposta inválida do sway");
    if (j[0]["success"].get<bool>()) return {};
    const auto e = j[0].find("error");
    return nucleo::erro(e != j[0].end() && e->is_string() ? e->get<std::string>()
                                                          : std::string("o sway recusou o papel de parede"));
}

}  // namespace trelvo::plataforma
