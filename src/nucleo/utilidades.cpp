#include "nucleo/utilidades.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "nucleo/log.hpp"

namespace trelvo {

namespace fs = std::filesystem;

std::string texto_do_erro(int codigo) { return std::system_category().message(codigo); }

fs::path caminho_temporario(const fs::path& alvo) {
    static std::atomic<std::uint32_t> contador{0};
    std::string nome = alvo.filename().string();
    const auto ponto = nome.rfind('.');
    if (ponto != std::string::npos && ponto != 0) nome.resize(ponto);
    nome += '.' + std::to_string(::getpid()) + '-' + std::to_string(contador.fetch_add(1)) + ".tmp";
    return alvo.parent_path() / nome;
}

namespace {

Status falha(int codigo) { return erro(texto_do_erro(codigo)); }

}  // namespace

bool escrever_tudo(int fd, std::string_view bytes, int* codigo) {
    std::size_t feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + feito, bytes.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (codigo) *codigo = n < 0 ? errno : EIO;
            return false;
        }
        feito += static_cast<std::size_t>(n);
    }
    return true;
}

Status gravar_por_temporario(const fs::path& alvo, const fs::path& tmp, std::string_view bytes, unsigned modo) {
    const int fd =
        ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(modo));
    if (fd < 0) return falha(errno);
    int codigo = 0;
    bool ok = escrever_tudo(fd, bytes, &codigo);
    if (ok && ::fsync(fd) != 0) {
        codigo = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        codigo = errno;
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), alvo.c_str()) != 0) {
        codigo = errno;
        ok = false;
    }
    if (!ok) {
        // Unique names would pile up, so a failed write cleans after itself.
        ::unlink(tmp.c_str());
        return falha(codigo);
    }
    return Status::sucesso();
}

namespace {

Status gravar(const fs::path& alvo, std::string_view bytes, unsigned modo) {
    if (alvo.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(alvo.parent_path(), ec);
        if (ec) return erro(ec.message());
    }
    return gravar_por_temporario(alvo, caminho_temporario(alvo), bytes, modo);
}

}  // namespace

Resultado<std::string> ler_arquivo(const fs::path& caminho, int* codigo) {
    auto falhou = [codigo](int c) -> Resultado<std::string> {
        if (codigo) *codigo = c;
        return erro(texto_do_erro(c));
    };
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return falhou(errno);
    std::string out;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int c = errno;
            ::close(fd);
            return falhou(c);
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (codigo) *codigo = 0;
    return out;
}

Status gravar_arquivo_atomico(const fs::path& alvo, std::string_view bytes, unsigned modo) {
    return gravar(alvo, bytes, modo);
}

std::optional<std::string_view> host_da_url(std::string_view url) {
    constexpr std::string_view esquema = "https://";
    if (url.substr(0, esquema.size()) != esquema) return std::nullopt;
    std::string_view resto = url.substr(esquema.size());
    const std::string_view host = resto.substr(0, resto.find_first_of("/?#"));
    if (host.empty()) return std::nullopt;
    for (unsigned char c : host) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok) return std::nullopt;
    }
    return host;
}

}  // namespace trelvo
