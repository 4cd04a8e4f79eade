#include "sistema/ferramentas/pequenas.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <system_error>

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/thread.hpp"
#include "sistema/ferramentas/lixeira.hpp"

namespace trelvo::sistema {

namespace fs = std::filesystem;

ManterAcordado::ManterAcordado(plataforma::Inibidor& inibidor) : inibidor_(inibidor) {
    trabalhador_.ao_acordar([this] {
        std::lock_guard lk(m_);
        cv_.notify_all();
    });
}

ManterAcordado::~ManterAcordado() { parar(); }

bool ManterAcordado::pedir(std::optional<bool> ligar) {
    std::lock_guard lk(m_);
    if (!ligar) return flag_;
    flag_ = *ligar;
    ++geracao_;
    if (!trabalhador_.rodando() && !trabalhador_.parado()) (void)trabalhador_.iniciar([this] { executar(); });
    cv_.notify_all();
    return flag_;
}

bool ManterAcordado::iniciado() {
    std::lock_guard lk(m_);
    return trabalhador_.rodando();
}

void ManterAcordado::esperar_aplicado() {
    std::unique_lock lk(m_);
    cv_.wait(lk, [&] { return trabalhador_.parado() || !trabalhador_.rodando() || vista_ == geracao_; });
}

void ManterAcordado::executar() {
    std::unique_lock lk(m_);
    while (true) {
        cv_.wait(lk, [&] { return trabalhador_.parado() || vista_ != geracao_; });
        if (trabalhador_.parado()) break;
        const auto g = geracao_;
        const bool alvo = flag_;
        if (alvo != seguro_) {
            lk.unlock();
            bool seguro = false;
            if (alvo) {
                // A refused hold is tried again at the next request.
                const nucleo::Status s = inibidor_.segurar();
                if (!s) nucleo::registrar_log("erro", "sistema", "manter acordado: " + s.erro());
                seguro = s.ok();
            } else {
                inibidor_.soltar();
            }
            lk.lock();
            seguro_ = seguro;
        }
        vista_ = g;
        cv_.notify_all();
    }
    if (seguro_) {
        lk.unlock();
        inibidor_.soltar();
        lk.lock();
        seguro_ = false;
    }
    cv_.notify_all();
}

void ManterAcordado::parar() { trabalhador_.parar(); }

nucleo::Status InibidoresJuntos::segurar() {
    std::string falhas;
    bool algum = false;
    for (const auto& i : todos_) {
        if (const nucleo::Status s = i->segurar(); s) algum = true;
        else falhas += (falhas.empty() ? "" : "; ") + s.erro();
    }
    if (!algum) return nucleo::erro(falhas);
    if (!falhas.empty())
        nucleo::registrar_aviso_uma_vez("manter-acordado-parte", "sistema", "manter acordado em parte: " + falhas);
    return nucleo::Status::sucesso();
}

void InibidoresJuntos::soltar() {
    for (const auto& i : todos_) i->soltar();
}

std::optional<bool> ler_consentimento_camera(plataforma::RegistroCamera& r) {
    const auto v = r.ler();
    if (!v || v->size() > 15) return std::nullopt;
    return nucleo::iguais_sem_caixa_ascii(*v, "allow");
}

nucleo::Resultado<nucleo::Json> comando_camera(plataforma::RegistroCamera& r, std::optional<bool> liberar) {
    if (liberar) {
        if (const nucleo::Status s = r.gravar(*liberar ? "Allow" : "Deny"); !s) {
            nucleo::registrar_log("erro", "sistema", "camera: " + s.erro());
            return nucleo::erro(std::string(kCameraNaoMudou));
        }
    }
    const auto c = ler_consentimento_camera(r);
    return c ? nucleo::Json(*c) : nucleo::Json(nullptr);
}

namespace {

std::uint64_t tamanho_de(const fs::path& p) {
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (ec) return 0;
    if (fs::is_regular_file(st)) {
        const auto t = fs::file_size(p, ec);
        return ec ? 0 : t;
    }
    if (!fs::is_directory(st)) return 0;
    std::uint64_t soma = 0;
    for (fs::recursive_directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), fim;
         !ec && it != fim; it.increment(ec)) {
        std::error_code e2;
        if (it->is_regular_file(e2) && !it->is_symlink(e2)) {
            const auto t = it->file_size(e2);
            if (!e2) soma += t;
        }
    }
    return soma;
}

}  // namespace

ConteudoLixeira medir_lixeira(const fs::path& raiz) {
    ConteudoLixeira c;
    std::error_code ec;
    for (fs::directory_iterator it(raiz / "files", ec), fim; !ec && it != fim; it.increment(ec)) {
        ++c.itens;
        c.bytes += tamanho_de(it->path());
    }
    return c;
}

