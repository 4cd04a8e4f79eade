#include <unistd.h>

#include <fstream>
#include <string_view>

#include "plataforma/caminho_do_processo.hpp"

namespace trelvo::plataforma {

std::string caminho_do_processo(std::uint32_t pid) {
    if (pid == 0) return {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    buf.resize(static_cast<std::size_t>(n));
    // A program replaced on disk while it runs keeps its old path.
    constexpr std::string_view kApagado = " (deleted)";
    if (buf.ends_with(kApagado)) buf.resize(buf.size() - kApagado.size());
    return buf;
}

std::vector<std::string> linha_de_comando_do_processo(std::uint32_t pid) {
    constexpr std::size_t kMaximo = 64 * 1024;
    constexpr std::size_t kArgumentos = 1024;
    if (pid == 0) return {};
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    if (!in) return {};
    std::string bytes(kMaximo, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::vector<std::string> r;
    std::size_t i = 0;
    while (i < bytes.size() && r.size() < kArgumentos) {
        const auto fim = bytes.find('\0', i);
        // A command line cut at the limit loses its last, partial argument.
        if (fim == std::string::npos) break;
        r.emplace_back(bytes, i, fim - i);
        i = fim + 1;
    }
    return r;
}

}  // namespace trelvo::plataforma
