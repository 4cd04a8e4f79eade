#include "nucleo/utilidades.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>

#include "nucleo/ambiente.hpp"
#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/sistema_de_arquivos.hpp"

namespace trelvo::nucleo {

namespace fs = std::filesystem;

// errno values are the C library's on every system; system_category reads
// Win32 codes on Windows, where the same numbers mean other errors.
std::string texto_do_erro(int codigo) { return std::generic_category().message(codigo); }

fs::path caminho_temporario(const fs::path& alvo) {
    static std::atomic<std::uint32_t> contador{0};
    std::string nome = utf8_do_caminho(alvo.filename());
    const auto ponto = nome.rfind('.');
    if (ponto != std::string::npos && ponto != 0) nome.resize(ponto);
    nome += '.' + std::to_string(id_deste_processo()) + '-' + std::to_string(contador.fetch_add(1)) + ".tmp";
    return alvo.parent_path() / caminho_de_utf8(nome);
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
    const int fd = abrir_arquivo(tmp, Abertura::GravarNovo, modo);
    if (fd < 0) return falha(errno);
    int codigo = 0;
    bool ok = escrever_tudo(fd, bytes, &codigo);
    if (ok && !descarregar_no_disco(fd)) {
        codigo = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        codigo = errno;
        ok = false;
    }
    if (ok && !substituir_arquivo(tmp, alvo)) {
        codigo = errno;
        ok = false;
    }
    if (!ok) {
        // Unique names would pile up, so a failed write cleans after itself.
        (void)remover_arquivo(tmp);
        return falha(codigo);
    }
    return Status::sucesso();
}

Status criar_pastas(const fs::path& pasta) {
    if (pasta.empty()) return Status::sucesso();
    std::error_code ec;
    if (fs::is_directory(pasta, ec)) return Status::sucesso();
    if (pasta.has_parent_path() && pasta.parent_path() != pasta)
        if (Status s = criar_pastas(pasta.parent_path()); !s) return s;
    if (!criar_uma_pasta(pasta) && errno != EEXIST) return falha(errno);
    if (!fs::is_directory(pasta, ec)) return falha(ENOTDIR);
    return Status::sucesso();
}

namespace {

// The writer's process id in a name caminho_temporario made: "<nome>.<pid>-<n>.tmp".
std::optional<std::uint32_t> pid_do_temporario(std::string_view nome) {
    if (!nome.ends_with(".tmp")) return std::nullopt;
    nome.remove_suffix(4);
    const auto ponto = nome.rfind('.');
    if (ponto == std::string_view::npos) return std::nullopt;
    const std::string_view unico = nome.substr(ponto + 1);
    const auto traco = unico.find('-');
    if (traco == 0 || traco == std::string_view::npos || traco + 1 == unico.size()) return std::nullopt;
    for (std::size_t i = 0; i < unico.size(); ++i)
        if (i != traco && (unico[i] < '0' || unico[i] > '9')) return std::nullopt;
    long long pid = 0;
    for (char c : unico.substr(0, traco)) {
        pid = pid * 10 + (c - '0');
        if (pid > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    if (pid <= 0) return std::nullopt;
    return static_cast<std::uint32_t>(pid);
}

}  // namespace

void remover_temporarios_abandonados(const fs::path& pasta) {
    // Never destroyed: a write on a thread the exit stopped waiting for (a command
    // still running) comes here while the process ends.
    static auto* trava = new std::mutex();
    static auto* feitas = new std::set<fs::path>();
    {
        std::lock_guard lk(*trava);
        if (!feitas->insert(pasta).second) return;
    }
    constexpr auto kVelho = std::chrono::hours(1);  // no write takes this long: its writer is stuck or gone
    const auto agora = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        const auto pid = pid_do_temporario(utf8_do_caminho(it->path().filename()));
        if (!pid || *pid == id_deste_processo()) continue;
        std::error_code ec_arquivo;
        if (!fs::is_regular_file(fs::symlink_status(it->path(), ec_arquivo))) continue;
        const auto escrito = fs::last_write_time(it->path(), ec_arquivo);
        if (ec_arquivo) continue;
        if (!processo_existe(*pid) || agora - escrito > kVelho) (void)remover_arquivo(it->path());
    }
}

void arrumar_pasta_de_dados() {
    const auto pasta = pasta_de_dados();
    if (!pasta) return;
    // On a first start the folder is made here, the user's alone: the web
    // view and the folder watchers make their own sub-folders with the
    // default mode, and one of them would otherwise make this one too.
    if (Status s = criar_pastas(*pasta); !s)
        registrar_log("aviso", "pastas", "a pasta de dados não pôde ser criada: " + s.erro());
#if defined(_WIN32)
    // The folder under LOCALAPPDATA inherits the profile's access list,
    // which is the user's alone.
    std::error_code ec;
    if (!fs::is_directory(*pasta, ec)) return;
    remover_temporarios_abandonados(*pasta);
    for (fs::directory_iterator it(*pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        std::error_code ec_pasta;
        if (fs::is_directory(fs::symlink_status(it->path(), ec_pasta))) remover_temporarios_abandonados(it->path());
    }
#else
    struct stat st {};
    if (::lstat(pasta->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) {
        if (::chmod(pasta->c_str(), st.st_mode & 0700) == 0)
            registrar_log("info", "pastas", "a pasta de dados agora é só do usuário");
        else
            registrar_log("aviso", "pastas",
                          "a pasta de dados segue aberta a outros usuários: " + texto_do_erro(errno));
    }
    remover_temporarios_abandonados(*pasta);
    // The folders an older version made inside it with the default mode
    // become the user's alone too (each once: then they stay closed).
    std::error_code ec;
    for (fs::directory_iterator it(*pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0 && ::chmod(it->path().c_str(), st.st_mode & 0700) != 0)
            registrar_log("aviso", "pastas",
                          "a pasta " + it->path().filename().string() +
                              " segue aberta a outros usuários: " + texto_do_erro(errno));
        remover_temporarios_abandonados(it->path());
    }
#endif
}

namespace {

Status gravar(const fs::path& alvo, std::string_view bytes, unsigned modo) {
    if (alvo.has_parent_path()) {
        if (Status s = criar_pastas(alvo.parent_path()); !s) return s;
        remover_temporarios_abandonados(alvo.parent_path());
    }
    return gravar_por_temporario(alvo, caminho_temporario(alvo), bytes, modo);
}

}  // namespace

Resultado<std::string> ler_arquivo(const fs::path& caminho, int* codigo, std::uintmax_t limite) {
    auto falhou = [codigo](int c, std::string texto = {}) -> Resultado<std::string> {
        if (codigo) *codigo = c;
        return erro(texto.empty() ? texto_do_erro(c) : std::move(texto));
    };
    const int fd = abrir_arquivo(caminho, Abertura::Ler);
    if (fd < 0) return falhou(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int c = errno;
        ::close(fd);
        return falhou(c);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return falhou(EINVAL, "não é um arquivo comum");
    }
    const auto grande_demais = [&] {
        ::close(fd);
        return falhou(EFBIG, "arquivo grande demais (mais de " + std::to_string(limite) + " bytes)");
    };
    // A file already past the limit is refused unread; one that grows while read, once it passes.
    if (static_cast<std::uintmax_t>(st.st_size) > limite) return grande_demais();
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    // Small: the fatal-signal path reads the taskbar's saved state on the
    // alternate signal stack.
    char buf[4096];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int c = errno;
            ::close(fd);
            return falhou(c);
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > limite) return grande_demais();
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

fs::path nome_de_lado(const fs::path& primeiro, int n) {
    fs::path p = primeiro;
    if (n > 1) p += "." + std::to_string(n);
    return p;
}

Resultado<std::optional<fs::path>> por_de_lado(const fs::path& arquivo, const fs::path& primeiro) {
    std::error_code ec;
    const auto st = fs::status(arquivo, ec);
    if (!fs::exists(st)) {
        if (fs::is_symlink(fs::symlink_status(arquivo, ec))) return erro("ligação simbólica quebrada");
        return std::optional<fs::path>{};
    }
    if (!fs::is_regular_file(st)) return erro("não é um arquivo comum");
    // The first free name; when all are taken, the oldest copy's.
    fs::path destino;
    std::optional<fs::file_time_type> mais_antiga;
    for (int n = 1; n <= kMaxCopiasDeLado; ++n) {
        const fs::path p = nome_de_lado(primeiro, n);
        if (!fs::exists(fs::symlink_status(p, ec))) {
            destino = p;
            mais_antiga.reset();
            break;
        }
        const auto t = fs::last_write_time(p, ec);
        if (ec) continue;
        if (!mais_antiga || t < *mais_antiga) {
            mais_antiga = t;
            destino = p;
        }
    }
    if (destino.empty()) destino = nome_de_lado(primeiro, kMaxCopiasDeLado);
    fs::rename(arquivo, destino, ec);
    if (ec) return erro(ec.message());
    return std::optional<fs::path>{destino};
}

}  // namespace trelvo::nucleo