void esvaziar_lixeira(const fs::path& raiz, const RemoverTudo& remover) {
    std::error_code ec;
    const auto arquivos = raiz / "files";
    // A Trash whose folders are links elsewhere is not ours to empty.
    if (fs::is_symlink(raiz, ec) || fs::is_symlink(arquivos, ec) || fs::is_symlink(raiz / "info", ec)) {
        nucleo::registrar_log("erro", "sistema", "lixeira: a pasta da lixeira é um atalho; nada foi apagado");
        return;
    }
    std::vector<fs::path> entradas;
    for (fs::directory_iterator it(arquivos, ec), fim; !ec && it != fim; it.increment(ec))
        entradas.push_back(it->path());
    std::size_t falhas = 0;
    for (const auto& e : entradas) {
        std::error_code er;
        if (remover) remover(e, er);
        else remover_sem_seguir(e, er);
        if (er) {
            ++falhas;
            continue;
        }
        fs::remove(raiz / "info" / (e.filename().string() + ".trashinfo"), er);
    }
    fs::remove(raiz / "directorysizes", ec);
    if (falhas)
        nucleo::registrar_log("erro", "sistema",
                              "lixeira: " + std::to_string(falhas) + " itens não puderam ser apagados");
}

std::optional<fs::path> pasta_da_lixeira() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "Trash";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "Trash";
    return std::nullopt;
}

namespace {

bool nome_recusado(std::string_view nome) {
    const bool controle = std::any_of(nome.begin(), nome.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
    return nome.empty() || controle || nome.find_first_of("/\\:") != std::string_view::npos ||
           nome.find("..") != std::string_view::npos;
}

// The listed files, newest first, one per name; names that can't be opened left out.
std::vector<const plataforma::ArquivoRecente*> listados(const std::vector<plataforma::ArquivoRecente>& arquivos) {
    std::vector<const plataforma::ArquivoRecente*> todos;
    for (const auto& a : arquivos)
        if (!nome_recusado(a.nome)) todos.push_back(&a);
    std::stable_sort(todos.begin(), todos.end(), [](auto* a, auto* b) { return a->quando > b->quando; });
    std::vector<const plataforma::ArquivoRecente*> r;
    for (auto* a : todos) {
        if (r.size() == kMaximoDeRecentes) break;
        if (std::none_of(r.begin(), r.end(), [&](auto* x) { return x->nome == a->nome; })) r.push_back(a);
    }
    return r;
}

}  // namespace

std::vector<ItemRecente> listar_recentes(const std::vector<plataforma::ArquivoRecente>& arquivos) {
    std::vector<ItemRecente> r;
    for (auto* a : listados(arquivos)) r.push_back({a->nome, std::max<std::int64_t>(a->quando, 0)});
    return r;
}

void to_json(nucleo::Json& j, const ConteudoLixeira& c) { nucleo::escrever_registro(j, c); }

void to_json(nucleo::Json& j, const ItemRecente& i) { nucleo::escrever_registro(j, i); }

nucleo::Status abrir_recente(const std::optional<std::vector<plataforma::ArquivoRecente>>& arquivos,
                             std::string_view nome, const std::function<nucleo::Status(const fs::path&)>& abrir) {
    if (nome_recusado(nome)) return nucleo::erro("nome inválido");
    if (!arquivos) return nucleo::erro("sem pasta");
    const auto lista = listados(*arquivos);
    const auto it = std::find_if(lista.begin(), lista.end(), [&](auto* a) { return a->nome == nome; });
    std::error_code ec;
    if (it == lista.end() || !fs::exists((*it)->caminho, ec)) return nucleo::erro("não está mais nos recentes");
    if (const nucleo::Status s = abrir((*it)->caminho); !s)
        nucleo::registrar_log("erro", "sistema", "abrir_recente: " + s.erro());
    return nucleo::Status::sucesso();
}

std::string idioma_do_layout(std::string_view layout) {
    static const std::map<std::string, std::string, std::less<>> t = {
        {"br", "pt-BR"}, {"pt", "pt-PT"},     {"us", "en-US"}, {"gb", "en-GB"}, {"de", "de-DE"}, {"fr", "fr-FR"},
        {"es", "es-ES"}, {"latam", "es-419"}, {"it", "it-IT"}, {"jp", "ja-JP"}, {"ru", "ru-RU"}, {"ca", "fr-CA"},
        {"ch", "de-CH"}, {"be", "fr-BE"},     {"nl", "nl-NL"}, {"pl", "pl-PL"}, {"se", "sv-SE"}, {"no", "nb-NO"},
        {"dk", "da-DK"}, {"fi", "fi-FI"},     {"cz", "cs-CZ"}, {"kr", "ko-KR"}, {"cn", "zh-CN"}, {"tr", "tr-TR"},
        {"ua", "uk-UA"}, {"gr", "el-GR"},     {"il", "he-IL"}, {"ara", "ar"},   {"in", "hi-IN"},
    };
    if (auto it = t.find(layout); it != t.end()) return it->second;
    return std::string(layout);
}

}  // namespace trelvo::sistema
