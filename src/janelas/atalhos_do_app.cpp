#include "janelas/atalhos_do_app.hpp"

#include <sys/stat.h>

#include "janelas/icones.hpp"
#include "nucleo/texto.hpp"
#include "plataforma/gerenciador_de_arquivos.hpp"

namespace trelvo::janelas {

namespace fs = std::filesystem;

bool e_caminho_exe(std::string_view c) { return c.starts_with('/'); }

namespace {

bool iguais(const Minusculas& min, std::string_view a, std::string_view b) { return min(a) == min(b); }

// What a pin's launcher says its application is: the identity after the
// applications folder, or a desktop entry's own file name.
std::string app_do_atalho(std::string_view atalho) {
    if (atalho.starts_with(kPastaDeApps)) return std::string(atalho.substr(kPastaDeApps.size()));
    if (atalho.starts_with('/') && nucleo::termina_com_sem_caixa_ascii(atalho, ".desktop"))
        return fs::path(std::string(atalho)).filename().string();
    return {};
}

bool arquivo_existe(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool existe(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

std::vector<JanelaAberta> janelas_do_fixado(const EstadoBarra& e, const Fixado& f, const Minusculas& min) {
    std::vector<JanelaAberta> r;
    for (const auto& j : e.janelas) {
        const bool minha =
            !f.app.empty() ? iguais(min, j.app, f.app) : j.app.empty() && !j.exe.empty() && iguais(min, j.exe, f.alvo);
        if (minha) r.push_back(j);
    }
    return r;
}

std::vector<JanelaAberta> janelas_da_chave(const EstadoBarra& e, std::string_view chave, const Minusculas& min) {
    std::vector<JanelaAberta> r;
    const std::string chave_min = min(chave);
    for (const auto& j : e.janelas) {
        const std::string id = std::to_string(j.id);
        if (chave == id || chave == "janela-" + id || (!j.app.empty() && min(j.app) == chave_min) ||
            (!j.exe.empty() && min(j.exe) == chave_min))
            r.push_back(j);
    }
    return r;
}

std::optional<AppDaChave> resolver_app_da_chave(const EstadoBarra& e, std::string_view chave, const Minusculas& min) {
    const std::string chave_min = min(chave);
    AppDaChave r;
    const Fixado* pino = nullptr;
    for (const auto& f : e.fixados) {
        if ((!f.atalho.empty() && min(f.atalho) == chave_min) || (!f.app.empty() && min(f.app) == chave_min)) {
            pino = &f;
            break;
        }
    }
    if (pino) {
        const auto janelas = janelas_do_fixado(e, *pino, min);
        r.app = pino->app;
        for (const auto& j : janelas)
            if (r.app.empty() && !j.app.empty()) r.app = j.app;
        if (r.app.empty()) r.app = app_do_atalho(pino->atalho);
        if (e_caminho_exe(pino->alvo)) r.exe = pino->alvo;
        for (const auto& j : janelas)
            if (r.exe.empty() && e_caminho_exe(j.exe)) r.exe = j.exe;
    } else {
        const auto janelas = janelas_da_chave(e, chave, min);
        if (janelas.empty()) return std::nullopt;
        for (const auto& j : janelas) {
            if (r.app.empty() && !j.app.empty()) r.app = j.app;
            if (r.exe.empty() && e_caminho_exe(j.exe)) r.exe = j.exe;
        }
    }
    return r;
}

void to_json(nucleo::Json& j, const ItemAtalho& i) { nucleo::escrever_registro(j, i); }
void to_json(nucleo::Json& j, const ListaDoApp& l) { nucleo::escrever_registro(j, l); }

std::vector<plataforma::DocumentoDoApp> juntar_documentos(const plataforma::DocumentosDoApp& d) {
    std::vector<plataforma::DocumentoDoApp> r;
    auto juntar = [&](const std::vector<plataforma::DocumentoDoApp>& lista) {
        std::size_t tomados = 0;
        for (const auto& doc : lista) {
            if (r.size() == plataforma::kMaximoDeDocumentos || tomados == plataforma::kMaximoDeDocumentos) return;
            ++tomados;
            // File names differ by case on this system: only the same path is the same document.
            bool repetido = false;
            for (const auto& x : r) repetido = repetido || x.caminho == doc.caminho;
            if (!repetido) r.push_back(doc);
        }
    };
    juntar(d.recentes);
    juntar(d.frequentes);
    return r;
}

std::optional<ListaDoApp> CacheDeAtalhos::obter(const std::string& chave) const {
    std::lock_guard lk(m_);
    const auto it = listas_.find(chave);
    if (it == listas_.end()) return std::nullopt;
    return it->second;
}

ListaDoApp CacheDeAtalhos::guardar(const std::string& chave, const std::vector<plataforma::DocumentoDoApp>& docs,
                                   bool local) {
    std::lock_guard lk(m_);
    ListaDoApp nova;
    nova.local_disponivel = local;
    const auto antiga = listas_.find(chave);
    for (const auto& d : docs) {
        ItemAtalho item{0, d.nome, d.caminho, d.pasta};
        bool achou = false;
        if (antiga != listas_.end())
            for (const auto& a : antiga->second.itens)
                if (a.caminho == d.caminho) {
                    item.indice = a.indice;
                    achou = true;
                    break;
                }
        if (!achou) item.indice = proximo_++;
        nova.itens.push_back(std::move(item));
    }
    listas_[chave] = nova;
    return nova;
}

std::optional<fs::path> CacheDeAtalhos::caminho(const std::string& chave, std::uint64_t indice) const {
    std::lock_guard lk(m_);
    const auto it = listas_.find(chave);
    if (it == listas_.end()) return std::nullopt;
    for (const auto& i : it->second.itens)
        if (i.indice == indice) return i.caminho;
    return std::nullopt;
}

CacheDeAtalhos& cache_de_atalhos() {
    static CacheDeAtalhos* c = new CacheDeAtalhos();  // pool threads may still use it while the process ends
    return *c;
}

nucleo::Resultado<ListaDoApp> atalhos_do_app(const FontesDeAtalhos& f, CacheDeAtalhos& cache, const std::string& chave,
                                             bool renovar, bool somente_cache) {
    if (somente_cache || !renovar) {
        if (auto l = cache.obter(chave)) return *l;
        if (somente_cache) return ListaDoApp{};
    }
    const auto resolvido = resolver_app_da_chave(f.estado(), chave, f.minusculas);
    if (!resolvido) return cache.guardar(chave, {}, false);
    const bool local = !resolvido->exe.empty() && arquivo_existe(resolvido->exe);
    std::vector<plataforma::DocumentoDoApp> docs;
    if (!resolvido->app.empty() || !resolvido->exe.empty()) {
        if (!f.documentos) return nucleo::erro(std::string(kLeituraFalhou));
        auto lidos = f.documentos->ler(resolvido->app, resolvido->exe);
        if (!lidos) return nucleo::erro(std::string(kLeituraFalhou));
        docs = juntar_documentos(*lidos);
    }
    return cache.guardar(chave, docs, local);
}

nucleo::Status abrir_atalho_do_app(const FontesDeAtalhos& f, CacheDeAtalhos& cache, const std::string& chave,
                                   std::uint64_t indice) {
    const auto caminho = cache.caminho(chave, indice);
    if (!caminho) return nucleo::erro(std::string(kAtalhoNaoEncontrado));
    if (!existe(*caminho)) return nucleo::erro(std::string(kItemNaoExiste));
    if (!f.documentos) return nucleo::erro(std::string(kItemNaoAberto));
    const auto resolvido = resolver_app_da_chave(f.estado(), chave, f.minusculas);
    if (!f.documentos->abrir(*caminho, resolvido ? resolvido->app : std::string()))
        return nucleo::erro(std::string(kItemNaoAberto));
    return nucleo::Status::sucesso();
}

nucleo::Status abrir_local_do_app(const FontesDeAtalhos& f, const std::string& chave) {
    const auto resolvido = resolver_app_da_chave(f.estado(), chave, f.minusculas);
    if (!resolvido || resolvido->exe.empty()) return nucleo::erro(std::string(kSemLocal));
    if (!arquivo_existe(resolvido->exe)) return nucleo::erro(std::string(kExecutavelSumiu));
    if (!f.gerenciador || !f.gerenciador->mostrar_arquivo(resolvido->exe))
        return nucleo::erro(std::string(kLocalNaoAberto));
    return nucleo::Status::sucesso();
}

}  // namespace trelvo::janelas
