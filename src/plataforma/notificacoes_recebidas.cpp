#include "plataforma/notificacoes_recebidas.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::plataforma {

namespace {

// The tags of the servers' simple markup; anything else in angle brackets is text.
bool tag_conhecida(std::string_view nome) {
    static constexpr std::array<std::string_view, 14> kTags = {"a", "b",     "big",  "br",  "i",   "img", "p",
                                                               "s", "small", "span", "sub", "sup", "tt",  "u"};
    const std::string baixo = nucleo::minusculas_ascii(nome);
    return std::find(kTags.begin(), kTags.end(), baixo) != kTags.end();
}

// The longest entity read ("&#x10FFFF;"); a ';' further away ends no entity.
constexpr std::size_t kMaiorEntidade = 10;

// The entity at s[i] ('&'): its text and length, none when it is no entity.
std::optional<std::pair<std::string, std::size_t>> entidade(std::string_view s, std::size_t i) {
    const auto fim = s.substr(i, kMaiorEntidade + 1).find(';');
    if (fim == std::string_view::npos) return std::nullopt;
    const std::string_view nome = s.substr(i + 1, fim - 1);
    const std::size_t n = fim + 1;
    if (nome == "amp") return std::pair{std::string("&"), n};
    if (nome == "lt") return std::pair{std::string("<"), n};
    if (nome == "gt") return std::pair{std::string(">"), n};
    if (nome == "quot") return std::pair{std::string("\""), n};
    if (nome == "apos") return std::pair{std::string("'"), n};
    if (nome.size() < 2 || nome[0] != '#') return std::nullopt;
    const bool hexa = nome[1] == 'x' || nome[1] == 'X';
    const std::string_view digitos = nome.substr(hexa ? 2 : 1);
    std::uint32_t cp = 0;
    const auto [p, ec] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), cp, hexa ? 16 : 10);
    if (digitos.empty() || ec != std::errc() || p != digitos.data() + digitos.size()) return std::nullopt;
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    std::string r;
    nucleo::anexar_utf8(r, cp);
    return std::pair{std::move(r), n};
}

// The longest tag name the markup has ("small", "span").
constexpr std::size_t kMaiorNomeDeTag = 5;

std::string sem_marcacao(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    // The next '>' at or after the place last asked about: each byte is
    // searched once, however many '<' come before it.
    std::size_t proximo_fecha = 0;
    bool fecha_procurado = false;
    const auto fecha_depois = [&](std::size_t i) {
        if (!fecha_procurado || (proximo_fecha != std::string_view::npos && proximo_fecha < i)) {
            proximo_fecha = s.find('>', i);
            fecha_procurado = true;
        }
        return proximo_fecha;
    };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '<') {
            std::size_t ini = i + 1;
            if (ini < s.size() && s[ini] == '/') ++ini;
            std::size_t k = ini;
            while (k < s.size() && k - ini <= kMaiorNomeDeTag &&
                   ((s[k] >= 'a' && s[k] <= 'z') || (s[k] >= 'A' && s[k] <= 'Z')))
                ++k;
            const bool separado = k < s.size() && (s[k] == '>' || s[k] == ' ' || s[k] == '/' || s[k] == '\t');
            if (separado && tag_conhecida(s.substr(ini, k - ini))) {
                if (const auto fim = fecha_depois(k); fim != std::string_view::npos) {
                    // A line or paragraph break stays a break between words.
                    r += ' ';
                    i = fim + 1;
                    continue;
                }
            }
        } else if (c == '&') {
            if (auto e = entidade(s, i)) {
                r += e->first;
                i += e->second;
                continue;
            }
        }
        r += c;
        ++i;
    }
    return r;
}

// The most bytes of a text read for a limit of `limite` bytes of plain text:
// room for the markup around it, never the whole of a huge text.
std::size_t entrada_maxima(std::size_t limite) { return limite * 8 + 64; }

}  // namespace

std::string_view leitura_de_notificacao(std::string_view marcado, std::size_t limite) {
    return marcado.substr(0, entrada_maxima(limite) + 1);
}

