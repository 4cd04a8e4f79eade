#include "manutencao/arquivos.hpp"

#include <unistd.h>

#include <cerrno>

#include "nucleo/utilidades.hpp"

namespace trelvo {

Status escrever_tudo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return erro(texto_do_erro(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return Status::sucesso();
}

}  // namespace trelvo
