#include "plataforma/linux/radios_rfkill.hpp"

#include "plataforma/linux/arquivos_sys.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace trelvo::plataforma {
namespace {

// The kernel's rfkill event: idx (u32), type, op, soft, hard (u8 each).
constexpr std::uint8_t kOpTrocar = 2;  // RFKILL_OP_CHANGE: one radio by index
constexpr std::size_t kTamanhoEvento = 8;

TipoDeRadio tipo_de(std::string_view t) {
    if (t == "wlan") return TipoDeRadio::wifi;
    if (t == "bluetooth") return TipoDeRadio::bluetooth;
    return TipoDeRadio::outro;
}

class RadiosRfkill final : public Radios {
public:
    RadiosRfkill(std::filesystem::path pasta, std::filesystem::path dispositivo)
        : pasta_(std::move(pasta)), dispositivo_(std::move(dispositivo)) {}

    std::vector<Radio> listar() override {
        std::vector<Radio> r;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(pasta_, ec), fim; !ec && it != fim; it.increment(ec)) {
            const std::string nome = it->path().filename().string();
            if (nome.rfind("rfkill", 0) != 0 || nome.size() == 6) continue;
            const std::string numero = nome.substr(6);
            if (!std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
            const auto tipo = sys::ler_linha(it->path() / "type");
            const auto soft = sys::ler_linha(it->path() / "soft");
            const auto hard = sys::ler_linha(it->path() / "hard");
            if (!tipo || !soft || !hard) continue;  // gone while listing
            Radio x;
            try {
                x.indice = static_cast<std::uint32_t>(std::stoul(numero));
            } catch (const std::exception&) {
                continue;
            }
            x.tipo = tipo_de(*tipo);
            x.estado = *hard != "0"   ? EstadoDeRadio::desativado
                       : *soft != "0" ? EstadoDeRadio::desligado
                                      : EstadoDeRadio::ligado;
            r.push_back(x);
        }
        std::sort(r.begin(), r.end(), [](const Radio& a, const Radio& b) { return a.indice < b.indice; });
        return r;
    }

    bool pedir_acesso() override { return ::access(dispositivo_.c_str(), W_OK) == 0; }

    nucleo::Status definir(const Radio& radio, bool ligar) override {
        const int fd = ::open(dispositivo_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return nucleo::erro(std::strerror(errno));
        std::array<unsigned char, kTamanhoEvento> ev{};
        std::memcpy(ev.data(), &radio.indice, 4);  // host byte order, as the kernel reads it
        ev[4] = 0;                                 // type: unused for a change by index
        ev[5] = kOpTrocar;
        ev[6] = ligar ? 0 : 1;  // soft block
        ev[7] = 0;
        ssize_t n;
        do n = ::write(fd, ev.data(), ev.size());
        while (n < 0 && errno == EINTR);
        const int e = errno;
        ::close(fd);
        if (n < 0) return nucleo::erro(std::strerror(e));
        if (static_cast<std::size_t>(n) != ev.size()) return nucleo::erro("escrita incompleta no rfkill");
        return {};
    }

private:
    std::filesystem::path pasta_;
    std::filesystem::path dispositivo_;
};

}  // namespace

std::unique_ptr<Radios> criar_radios_rfkill(std::filesystem::path pasta, std::filesystem::path dispositivo) {
    return std::make_unique<RadiosRfkill>(std::move(pasta), std::move(dispositivo));
}

}  // namespace trelvo::plataforma
