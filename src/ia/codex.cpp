#include "ia/codex.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/numeros.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::ia {

namespace {

namespace fs = std::filesystem;

bool depois(const std::timespec& a, const std::timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool extensao_jsonl(std::string_view nome) {
    const auto ponto = nome.rfind('.');
    return ponto != std::string_view::npos && ponto != 0 && nome.substr(ponto + 1) == "jsonl";
}

// A number, or a text holding a decimal number.
std::optional<double> numero_ou_texto(const nucleo::Json& o, std::string_view chave) {
    auto it = o.find(chave);
    if (it == o.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) return nucleo::ler_decimal(it->get_ref<const std::string&>());
    return std::nullopt;
}

std::int64_t soma_saturada(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

enum class Classe { cinco, semana };

struct JanelaCodex {
    Janela janela;
    Classe classe;
};

std::optional<JanelaCodex> janela_codex(const nucleo::Json& w, int posicao, std::int64_t log_segundos) {
    if (!w.is_object()) return std::nullopt;
    auto pct = numero_ou_texto(w, "used_percent");
    if (!pct) return std::nullopt;
    JanelaCodex r;
    r.janela.pct = *pct;
    if (auto z = numero_ou_texto(w, "resets_at")) {
        r.janela.zeraEm = nucleo::inteiro_saturado(*z);
    } else if (auto em = numero_ou_texto(w, "resets_in_seconds")) {
        r.janela.zeraEm = soma_saturada(nucleo::inteiro_saturado(*em), log_segundos);
    }
    std::optional<double> minutos;
    // The first name the window has, even when its value is null.
    const char* membro_minutos = w.contains("window_minutes")         ? "window_minutes"
                                 : w.contains("window_duration_mins") ? "window_duration_mins"
                                                                      : nullptr;
    if (membro_minutos) minutos = numero_ou_texto(w, membro_minutos);
    if (!minutos) {
        if (auto s = numero_ou_texto(w, "limit_window_seconds")) minutos = *s / 60;
    }
    if (minutos) r.classe = *minutos >= 1440 ? Classe::semana : Classe::cinco;
    else r.classe = posicao == 0 ? Classe::cinco : Classe::semana;
    return r;
}

// The reading of one line, or none when the line is no usable rate-limit event.
std::optional<Leitura> leitura_da_linha_codex(std::string_view linha, std::int64_t lido_em) {
    // Codex's own writer decides what a line holds; a key it repeats is
    // still JSON, and the later value counts.
    nucleo::OpcoesLeituraJson opcoes;
    opcoes.duplicadas_sao_erro = false;
    auto doc = nucleo::ler_json(linha, opcoes);
    if (!doc) return std::nullopt;
    const nucleo::Json* evento = &*doc;
    if (doc->is_object()) {
        auto p = doc->find("payload");
        if (p != doc->end()) evento = &*p;
    }
    if (!evento->is_object()) return std::nullopt;
    auto tipo = evento->find("type");
    if (tipo == evento->end() || *tipo != "token_count") return std::nullopt;
    auto limites = evento->find("rate_limits");
    if (limites == evento->end() || !limites->is_object()) return std::nullopt;
    Leitura l;
    l.lidoEm = lido_em;
    const std::int64_t log_segundos = lido_em / 1000;
    int posicao = 0;
    for (const char* nome : {"primary", "secondary"}) {
        auto w = limites->find(nome);
        if (w != limites->end()) {
            if (auto j = janela_codex(*w, posicao, log_segundos))
                (j->classe == Classe::semana ? l.semana : l.cincoHoras) = j->janela;
        }
        ++posicao;
    }
    if (!l.cincoHoras && !l.semana) return std::nullopt;
    return l;
}

}  // namespace

std::optional<fs::path> pasta_codex(const LugaresIa& l) {
    if (l.codex) return l.codex;
    if (l.casa) return *l.casa / ".codex";
    return std::nullopt;
}

void sessao_codex_mais_recente(const fs::path& pasta, int profundidade, std::optional<SessaoCodex>& melhor) {
    struct Entrada {
        std::string nome;
        bool pasta;
        std::timespec escrita;
    };
    std::vector<Entrada> entradas;
    {
        DIR* d = ::opendir(pasta.c_str());
        if (!d) return;
        const int fd = ::dirfd(d);
        while (dirent* e = ::readdir(d)) {
            const std::string_view nome = e->d_name;
            if (nome == "." || nome == "..") continue;
            struct stat st {};
            if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            entradas.push_back({std::string(nome), S_ISDIR(st.st_mode), st.st_mtim});
        }
        // Closed before descending, so open folders never pile up.
        ::closedir(d);
    }
    for (const auto& e : entradas) {
        if (e.pasta) {
            if (profundidade > 0) sessao_codex_mais_recente(pasta / e.nome, profundidade - 1, melhor);
        } else if (extensao_jsonl(e.nome) && (!melhor || depois(e.escrita, melhor->escrita))) {
            melhor = SessaoCodex{pasta / e.nome, e.escrita};
        }
    }
}

LeituraCodex ler_cauda_codex(std::string_view cauda, std::int64_t lido_em) {
    LeituraCodex r;
    r.instalado = true;
    const std::string texto = nucleo::utf8_com_substituicao(cauda);
    bool inutil = false;
    std::size_t fim = texto.size();
    while (true) {
        const std::size_t nl = fim == 0 ? std::string::npos : texto.rfind('\n', fim - 1);
        const std::size_t inicio = nl == std::string::npos ? 0 : nl + 1;
        std::string_view linha(texto.data() + inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        if (linha.find("rate_limits") != std::string_view::npos) {
            if (auto l = leitura_da_linha_codex(linha, lido_em)) {
                r.leitura = l;
                return r;
            }
            inutil = true;
        }
        if (nl == std::string::npos) break;
        fim = nl;
    }
    r.motivo = inutil ? MotivoIa::arquivo_ilegivel : MotivoIa::sem_sessao;
    return r;
}

LeituraCodex ler_sessao_codex(const LugaresIa& l) {
    LeituraCodex r;
    auto pasta = pasta_codex(l);
    struct stat st {};
    if (!pasta || ::stat((*pasta / "sessions").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        r.motivo = MotivoIa::ausente;
        return r;
    }
    r.instalado = true;
    std::optional<SessaoCodex> sessao;
    sessao_codex_mais_recente(*pasta / "sessions", kProfundidadeCodex, sessao);
    if (!sessao) {
        r.motivo = MotivoIa::sem_sessao;
        return r;
    }
    const auto& t = sessao->escrita;
    if (t.tv_sec < 0 || (t.tv_sec == 0 && t.tv_nsec == 0)) {
        r.motivo = MotivoIa::arquivo_ilegivel;
        return r;
    }
    const std::int64_t lido_em = static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;

    // Non-blocking, so that a named pipe posing as a log can't hold the call.
    const int fd = ::open(sessao->caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.motivo = MotivoIa::arquivo_ilegivel;
        return r;
    }
    std::string cauda;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        const off_t inicio = st.st_size > off_t(kCaudaCodex) ? st.st_size - off_t(kCaudaCodex) : 0;
        ok = ::lseek(fd, inicio, SEEK_SET) == inicio;
        char buf[65536];
        while (ok) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            cauda.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) {
        r.motivo = MotivoIa::arquivo_ilegivel;
        return r;
    }
    return ler_cauda_codex(cauda, lido_em);
}

}  // namespace trelvo::ia
