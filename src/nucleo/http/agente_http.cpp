#include "nucleo/http/agente_http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>

#ifndef TRELVO_EMAIL_SUPORTE
#define TRELVO_EMAIL_SUPORTE "suporte@trelvo.app"
#endif
#ifndef TRELVO_VERSAO
#define TRELVO_VERSAO "0.9.0"
#endif

namespace trelvo {

std::optional<std::string> RespostaHttp::cabecalho(std::string_view nome) const {
    std::string baixo(nome);
    for (char& c : baixo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [n, v] : cabecalhos)
        if (n == baixo) return v;
    return std::nullopt;
}

std::string user_agent_padrao() { return std::string("Trelvo/") + TRELVO_VERSAO + " " + TRELVO_EMAIL_SUPORTE; }

bool endereco_de_proxy_valido(const std::string& texto) {
    if (texto.empty()) return false;
    CURLU* u = curl_url();
    if (!u) return false;
    // A proxy may be written without a scheme (curl takes http then).
    const CURLUcode r = curl_url_set(u, CURLUPART_URL, texto.c_str(), CURLU_GUESS_SCHEME);
    bool ok = r == CURLUE_OK;
    if (ok) {
        char* host = nullptr;
        ok = curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
        curl_free(host);
    }
    curl_url_cleanup(u);
    return ok;
}

ConfigAgenteHttp config_agente_padrao() {
    ConfigAgenteHttp c;
    c.user_agent = user_agent_padrao();
    auto p = proxy_do_ambiente([](const char* nome) -> std::optional<std::string> {
        const char* v = std::getenv(nome);
        if (!v) return std::nullopt;
        return std::string(v);
    });
    c.proxy = p.proxy.value_or("");
    c.sem_proxy = p.sem_proxy;
    return c;
}

namespace {

void iniciar_curl_uma_vez() {
    static std::once_flag f;
    std::call_once(f, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One connection cache shared by every call, so idle connections are reused
// across threads.
class Compartilhado {
public:
    Compartilhado() {
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Compartilhado::travar);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Compartilhado::destravar);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Compartilhado() { curl_share_cleanup(share_); }
    CURLSH* get() { return share_; }

private:
    static void travar(CURL*, curl_lock_data d, curl_lock_access, void* u) {
        static_cast<Compartilhado*>(u)->m_[static_cast<std::size_t>(d) % 8].lock();
    }
    static void destravar(CURL*, curl_lock_data d, void* u) {
        static_cast<Compartilhado*>(u)->m_[static_cast<std::size_t>(d) % 8].unlock();
    }
    CURLSH* share_;
    std::array<std::mutex, 8> m_;
};

struct Coleta {
    RespostaHttp* resposta;
    std::size_t limite_cabecalho;
    std::size_t bytes_cabecalho = 0;
    bool cabecalho_grande = false;
    std::optional<std::size_t> limite_corpo;
    bool corpo_grande = false;
};

std::size_t ao_escrever(char* p, std::size_t t, std::size_t n, void* u) {
    auto* c = static_cast<Coleta*>(u);
    if (c->limite_corpo && c->resposta->corpo.size() + t * n > *c->limite_corpo) {
        c->corpo_grande = true;
        return 0;
    }
    c->resposta->corpo.append(p, t * n);
    return t * n;
}

std::string aparar(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return std::string(s);
}

std::size_t ao_cabecalho(char* p, std::size_t t, std::size_t n, void* u) {
    auto* c = static_cast<Coleta*>(u);
    std::string_view linha(p, t * n);
    if (linha.substr(0, 5) == "HTTP/") {
        // A new response (after a redirect or a 100 Continue): start over.
        c->resposta->cabecalhos.clear();
        c->bytes_cabecalho = 0;
    }
    c->bytes_cabecalho += linha.size();
    if (c->bytes_cabecalho > c->limite_cabecalho) {
        c->cabecalho_grande = true;
        return 0;
    }
    const auto dois_pontos = linha.find(':');
    if (dois_pontos != std::string_view::npos && linha.substr(0, 5) != "HTTP/") {
        std::string nome(linha.substr(0, dois_pontos));
        for (char& ch : nome) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        c->resposta->cabecalhos.emplace_back(std::move(nome), aparar(linha.substr(dois_pontos + 1)));
    }
    return t * n;
}

class AgenteCurl final : public AgenteHttp {
public:
    explicit AgenteCurl(ConfigAgenteHttp c) : c_(std::move(c)) { iniciar_curl_uma_vez(); }

    ResultadoHttp executar(const PedidoHttp& pedido) override {
        CURL* h = curl_easy_init();
        if (!h) return ErroHttp{ErroHttp::Tipo::rede, 0, "sem conexão (cliente HTTP indisponível)"};
        RespostaHttp resposta;
        Coleta coleta{&resposta, c_.max_cabecalho};
        coleta.limite_corpo = pedido.max_corpo;
        curl_slist* cabecalhos = nullptr;
        curl_slist* conectar = nullptr;

        curl_easy_setopt(h, CURLOPT_SHARE, compartilhado_.get());
        curl_easy_setopt(h, CURLOPT_URL, pedido.url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, c_.max_redirecionamentos);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, pedido.limite_ms.value_or(c_.limite_ms));
        curl_easy_setopt(h, CURLOPT_EXPECT_100_TIMEOUT_MS, c_.espera_continue_ms);
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, c_.buffer);
        curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, c_.buffer);
        curl_easy_setopt(h, CURLOPT_MAXCONNECTS, c_.max_conexoes);
        curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, c_.ocioso_s);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_USERAGENT, c_.user_agent.c_str());
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ao_escrever);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &coleta);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ao_cabecalho);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &coleta);
        // An empty proxy turns off curl's own reading of the environment.
        curl_easy_setopt(h, CURLOPT_PROXY, c_.proxy.value_or("").c_str());
        if (c_.sem_proxy) curl_easy_setopt(h, CURLOPT_NOPROXY, c_.sem_proxy->c_str());
        if (c_.teste) {
            for (const auto& e : c_.teste->conectar_a) conectar = curl_slist_append(conectar, e.c_str());
            if (conectar) curl_easy_setopt(h, CURLOPT_CONNECT_TO, conectar);
            if (!c_.teste->ca_pem.empty()) {
                curl_blob blob{const_cast<char*>(c_.teste->ca_pem.data()), c_.teste->ca_pem.size(),
                               CURL_BLOB_COPY};
                curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
            }
        }
        for (const auto& [n, v] : pedido.cabecalhos) cabecalhos = curl_slist_append(cabecalhos, (n + ": " + v).c_str());
        if (cabecalhos) curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos);

        if (pedido.corpo) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pedido.corpo->size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, pedido.corpo->data());
        }
        if (pedido.metodo == "GET" && !pedido.corpo) {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else if (pedido.metodo != "POST") {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, pedido.metodo.c_str());
        }

        const CURLcode r = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(h);
        curl_slist_free_all(cabecalhos);
        curl_slist_free_all(conectar);

        if (coleta.corpo_grande) return ErroHttp{ErroHttp::Tipo::grande_demais, 0, "resposta grande demais"};
        if (r != CURLE_OK) return traduzir(r, coleta.cabecalho_grande);
        resposta.status = status;
        if (pedido.falhar_com_status && status >= 400)
            return ErroHttp{ErroHttp::Tipo::status, status, "o servidor respondeu " + std::to_string(status)};
        return resposta;
    }

