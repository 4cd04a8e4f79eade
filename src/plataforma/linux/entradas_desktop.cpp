#include "plataforma/linux/entradas_desktop.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "nucleo/arquivo_limitado.hpp"
#include "nucleo/texto.hpp"

namespace trelvo::plataforma {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSufixoDeEntrada = ".desktop";
constexpr std::uintmax_t kMaiorEntrada = 1 << 20;

std::string desescapar(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        switch (v[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += v[i];
        }
    }
    return out;
}

// lang_COUNTRY.ENCODING@MODIFIER as the keys' locales to try, best first.
std::vector<std::string> variantes(const std::string& idioma) {
    std::string s = idioma;
    std::string mod;
    if (auto a = s.find('@'); a != std::string::npos) {
        mod = s.substr(a);
        s.resize(a);
    }
    if (auto p = s.find('.'); p != std::string::npos) s.resize(p);
    std::string lang = s, pais;
    if (auto u = s.find('_'); u != std::string::npos) {
        lang = s.substr(0, u);
        pais = s.substr(u);
    }
    std::vector<std::string> out;
    if (lang.empty() || lang == "C" || lang == "POSIX") return out;
    if (!pais.empty() && !mod.empty()) out.push_back(lang + pais + mod);
    if (!pais.empty()) out.push_back(lang + pais);
    if (!mod.empty()) out.push_back(lang + mod);
    out.push_back(lang);
    return out;
}

std::optional<std::string> ler_texto(const fs::path& arquivo) {
    return nucleo::ler_arquivo_limitado(arquivo, kMaiorEntrada);
}

bool executavel(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::string real(const fs::path& p) {
    std::error_code ec;
    const auto c = fs::canonical(p, ec);
    return ec ? p.string() : c.string();
}

// The non-empty items of a list ("GNOME;XFCE;"), at most a few dozen.
std::vector<std::string> lista_de_texto(std::string_view v, char separador) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < v.size() && out.size() < 64) {
        auto fim = v.find(separador, i);
        if (fim == std::string_view::npos) fim = v.size();
        if (fim > i) out.emplace_back(v.substr(i, fim - i));
        i = fim + 1;
    }
    return out;
}

}  // namespace

std::optional<EntradaDesktop> ler_entrada_desktop(std::string_view texto, const std::vector<std::string>& idiomas) {
    EntradaDesktop e;
    bool no_grupo = false, achou = false;
    std::map<std::string, std::string> nomes;  // locale ("" default) -> Name
    std::map<std::string, bool> vistas;
    std::size_t i = 0;
    while (i <= texto.size()) {
        auto fim = texto.find('\n', i);
        if (fim == std::string_view::npos) fim = texto.size();
        const std::string_view linha = aparar_de_arquivo_de_chaves(texto.substr(i, fim - i));
        i = fim + 1;
        if (linha.empty() || linha.front() == '#') continue;
        if (linha.front() == '[') {
            if (achou && no_grupo) break;  // only the first such group counts
            no_grupo = linha == "[Desktop Entry]";
            achou = achou || no_grupo;
            continue;
        }
        if (!no_grupo) continue;
        const auto igual = linha.find('=');
        if (igual == std::string_view::npos) continue;
        std::string_view chave = aparar_de_arquivo_de_chaves(linha.substr(0, igual));
        const std::string valor = desescapar(aparar_de_arquivo_de_chaves(linha.substr(igual + 1)));
        std::string local;
        if (auto a = chave.find('['); a != std::string_view::npos && chave.back() == ']') {
            local = std::string(chave.substr(a + 1, chave.size() - a - 2));
            chave = chave.substr(0, a);
        }
        if (chave == "Name") {
            nomes.emplace(local, valor);
            continue;
        }
        if (!local.empty()) continue;
        if (!vistas.emplace(std::string(chave), true).second) continue;  // the first of a repeated key
        if (chave == "Type") e.tipo = valor;
        else if (chave == "Icon") e.icone = valor;
        else if (chave == "Exec") e.exec = valor;
        else if (chave == "TryExec") e.try_exec = valor;
        else if (chave == "StartupWMClass") e.startup_wm_class = valor;
        else if (chave == "Hidden") e.oculta = valor == "true";
        else if (chave == "NoDisplay") e.sem_exibicao = valor == "true";
        else if (chave == "OnlyShowIn") e.so_em = lista_de_texto(valor, ';');
        else if (chave == "NotShowIn") e.nao_em = lista_de_texto(valor, ';');
    }
    if (!achou) return std::nullopt;
    for (const auto& idioma : idiomas)
        for (const auto& v : variantes(idioma))
            if (auto it = nomes.find(v); it != nomes.end()) {
                e.nome = it->second;
                return e;
            }
    if (auto it = nomes.find(""); it != nomes.end()) e.nome = it->second;
    return e;
}

