#include "nucleo/http/agente_http.hpp"
#include "nucleo/texto.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>

#ifndef TRELVO_EMAIL_SUPORTE
#define TRELVO_EMAIL_SUPORTE "suporte@trelvo.app"
#endif
#ifndef TRELVO_VERSAO
#define TRELVO_VERSAO "0.9.0"
#endif

namespace trelvo::nucleo {

std::optional<std::string> RespostaHttp::cabecalho(std::string_view nome) const {
    const std::string baixo = minusculas_ascii(nome);
    for (const auto& [n, v] : cabecalhos)
        if (n == baixo) return v;
    return std::nullopt;
}

bool LeitorDeCabecalhos::linha(std::string_view linha) {
    if (grande_demais_) return false;
    const bool status = linha.substr(0, 5) == "HTTP/";
    if (status) {
        resposta_.cabecalhos.clear();
        bytes_ = 0;
    }
    bytes_ += linha.size();
    if (bytes_ > limite_) {
        grande_demais_ = true;
        return false;
    }
    const auto dois_pontos = linha.find(':');
    if (dois_pontos != std::string_view::npos && !status) {
        resposta_.cabecalhos.emplace_back(minusculas_ascii(linha.substr(0, dois_pontos)),
                                          std::string(aparar(linha.substr(dois_pontos + 1), " \t\r\n")));
    }
    return true;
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
    LeitorDeCabecalhos cabecalhos;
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

std::size_t ao_cabecalho(char* p, std::size_t t, std::size_t n, void* u) {
    return static_cast<Coleta*>(u)->cabecalhos.linha(std::string_view(p, t * n)) ? t * n : 0;
}

ErroHttp erro_http(ErroHttp::Tipo tipo, std::string texto, std::string descricao) {
    return ErroHttp{tipo, 0, std::move(texto), std::move(descricao)};
}

// A line break or NUL in a header would let its value start another header
// on the wire; a colon in a name would shift the value.
bool cabecalho_valido(const std::pair<std::string, std::string>& c) {
    const auto proibido = [](char ch) { return ch == '\r' || ch == '\n' || ch == '\0'; };
    if (c.first.empty()) return false;
    for (char ch : c.first)
        if (proibido(ch) || ch == ':' || ch == ' ' || ch == '\t') return false;
    for (char ch : c.second)
        if (proibido(ch)) return false;
    return true;
}

using Cabecalhos = std::vector<std::pair<std::string, std::string>>;

bool de_credencial(std::string_view nome) {
    return iguais_sem_caixa_ascii(nome, "authorization") || iguais_sem_caixa_ascii(nome, "cookie");
}

// Host (lower case) and port of an absolute address; none when it doesn't parse.
std::optional<std::string> origem_da_url(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<std::string> r;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        char* porta = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &porta, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            r = minusculas_ascii(host) + ":" + porta;
        }
        curl_free(host);
        curl_free(porta);
    }
    curl_url_cleanup(u);
    return r;
}

bool comeca_com_https(std::string_view url) { return comeca_com_sem_caixa_ascii(url, "https://"); }

// One request of a call: the response with the address a redirect would
// go to, or the failure.
struct Salto {
    std::optional<RespostaHttp> resposta;
    std::string destino;
    std::optional<ErroHttp> erro;
};

class AgenteCurl final : public AgenteHttp {
public:
    explicit AgenteCurl(ConfigAgenteHttp c) : c_(std::move(c)) { iniciar_curl_uma_vez(); }

    ResultadoHttp executar(const PedidoHttp& pedido) override {
        using namespace std::chrono;
        if (interrompido()) return erro_encerrando();
        for (const auto* lista : {&pedido.cabecalhos, &pedido.cabecalhos_de_credencial})
            for (const auto& c : *lista)
                if (!cabecalho_valido(c))
                    return erro_http(ErroHttp::Tipo::recusado, "cabeçalho inválido", "cabeçalho inválido");

        // Redirects are followed here, not by curl, so that every hop can be
        // checked and a credential never follows the request to another host.
        const auto prazo = steady_clock::now() + milliseconds(pedido.limite_ms.value_or(c_.limite_ms));
        std::string url = pedido.url;
        std::string metodo = pedido.metodo;
        std::optional<std::string> corpo = pedido.corpo;
        const std::optional<std::string> origem = origem_da_url(url);
        // Authorization and Cookie given as plain headers are credentials too.
        Cabecalhos comuns, credenciais = pedido.cabecalhos_de_credencial;
        for (const auto& c : pedido.cabecalhos) (de_credencial(c.first) ? credenciais : comuns).push_back(c);
        bool com_credencial = !credenciais.empty();
        for (long saltos = 0;; ++saltos) {
            const auto restante = duration_cast<milliseconds>(prazo - steady_clock::now()).count();
            if (restante <= 0)
                return erro_http(ErroHttp::Tipo::tempo_esgotado, "sem conexão (tempo esgotado)", "tempo esgotado");
            if (interrompido()) return erro_encerrando();
            Salto s = salto(pedido, url, metodo, corpo, comuns, com_credencial ? &credenciais : nullptr, restante);
            if (s.erro) return std::move(*s.erro);
            RespostaHttp& r = *s.resposta;
            const bool redireciona = r.status >= 300 && r.status < 400 && r.status != 304 && !s.destino.empty();
            if (!redireciona) {
                if (pedido.falhar_com_status && r.status >= 400)
                    return ErroHttp{ErroHttp::Tipo::status, r.status,
                                    "o servidor respondeu " + std::to_string(r.status),
                                    "o servidor respondeu " + std::to_string(r.status)};
                return std::move(r);
            }
            if (saltos >= c_.max_redirecionamentos)
                return erro_http(ErroHttp::Tipo::redirecionamentos, "sem conexão (redirecionamentos demais)",
                                 "redirecionamentos demais");
            if (!comeca_com_https(s.destino))
                return erro_http(ErroHttp::Tipo::recusado, "endereço recusado: só https é aceito", "só https é aceito");
            if (pedido.permitir_redirecionamento && !pedido.permitir_redirecionamento(s.destino))
                return erro_http(ErroHttp::Tipo::recusado, "endereço recusado: redirecionamento não permitido",
                                 "redirecionamento não permitido");
            if (com_credencial && (!origem || origem_da_url(s.destino) != origem)) com_credencial = false;
            // As browsers do: 303 turns into GET, and so do 301 and 302 after a POST.
            if ((r.status == 303 && metodo != "HEAD") || ((r.status == 301 || r.status == 302) && metodo == "POST")) {
                metodo = "GET";
                corpo.reset();
            }
            url = std::move(s.destino);
        }
    }

private:
    static ErroHttp erro_encerrando() {
        return erro_http(ErroHttp::Tipo::rede, "sem conexão (o programa está encerrando)",
                         "o programa está encerrando");
    }
    // curl asks about once a second even while nothing arrives.
    static int ao_progresso(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<AgenteCurl*>(p)->interrompido() ? 1 : 0;
    }

