#include <unistd.h>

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

}  // namespace trelvo::plataforma
