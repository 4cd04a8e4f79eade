#pragma once
// The one HTTP agent of the back end: HTTPS only, system roots, 15 s per
// call, at most 10 redirects (https only), proxy from the environment.
// It never writes a URL to the log, since some services carry a key in the
// query.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nucleo/despertador.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

struct PedidoHttp {
    std::string metodo = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> cabecalhos;
    std::optional<std::string> corpo;
    // A status of 400 or above fails the call (the error carries the code);
    // off for callers that read error bodies themselves.
    bool falhar_com_status = true;
    // Time for the whole call instead of the agent's own; none keeps it.
    std::optional<long> limite_ms;
    // A body larger than this fails the call as it arrives.
    std::optional<std::size_t> max_corpo;
    // Headers that carry a credential: sent only while the request stays on
    // the first address's host and port, dropped for good at the first
    // redirect that leaves it. Authorization and Cookie in `cabecalhos` are
    // treated the same way.
    std::vector<std::pair<std::string, std::string>> cabecalhos_de_credencial;
    // Asked with the absolute address of every redirect before it is
    // followed; false refuses it and the call fails (Tipo::recusado).
    std::function<bool(std::string_view)> permitir_redirecionamento;
};

struct RespostaHttp {
    long status = 0;
    // Headers of the final response, names in lower case.
    std::vector<std::pair<std::string, std::string>> cabecalhos;
    std::string corpo;
    std::optional<std::string> cabecalho(std::string_view nome) const;
};

// Collects the header lines of the responses of one call, as the server sends
// them, into a response: a status line starts over (a 100 Continue comes
// before the real answer); names go to lower case, values lose the blanks
// around them. Once one response's header passes `limite` bytes every later
// line is refused.
class LeitorDeCabecalhos {
public:
    LeitorDeCabecalhos(RespostaHttp& resposta, std::size_t limite) : resposta_(resposta), limite_(limite) {}
    // False when the line is refused: the header has grown too large.
    bool linha(std::string_view linha);
    bool grande_demais() const { return grande_demais_; }

private:
    RespostaHttp& resposta_;
    std::size_t limite_;
    std::size_t bytes_ = 0;
    bool grande_demais_ = false;
};

struct ErroHttp {
    enum class Tipo { rede, tempo_esgotado, status, redirecionamentos, recusado, grande_demais };
    Tipo tipo = Tipo::rede;
    long status = 0;  // for Tipo::status; the response's status for Tipo::grande_demais
    std::string texto;
    // The client's own words, without our prefix ("tempo esgotado",
    // "Couldn't resolve host name"); never an address.
    std::string descricao;
};

class ResultadoHttp {
public:
    ResultadoHttp(RespostaHttp r) : resposta_(std::move(r)) {}
    ResultadoHttp(ErroHttp e) : erro_(std::move(e)) {}
    bool ok() const { return resposta_.has_value(); }
    explicit operator bool() const { return ok(); }
    const RespostaHttp& resposta() const { return *resposta_; }
    RespostaHttp& resposta() { return *resposta_; }
    const ErroHttp& erro() const { return *erro_; }

private:
    std::optional<RespostaHttp> resposta_;
    std::optional<ErroHttp> erro_;
};

// Settings that only tests use: the production program never builds an
// agent with them (nothing in the environment, configuration or command
// line reaches them).
struct OpcoesTesteHttp {
    // "host:porta:127.0.0.1:porta_local" entries, as curl's connect-to.
    std::vector<std::string> conectar_a;
    // PEM of an extra trusted CA.
    std::string ca_pem;
};

class AgenteHttp {
public:
    virtual ~AgenteHttp() = default;
    virtual ResultadoHttp executar(const PedidoHttp& pedido) = 0;
    // The program's exit: the calls in flight end within about a second and
    // every later call fails at once, so that no thread waits on the network
    // while the process ends; then the wait named in ao_interromper is woken.
    void interromper() {
        interrompido_.store(true);
        ao_interromper_.acordar();
    }
    // Whether interromper() was called: waits on something else than the
    // network (a sign-in's return) end with it too.
    bool interrompido() const { return interrompido_.load(); }
    // How to cut short the one wait on something else than the network that
    // may be under way (the sign-in's, one at a time): set before it starts,
    // then interrompido() looked at, cleared before what it cuts goes away.
    Despertador& ao_interromper() { return ao_interromper_; }

private:
    std::atomic<bool> interrompido_{false};
    Despertador ao_interromper_;
};

struct ConfigAgenteHttp {
    std::string user_agent;
    long limite_ms = 15000;
    long espera_continue_ms = 1000;
    long max_redirecionamentos = 10;
    std::size_t max_cabecalho = 64 * 1024;
    long buffer = 128 * 1024;
    long max_conexoes = 10;
    long ocioso_s = 15;
    // Empty: taken from the environment when the agent is built.
    std::optional<std::string> proxy;
    std::optional<std::string> sem_proxy;
    std::optional<OpcoesTesteHttp> teste;
};

// "Trelvo/0.9.0 " followed by the support address (a build setting).
std::string user_agent_padrao();
ConfigAgenteHttp config_agente_padrao();
std::unique_ptr<AgenteHttp> criar_agente_curl(ConfigAgenteHttp config);

// The process-wide agent, built on first use and never destroyed: a command
// still running while the process ends may be inside a call.
AgenteHttp& agente_http();

// Proxy from the first of ALL_PROXY, all_proxy, HTTPS_PROXY, https_proxy,
// HTTP_PROXY, http_proxy holding a valid proxy address; hosts of NO_PROXY or
// no_proxy go direct. `ler` reads one variable (nullopt when unset).
struct ProxyDoAmbiente {
    std::optional<std::string> proxy;
    std::optional<std::string> sem_proxy;
};
template <typename Ler>
ProxyDoAmbiente proxy_do_ambiente(Ler ler);
bool endereco_de_proxy_valido(const std::string& texto);

}  // namespace trelvo::nucleo

#include "nucleo/http/agente_http_proxy.inl"