    Salto salto(const PedidoHttp& pedido, const std::string& url, const std::string& metodo,
                const std::optional<std::string>& corpo, const Cabecalhos& comuns, const Cabecalhos* credenciais,
                long limite_ms) {
        Salto s;
        CURL* h = curl_easy_init();
        if (!h) {
            s.erro =
                erro_http(ErroHttp::Tipo::rede, "sem conexão (cliente HTTP indisponível)", "cliente HTTP indisponível");
            return s;
        }
        RespostaHttp resposta;
        Coleta coleta{&resposta, LeitorDeCabecalhos(resposta, c_.max_cabecalho)};
        coleta.limite_corpo = pedido.max_corpo;
        curl_slist* cabecalhos = nullptr;
        curl_slist* conectar = nullptr;

        curl_easy_setopt(h, CURLOPT_SHARE, compartilhado_.get());
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limite_ms);
        curl_easy_setopt(h, CURLOPT_EXPECT_100_TIMEOUT_MS, c_.espera_continue_ms);
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, c_.buffer);
        curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, c_.buffer);
        curl_easy_setopt(h, CURLOPT_MAXCONNECTS, c_.max_conexoes);
        curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, c_.ocioso_s);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &ao_progresso);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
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
                curl_blob blob{const_cast<char*>(c_.teste->ca_pem.data()), c_.teste->ca_pem.size(), CURL_BLOB_COPY};
                curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
            }
        }
        for (const auto& [n, v] : comuns) cabecalhos = curl_slist_append(cabecalhos, (n + ": " + v).c_str());
        if (credenciais)
            for (const auto& [n, v] : *credenciais) cabecalhos = curl_slist_append(cabecalhos, (n + ": " + v).c_str());
        if (cabecalhos) curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos);

        if (corpo) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo->size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, corpo->data());
        }
        if (metodo == "GET" && !corpo) {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else if (metodo != "POST") {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, metodo.c_str());
        }

        const CURLcode r = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        char* destino = nullptr;
        if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &destino) == CURLE_OK && destino) s.destino = destino;
        curl_easy_cleanup(h);
        curl_slist_free_all(cabecalhos);
        curl_slist_free_all(conectar);

        if (coleta.corpo_grande) {
            s.erro =
                ErroHttp{ErroHttp::Tipo::grande_demais, status, "resposta grande demais", "resposta grande demais"};
            return s;
        }
        if (r != CURLE_OK) {
            s.erro = traduzir(r, coleta.cabecalhos.grande_demais());
            return s;
        }
        resposta.status = status;
        s.resposta = std::move(resposta);
        return s;
    }

    static ErroHttp traduzir(CURLcode r, bool cabecalho_grande) {
        using T = ErroHttp::Tipo;
        if (cabecalho_grande)
            return erro_http(T::rede, "sem conexão (cabeçalho da resposta grande demais)",
                             "cabeçalho da resposta grande demais");
        switch (r) {
            case CURLE_ABORTED_BY_CALLBACK:
                return erro_encerrando();
            case CURLE_OPERATION_TIMEDOUT:
                return erro_http(T::tempo_esgotado, "sem conexão (tempo esgotado)", "tempo esgotado");
            case CURLE_UNSUPPORTED_PROTOCOL:
                return erro_http(T::recusado, "endereço recusado: só https é aceito", "só https é aceito");
            case CURLE_URL_MALFORMAT:
                return erro_http(T::recusado, "endereço inválido", "endereço inválido");
            default: {
                const std::string d = curl_easy_strerror(r);
                return erro_http(T::rede, "sem conexão (" + d + ")", d);
            }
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
    static AgenteHttp* agente = criar_agente_curl(config_agente_padrao()).release();
    return *agente;
}

}  // namespace trelvo::nucleo
