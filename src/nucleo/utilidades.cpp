#include "nucleo/utilidades.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "nucleo/log.hpp"
#include "plataforma/versao_windows.hpp"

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

bool escrever_tudo(int fd, std::string_view bytes, int& codigo) {
    std::size_t feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + feito, bytes.size() - feito);
        if (n < 0) {
            if (errno == EINTR) continue;
            codigo = errno;
            return false;
        }
        if (n == 0) {
            codigo = EIO;
            return false;
        }
        feito += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Status gravar_por_temporario(const fs::path& alvo, const fs::path& tmp, std::string_view bytes, bool sincronizar,
                             unsigned modo) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(modo));
    if (fd < 0) return falha(errno);
    int codigo = 0;
    bool ok = escrever_tudo(fd, bytes, codigo);
    if (ok && sincronizar && ::fsync(fd) != 0) {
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

Status gravar(const fs::path& alvo, std::string_view bytes, unsigned modo, bool sincronizar) {
    if (alvo.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(alvo.parent_path(), ec);
        if (ec) return erro(ec.message());
    }
    return gravar_por_temporario(alvo, caminho_temporario(alvo), bytes, sincronizar, modo);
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
    return gravar(alvo, bytes, modo, true);
}

Status gravar_arquivo_seguro(const fs::path& alvo, std::string_view bytes, unsigned modo) {
    return gravar(alvo, bytes, modo, false);
}

std::optional<std::string_view> host_da_url(std::string_view url) {
    constexpr std::string_view esquema = "https://";
    if (url.substr(0, esquema.size()) != esquema) return std::nullopt;
    std::string_view resto = url.substr(esquema.size());
    const std::string_view host = resto.substr(0, resto.find_first_of("/?#"));
    if (host.empty()) return std::nullopt;
    for (unsigned char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok) return std::nullopt;
    }
    return host;
}

std::optional<std::string> ler_valor_versao_windows(plataforma::RegistroVersaoWindows& registro, std::string_view nome) {
    if (!registro.disponivel()) {
        registrar_aviso_uma_vez("versao-windows", "sistema", "valores de versão do Windows indisponíveis neste sistema");
        return std::nullopt;
    }
    auto bruto = registro.ler_valor(nome);
    if (!bruto) return std::nullopt;
    std::string_view s = *bruto;
    while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
    auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && branco(s.front())) s.remove_prefix(1);
    while (!s.empty() && branco(s.back())) s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    return std::string(s);
}

std::optional<std::string> ler_valor_versao_windows(std::string_view nome) {
    auto r = plataforma::registro_versao_windows();
    return ler_valor_versao_windows(*r, nome);
}

std::optional<std::uint32_t> numero_build_de_texto(std::optional<std::string_view> texto) {
    if (!texto) return std::nullopt;
    std::string_view s = *texto;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<unsigned>(c - '0');
        if (n > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

std::optional<std::uint32_t> numero_build_windows() {
    static std::once_flag uma_vez;
    static std::optional<std::uint32_t> valor;
    std::call_once(uma_vez, [] {
        auto t = ler_valor_versao_windows("CurrentBuild");
        valor = numero_build_de_texto(t ? std::optional<std::string_view>(*t) : std::nullopt);
    });
    return valor;
}

}  // namespace trelvo