std::string texto_de_notificacao(std::string_view marcado, std::size_t limite, bool com_marcacao) {
    // Cut before any parsing, on a character boundary when the text is UTF-8.
    const bool cortada = marcado.size() > entrada_maxima(limite);
    if (cortada) {
        std::size_t n = entrada_maxima(limite);
        for (int volta = 0; volta < 3 && n > 0 && (static_cast<unsigned char>(marcado[n]) & 0xC0) == 0x80; ++volta) --n;
        marcado = marcado.substr(0, n);
    }
    const std::string valido = nucleo::utf8_com_substituicao(marcado, true);
    const std::string texto = com_marcacao ? sem_marcacao(valido) : valido;
    // One line: control characters and runs of white space become one space.
    std::string linha;
    linha.reserve(texto.size());
    bool espaco = false;
    for (const char ch : texto) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7F || ch == ' ') {
            espaco = !linha.empty();
            continue;
        }
        if (espaco) linha += ' ';
        espaco = false;
        linha += ch;
    }
    if (linha.size() <= limite) return cortada ? linha + "…" : linha;
    std::size_t corte = 0;
    for (std::size_t i = 0; i < linha.size();) {
        const std::size_t n = nucleo::sequencia_utf8(linha, i);
        if (i + n > limite) break;
        i += n;
        corte = i;
    }
    return linha.substr(0, corte) + "…";
}

void RegistroDeRecebidas::notify(Notify n) {
    if (n.transitoria) return;
    std::lock_guard lk(m_);
    Guardada g;
    g.enviada.app = leitura_de_notificacao(n.app, kLimiteApp);
    g.enviada.titulo = leitura_de_notificacao(n.titulo, kLimiteTitulo);
    g.enviada.corpo = leitura_de_notificacao(n.corpo, kLimiteTexto);
    g.enviada.quando = n.quando;
    g.ordem = proxima_ordem_++;
    if (n.substitui != 0) {
        // The replacement keeps the id it replaces and moves to the newest place.
        tirar(n.substitui);
        g.id = n.substitui;
    }
    guardadas_.push_back(std::move(g));
    while (guardadas_.size() > kMaximoDeRecebidas) guardadas_.pop_front();
    if (!guardadas_.back().id) {
        esperando_[{std::move(n.remetente), n.serial}] = guardadas_.back().ordem;
        // Replies that never come (a server that died) don't pile up.
        while (esperando_.size() > kMaximoDeRecebidas) {
            auto mais_antigo = std::min_element(esperando_.begin(), esperando_.end(),
                                                [](const auto& a, const auto& b) { return a.second < b.second; });
            esperando_.erase(mais_antigo);
        }
    }
}

void RegistroDeRecebidas::resposta(const std::string& destino, std::uint32_t serial_respondido, std::uint32_t id) {
    std::lock_guard lk(m_);
    auto it = esperando_.find({destino, serial_respondido});
    if (it == esperando_.end()) return;
    const std::uint64_t ordem = it->second;
    esperando_.erase(it);
    for (auto& g : guardadas_)
        if (g.ordem == ordem) g.id = id;
}

void RegistroDeRecebidas::fechada(std::uint32_t id, std::uint32_t motivo) {
    if (motivo != 2 && motivo != 3) return;
    std::lock_guard lk(m_);
    tirar(id);
}

void RegistroDeRecebidas::acionada(std::uint32_t id) {
    std::lock_guard lk(m_);
    tirar(id);
}

void RegistroDeRecebidas::servidor_novo() {
    std::lock_guard lk(m_);
    for (auto& g : guardadas_) g.id.reset();
    esperando_.clear();
}

void RegistroDeRecebidas::tirar(std::uint32_t id) {
    guardadas_.erase(
        std::remove_if(guardadas_.begin(), guardadas_.end(), [&](const Guardada& g) { return g.id && *g.id == id; }),
        guardadas_.end());
}

std::vector<NotificacaoRecebida> RegistroDeRecebidas::lista() const {
    std::lock_guard lk(m_);
    std::vector<NotificacaoRecebida> r;
    r.reserve(guardadas_.size());
    for (const auto& g : guardadas_) {
        if (!g.n) {
            NotificacaoRecebida n;
            n.app = texto_de_notificacao(g.enviada.app, kLimiteApp, false);
            n.titulo = texto_de_notificacao(g.enviada.titulo, kLimiteTitulo, false);
            n.texto = texto_de_notificacao(g.enviada.corpo, kLimiteTexto, true);
            n.quando = g.enviada.quando;
            g.n = std::move(n);
            g.enviada = {};
        }
        r.push_back(*g.n);
    }
    return r;
}

}  // namespace trelvo::plataforma
