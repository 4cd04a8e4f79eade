#include "nucleo/cache.hpp"

#include <cstdio>
#include <system_error>

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::nucleo {

namespace fs = std::filesystem;

bool widget_valido_para_cache(std::string_view widget) {
    if (widget.empty()) return false;
    for (char c : widget)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::optional<fs::path> pasta_cache() {
    auto dados = pasta_de_dados();
    if (!dados) return std::nullopt;
    return *dados / "cache";
}

std::optional<fs::path> caminho_cache(std::string_view widget, std::string_view chave) {
    if (!widget_valido_para_cache(widget)) return std::nullopt;
    auto pasta = pasta_cache();
    if (!pasta) return std::nullopt;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a_64(chave)));
    return *pasta / (std::string(widget) + "-" + hex + ".json");
}

void to_json(Json& j, const Guardado& g) { escrever_registro(j, g); }

namespace {

std::optional<std::uint64_t> inteiro_sem_sinal(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

}  // namespace

std::optional<Guardado> guardado_de_json(std::string_view texto, std::string_view chave) {
    auto r = ler_json(texto);  // duplicate keys and trailing text are errors
    // An object with the five keys, or an array of the five values in the same order.
    if (!r || !(r->is_object() || (r->is_array() && r->size() == 5))) return std::nullopt;
    Json& j = *r;  // the body is moved out of it, not copied
    auto campo = [&j](const char* k) -> Json* {
        if (j.is_array()) {
            static constexpr const char* kOrdem[] = {"url", "obtidoEm", "expiraEm", "modificado", "corpo"};
            for (std::size_t i = 0; i < std::size(kOrdem); ++i)
                if (std::string_view(kOrdem[i]) == k) return &j[i];
            return nullptr;
        }
        auto it = j.find(k);
        return it == j.end() ? nullptr : &*it;
    };
    const Json* url = campo("url");
    const Json* obtido = campo("obtidoEm");
    const Json* expira = campo("expiraEm");
    Json* corpo = campo("corpo");
    const Json* modificado = campo("modificado");
    if (!url || !obtido || !expira || !corpo) return std::nullopt;
    if (!url->is_string() || !corpo->is_string()) return std::nullopt;
    if (modificado && !modificado->is_null() && !modificado->is_string()) return std::nullopt;
    auto o = inteiro_sem_sinal(*obtido);
    auto e = inteiro_sem_sinal(*expira);
    if (!o || !e) return std::nullopt;
    if (url->get_ref<const std::string&>() != chave) return std::nullopt;  // a hash collision answers for nobody
    Guardado g;
    g.url = url->get<std::string>();
    g.obtidoEm = *o;
    g.expiraEm = *e;
    if (modificado && modificado->is_string()) g.modificado = modificado->get<std::string>();
    g.corpo = std::move(corpo->get_ref<std::string&>());
    return g;
}

std::optional<Guardado> ler_cache_http(std::string_view widget, std::string_view chave) {
    auto caminho = caminho_cache(widget, chave);
    if (!caminho) return std::nullopt;
    auto texto = ler_arquivo(*caminho, nullptr, kMaiorEntradaDeCache);
    if (!texto) return std::nullopt;
    return guardado_de_json(*texto, chave);
}

void gravar_cache_http(std::string_view widget, const Guardado& g) {
    auto caminho = caminho_cache(widget, g.url);
    if (!caminho) return;
    // The answers may hold private data: only the user may enter the folder
    // (gravar_arquivo_atomico creates it so) or read the file.
    // A lost entry only means a fetch more later: the failure is noted, not raised.
    const std::string texto = json_compacto(Json(g));
    if (texto.size() > kMaiorEntradaDeCache) {
        registrar_aviso_uma_vez(
            "cache-grande", "cache",
            "resposta grande demais para o cache (" + std::to_string(texto.size() >> 20) + " MiB): não foi guardada");
        return;
    }
    if (Status s = gravar_arquivo_atomico(*caminho, texto); !s)
        registrar_aviso_uma_vez("cache-gravar", "cache", "não foi possível gravar o cache: " + s.erro());
}

PortaDeRede::Vez PortaDeRede::do_host(std::string host) {
    std::unique_lock lk(m_);
    ++esperando_;
    mudou_.wait(lk, [&] {
        return !inteira_ && pedem_inteira_ == 0 && hosts_.size() < kHostsAoMesmoTempo && !hosts_.contains(host);
    });
    --esperando_;
    hosts_.insert(host);
    return Vez(*this, std::move(host));
}

PortaDeRede::Vez PortaDeRede::inteira() {
    std::unique_lock lk(m_);
    ++esperando_;
    ++pedem_inteira_;
    mudou_.wait(lk, [&] { return !inteira_ && hosts_.empty(); });
    --pedem_inteira_;
    --esperando_;
    inteira_ = true;
    return Vez(*this, std::nullopt);
}

std::set<std::string> PortaDeRede::hosts_em_uso() const {
    std::lock_guard lk(m_);
    return hosts_;
}

std::size_t PortaDeRede::esperando() const {
    std::lock_guard lk(m_);
    return esperando_;
}

void PortaDeRede::sair(const std::optional<std::string>& host) {
    {
        std::lock_guard lk(m_);
        if (host) hosts_.erase(*host);
        else inteira_ = false;
    }
    mudou_.notify_all();
}

// Never destroyed, as a network call the exit stopped waiting for may still use them.
PortaDeRede& porta_de_rede() {
    static auto* p = new PortaDeRede();
    return *p;
}

TravaEnvenenavel<TabelasHttp>& trava_de_falhas() {
    static auto* t = new TravaEnvenenavel<TabelasHttp>();
    return *t;
}

std::optional<FalhaHttp> remover_cache_da_memoria(TabelasHttp& tabelas, std::string_view widget,
                                                  std::string_view chave) {
    auto it = tabelas.falhas.find({std::string(widget), std::string(chave)});
    if (it == tabelas.falhas.end()) return std::nullopt;
    FalhaHttp f = std::move(it->second);
    tabelas.falhas.erase(it);
    return f;
}

void invalidar_cache_do_segredo(std::string_view widget, std::string_view nome) {
    const std::string chave = "segredo:" + std::string(nome);
    if (auto caminho = caminho_cache(widget, chave)) {
        std::error_code ec;
        fs::remove(*caminho, ec);
    }
    {
        // Bookkeeping maps stay usable after a failed holder, so a poisoned
        // lock is still used here.
        auto g = trava_de_falhas().travar();
        remover_cache_da_memoria(*g, widget, chave);
    }
    if (nome == "chave" || nome == "oauth") limpar_cache_do_servico(widget);
}

namespace {

bool nome_de_entrada(std::string_view nome, std::string_view prefixo) {
    if (nome.substr(0, prefixo.size()) != prefixo) return false;
    const std::string_view resto = nome.substr(prefixo.size());
    if (resto.size() != 21 || resto.substr(16) != ".json") return false;
    for (char c : resto.substr(0, 16))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

void limpar_cache_do_servico(std::string_view widget) {
    const auto rede = porta_de_rede().inteira();
    {
        auto g = trava_de_falhas().travar();
        for (auto it = g->falhas.begin(); it != g->falhas.end();) {
            if (it->first.first == widget) it = g->falhas.erase(it);
            else ++it;
        }
    }
    if (!widget_valido_para_cache(widget)) return;
    auto pasta = pasta_cache();
    if (!pasta) return;
    const std::string prefixo = std::string(widget) + "-";
    std::error_code ec;
    fs::directory_iterator it(*pasta, ec);
    if (ec) return;
    while (it != fs::directory_iterator()) {
        const std::string nome = it->path().filename().string();
        if (nome_de_entrada(nome, prefixo)) {
            std::error_code ec_remover;
            fs::remove(it->path(), ec_remover);
        }
        // An error while listing ends the listing; the rest stays.
        it.increment(ec);
        if (ec) break;
    }
}

}  // namespace trelvo::nucleo
