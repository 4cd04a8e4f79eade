#include "nucleo/log.hpp"

#include <fcntl.h>
#if !defined(_WIN32)
#include <sys/file.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>

#include "nucleo/pastas.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/sistema_de_arquivos.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::nucleo {

namespace fs = std::filesystem;

std::mutex& trava_do_log() {
    static std::mutex m;
    return m;
}

namespace {

// Escapes what JSON requires and nothing else; bytes that are not UTF-8
// become U+FFFD so that every line stays readable JSON.
void escapar(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = sequencia_utf8(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

// Days since 1970-01-01 to a proleptic Gregorian date.
void civil_de_dias(long long z, long long& a, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    a = y + (m <= 2);
}

}  // namespace

std::string formatar_utc(long long segundos) {
    if (segundos < 0) segundos = 0;
    long long dias = segundos / 86400;
    long long resto = segundos % 86400;
    long long ano;
    unsigned mes, dia;
    civil_de_dias(dias, ano, mes, dia);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", ano, mes, dia, resto / 3600,
                  (resto / 60) % 60, resto % 60);
    return buf;
}

std::string linha_de_log(std::string_view nivel, std::string_view origem, unsigned long pid, std::string_view msg,
                         long long segundos) {
    std::string_view n = (nivel == "aviso" || nivel == "erro") ? nivel : std::string_view("info");
    std::string out;
    out.reserve(64 + origem.size() + msg.size());
    out += "{\"t\":\"";
    out += formatar_utc(segundos);
    out += "\",\"nivel\":\"";
    out += n;
    out += "\",\"origem\":\"";
    escapar(out, origem);
    out += "\",\"pid\":";
    out += std::to_string(pid);
    out += ",\"msg\":\"";
    escapar(out, msg);
    out += "\"}";
    return out;
}

#if !defined(_WIN32)
namespace {

// The log can't report in itself that its file is refused: stderr says so,
// once per process.
void avisar_log_recusado(const fs::path& arquivo) {
    static std::atomic<bool> dito{false};
    if (dito.exchange(true)) return;
    const std::string linha = "trelvo: " + arquivo.string() +
                              " não é um arquivo comum (um link, uma pasta ou um pipe): o log não é gravado\n";
    (void)escrever_tudo(STDERR_FILENO, linha);
}

}  // namespace
#endif

void registrar_log(std::string_view nivel, std::string_view origem, std::string_view msg) {
    try {
        const auto segundos = static_cast<long long>(agora_unix_segundos());
        std::string linha = linha_de_log(nivel, origem, static_cast<unsigned long>(::getpid()), msg, segundos);
        linha += '\n';

        std::lock_guard lk(trava_do_log());
        auto pasta = pasta_de_dados();
        if (!pasta) return;
        (void)criar_pastas(*pasta);  // a failure shows in the open below
        const fs::path arquivo = *pasta / "trelvo.log";
        const fs::path anterior = *pasta / "trelvo.log.1";
#if defined(_WIN32)
        // Other processes (the guardian) append to the same file, each line
        // in one write at its end. Past the limit the file is moved aside;
        // a writer that opened it just before adds its line to the older one.
        std::error_code ec;
        const auto tamanho = fs::file_size(arquivo, ec);
        if (!ec && tamanho > static_cast<std::uintmax_t>(kLimiteDoLog)) (void)substituir_arquivo(arquivo, anterior);
        const int fd = abrir_arquivo(arquivo, Abertura::AnexarAoLog);
        if (fd < 0) return;
        (void)escrever_tudo(fd, linha);
        ::close(fd);
#else
        // Other processes (the guardian) append to the same file. They agree
        // on the rotation through a lock on the file itself: the size test,
        // the move and the write happen while it is held, and a writer that
        // finds the name moved to another file under it starts again.
        for (int tentativa = 0; tentativa < 8; ++tentativa) {
            // A link planted at the log's name is not followed, and a pipe
            // or device there neither blocks nor takes the lines.
            const int fd =
                ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
            if (fd < 0) {
                if (errno == ELOOP || errno == ENXIO || errno == EISDIR) avisar_log_recusado(arquivo);
                return;
            }
            struct stat aberto {};
            if (::fstat(fd, &aberto) != 0) {
                ::close(fd);
                return;
            }
            if (!S_ISREG(aberto.st_mode)) {
                avisar_log_recusado(arquivo);
                ::close(fd);
                return;
            }
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
            struct stat nomeado {};
            if (::lstat(arquivo.c_str(), &nomeado) != 0 || nomeado.st_ino != aberto.st_ino ||
                nomeado.st_dev != aberto.st_dev) {
                ::close(fd);  // rotated meanwhile: open the new file
                continue;
            }
            if (aberto.st_size > kLimiteDoLog && ::rename(arquivo.c_str(), anterior.c_str()) == 0) {
                ::close(fd);
                continue;
            }
            // The log has nowhere to report its own failed write.
            (void)escrever_tudo(fd, linha);
            ::close(fd);
            return;
        }
#endif
    } catch (...) {
        // The log never fails for its caller.
    }
}

std::string filtrar_area_widget(std::string_view area) {
    std::string out;
    for (char c : area) {
        if (out.size() == 32) break;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
    }
    return out;
}

std::string cortar_caracteres(std::string_view texto, std::size_t maximo) {
    std::size_t contados = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) {
            if (contados == maximo) return std::string(texto.substr(0, i));
            ++contados;
        }
    }
    return std::string(texto);
}

void widget_log(std::string_view widget, std::string_view nivel, std::string_view msg) {
    registrar_log(nivel, "widget:" + filtrar_area_widget(widget), cortar_caracteres(msg, 500));
}

void registrar_aviso_uma_vez(std::string_view chave, std::string_view origem, std::string_view msg) {
    // Never destroyed: any thread may warn while the process ends.
    struct Vistas {
        std::mutex m;
        std::set<std::string, std::less<>> chaves;
    };
    static auto* vistas = new Vistas();
    {
        std::lock_guard lk(vistas->m);
        if (!vistas->chaves.emplace(chave).second) return;
    }
    registrar_log("aviso", origem, msg);
}

}  // namespace trelvo::nucleo