std::optional<EntradaDesktop> ler_arquivo_desktop(const fs::path& arquivo, const std::vector<std::string>& idiomas) {
    const auto texto = ler_texto(arquivo);
    if (!texto) return std::nullopt;
    auto e = ler_entrada_desktop(*texto, idiomas);
    if (e) e->arquivo = arquivo;
    return e;
}

std::string programa_do_exec(std::string_view exec) {
    std::vector<std::string> palavras;
    std::size_t i = 0;
    while (i < exec.size() && palavras.size() < 64) {
        while (i < exec.size() && exec[i] == ' ') ++i;
        if (i >= exec.size()) break;
        std::string p;
        if (exec[i] == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
                p += exec[i];
            }
            ++i;
        } else {
            while (i < exec.size() && exec[i] != ' ') p += exec[i++];
        }
        palavras.push_back(std::move(p));
    }
    std::size_t k = 0;
    if (k < palavras.size() && (palavras[k] == "env" || palavras[k] == "/usr/bin/env")) {
        ++k;
        while (k < palavras.size() && palavras[k].find('=') != std::string::npos && palavras[k].front() != '/') ++k;
    }
    return k < palavras.size() ? palavras[k] : std::string();
}

std::string resolver_programa(std::string_view programa) {
    if (programa.empty()) return {};
    if (programa.find('/') != std::string_view::npos) {
        const fs::path p(programa);
        return p.is_absolute() && executavel(p) ? real(p) : std::string();
    }
    const char* path = std::getenv("PATH");
    const std::string caminhos = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t i = 0;
    while (i <= caminhos.size()) {
        auto fim = caminhos.find(':', i);
        if (fim == std::string::npos) fim = caminhos.size();
        const std::string pasta = caminhos.substr(i, fim - i);
        i = fim + 1;
        if (pasta.empty() || pasta.front() != '/') continue;
        const fs::path p = fs::path(pasta) / std::string(programa);
        if (executavel(p)) return real(p);
    }
    return {};
}

std::vector<std::string> idiomas_do_ambiente() {
    std::vector<std::string> out;
    const auto var = [](const char* n) -> std::string {
        const char* v = std::getenv(n);
        return v ? v : "";
    };
    std::string principal = var("LC_ALL");
    if (principal.empty()) principal = var("LC_MESSAGES");
    if (principal.empty()) principal = var("LANG");
    // LANGUAGE counts only when a locale other than C is in force.
    if (!principal.empty() && principal != "C" && principal != "POSIX") {
        const std::string lista = var("LANGUAGE");
        std::size_t i = 0;
        while (i < lista.size()) {
            auto fim = lista.find(':', i);
            if (fim == std::string::npos) fim = lista.size();
            if (fim > i) out.push_back(lista.substr(i, fim - i));
            i = fim + 1;
        }
    }
    if (!principal.empty()) out.push_back(principal);
    return out;
}

bool exibida_em(const EntradaDesktop& e, const std::vector<std::string>& desktops) {
    const auto algum = [&](const std::vector<std::string>& lista) {
        return std::ranges::any_of(
            lista, [&](const std::string& d) { return std::ranges::find(desktops, d) != desktops.end(); });
    };
    if (!e.so_em.empty() && !algum(e.so_em)) return false;
    return !algum(e.nao_em);
}

std::vector<std::string> desktops_do_ambiente() {
    const char* v = std::getenv("XDG_CURRENT_DESKTOP");
    return v ? lista_de_texto(v, ':') : std::vector<std::string>{};
}

IndiceDeAplicativos::IndiceDeAplicativos(std::vector<fs::path> pastas, std::vector<std::string> idiomas)
    : pastas_(std::move(pastas)), idiomas_(std::move(idiomas)) {}

std::map<fs::path, fs::file_time_type> IndiceDeAplicativos::carimbos() const {
    std::map<fs::path, fs::file_time_type> out;
    for (const auto& raiz : pastas_) {
        std::error_code ec;
        if (!fs::is_directory(raiz, ec)) continue;
        out[raiz] = fs::last_write_time(raiz, ec);
        for (fs::recursive_directory_iterator it(raiz, ec), fim; !ec && it != fim; it.increment(ec)) {
            std::error_code ec2;
            if (!it->is_directory(ec2)) continue;
            out[it->path()] = fs::last_write_time(it->path(), ec2);
            if (it.depth() + 1 >= kMaximaProfundidade) it.disable_recursion_pending();
        }
    }
    return out;
}