private:
    static ErroHttp traduzir(CURLcode r, bool cabecalho_grande) {
        using T = ErroHttp::Tipo;
        if (cabecalho_grande) return {T::rede, 0, "sem conexão (cabeçalho da resposta grande demais)"};
        switch (r) {
            case CURLE_OPERATION_TIMEDOUT: return {T::tempo_esgotado, 0, "sem conexão (tempo esgotado)"};
            case CURLE_TOO_MANY_REDIRECTS: return {T::redirecionamentos, 0, "sem conexão (redirecionamentos demais)"};
            case CURLE_UNSUPPORTED_PROTOCOL: return {T::recusado, 0, "endereço recusado: só https é aceito"};
            case CURLE_URL_MALFORMAT: return {T::recusado, 0, "endereço inválido"};
            default: return {T::rede, 0, std::string("sem conexão (") + curl_easy_strerror(r) + ")"};
        }
    }

    ConfigAgenteHttp c_;
    Compartilhado compartilhado_;
};

}  // namespace

std::unique_ptr<AgenteHttp> criar_agente_curl(ConfigAgenteHttp config) {
    return std::make_unique<AgenteCurl>(std::move(config));
}

AgenteHttp& agente_http() {
    static std::unique_ptr<AgenteHttp> agente = criar_agente_curl(config_agente_padrao());
    return *agente;
}

}  // namespace trelvo
