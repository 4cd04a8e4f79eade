#include "nucleo/arquivo_limitado.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace trelvo::nucleo {

std::optional<std::string> ler_arquivo_limitado(const std::filesystem::path& arquivo, std::uintmax_t limite) {
    const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > limite) {
        ::close(fd);
        return std::nullopt;
    }
    // Room for the size read and one byte more, which tells a file that grew
    // while read; it grows up to one byte past the limit.
    const std::size_t teto = static_cast<std::size_t>(limite) + 1;
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t lidos = 0;
    for (;;) {
        if (lidos == bytes.size()) {
            if (bytes.size() >= teto) break;
            bytes.resize(std::min(teto, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + lidos, bytes.size() - lidos);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        lidos += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (lidos > limite) return std::nullopt;
    bytes.resize(lidos);
    return bytes;
}

}  // namespace trelvo::nucleo