void IndiceDeAplicativos::ler_pasta(const fs::path& pasta, std::string prefixo, int profundidade,
                                    std::map<std::string, EntradaDesktop>& entradas,
                                    std::map<std::string, bool>& vistos) {
    std::error_code ec;
    std::vector<fs::directory_entry> itens;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim && itens.size() < kMaximoDeEntradasLidas;
         it.increment(ec))
        itens.push_back(*it);
    std::sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& item : itens) {
        if (lidas_ >= kMaximoDeEntradasLidas || bytes_ >= kMaximoDeBytesLidos) return;
        const std::string nome = item.path().filename().string();
        std::error_code ec2;
        if (item.is_directory(ec2)) {
            // A folder linked into its own tree ends here, as does a deep one.
            if (profundidade + 1 < kMaximaProfundidade)
                ler_pasta(item.path(), prefixo + nome + "-", profundidade + 1, entradas, vistos);
            continue;
        }
        if (nome.size() <= kSufixoDeEntrada.size() || !nome.ends_with(kSufixoDeEntrada)) continue;
        const std::string id = prefixo + nome;
        if (vistos.count(id)) continue;  // a folder before this one has it
        vistos[id] = true;
        ++lidas_;
        const auto tamanho = item.file_size(ec2);
        if (!ec2) bytes_ += tamanho;
        auto e = ler_arquivo_desktop(item.path(), idiomas_);
        if (!e || e->oculta) continue;
        e->id = id;
        entradas.emplace(id, std::move(*e));
    }
}

void IndiceDeAplicativos::renovar() {
    auto agora = carimbos();
    if (lido_ && agora == carimbos_) return;
    carimbos_ = std::move(agora);
    lido_ = true;
    ordem_.clear();
    por_id_.clear();
    por_programa_.reset();
    std::map<std::string, bool> vistos;
    lidas_ = 0;
    bytes_ = 0;
    for (const auto& raiz : pastas_) {
        std::map<std::string, EntradaDesktop> desta;
        ler_pasta(raiz, "", 0, desta, vistos);
        for (auto& [id, e] : desta) {
            por_id_[id] = ordem_.size();
            ordem_.push_back(std::move(e));
        }
    }
}

const EntradaDesktop* IndiceDeAplicativos::por_id(std::string_view id) const {
    auto it = por_id_.find(std::string(id));
    return it == por_id_.end() ? nullptr : &ordem_[it->second];
}

std::string IndiceDeAplicativos::id_da_classe(std::string_view classe, std::string_view instancia) const {
    const auto aplicativo = [](const EntradaDesktop& e) { return e.tipo.empty() || e.tipo == "Application"; };
    for (std::string_view nome : {classe, instancia}) {
        if (nome.empty()) continue;
        for (const auto& e : ordem_)
            if (aplicativo(e) && e.startup_wm_class == nome) return e.id;
    }
    for (std::string_view nome : {classe, instancia}) {
        if (nome.empty()) continue;
        for (const auto& e : ordem_)
            if (aplicativo(e) && nucleo::iguais_sem_caixa_ascii(e.startup_wm_class, nome)) return e.id;
    }
    for (std::string_view nome : {classe, instancia}) {
        if (nome.empty()) continue;
        for (const auto& e : ordem_)
            if (aplicativo(e) && nucleo::iguais_sem_caixa_ascii(
                                     std::string_view(e.id).substr(0, e.id.size() - kSufixoDeEntrada.size()), nome))
                return e.id;
    }
    return {};
}

std::string IndiceDeAplicativos::programa_de(const EntradaDesktop& e) const {
    if (!e.try_exec.empty())
        if (auto p = resolver_programa(e.try_exec); !p.empty()) return p;
    return resolver_programa(programa_do_exec(e.exec));
}

std::string IndiceDeAplicativos::id_do_programa(const std::string& caminho_real) {
    if (!por_programa_) {
        por_programa_.emplace();
        for (const auto& e : ordem_)
            if (auto p = programa_de(e); !p.empty()) por_programa_->emplace(p, e.id);
    }
    auto it = por_programa_->find(caminho_real);
    return it == por_programa_->end() ? std::string() : it->second;
}

}  // namespace trelvo::plataforma
