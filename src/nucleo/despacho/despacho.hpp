#pragma once
// The IPC command dispatcher: one handler for every call of the front end.
// It matches the name, reads the declared arguments, runs the command at once
// (sync) or on the blocking pool (async), and sends exactly one reply.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "nucleo/despacho/argumentos.hpp"
#include "nucleo/despacho/pool.hpp"
#include "nucleo/despacho/tabela.hpp"
#include "nucleo/janela.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

// Where a call's reply goes; the shell's reply object sits behind it.
class CanalResposta {
public:
    virtual ~CanalResposta() = default;
    virtual void ok(Json valor) = 0;
    virtual void erro(std::string texto, TipoDeErro tipo) = 0;
    virtual void bytes(std::vector<std::uint8_t> dados) = 0;
};

// Adapts any reply object with ok/erro/bytes (the shell's) to CanalResposta.
template <typename R>
class CanalDe final : public CanalResposta {
public:
    explicit CanalDe(std::shared_ptr<R> r) : r_(std::move(r)) {}
    void ok(Json valor) override { r_->ok(std::move(valor)); }
    void erro(std::string texto, TipoDeErro tipo) override { r_->erro(std::move(texto), tipo); }
    void bytes(std::vector<std::uint8_t> dados) override { r_->bytes(std::move(dados)); }

private:
    std::shared_ptr<R> r_;
};

struct JanelaChamadora {
    std::string rotulo;  // "main", "config", "painel-3"...
    IdJanela janela_nativa = 0;
};

struct ChamadaDespacho {
    std::string comando;
    Json args = Json::object();
    // None when the call came from a webview without a window of its own.
    std::optional<JanelaChamadora> janela;
    std::shared_ptr<CanalResposta> resposta;
};

// What a command answers: a JSON value, raw bytes or one error (a text and its kind).
class RespostaComando {
public:
    RespostaComando() : v_(Json()) {}
    RespostaComando(std::nullptr_t) : v_(Json()) {}
    RespostaComando(Json valor) : v_(std::move(valor)) {}
    RespostaComando(std::vector<std::uint8_t> dados) : v_(std::move(dados)) {}
    RespostaComando(Erro e) : v_(std::move(e)) {}
    // Success answers null.
    RespostaComando(const Status& s) : v_(s.ok() ? Variante(Json()) : Variante(s.falha())) {}
    RespostaComando(Resultado<Json> r) : v_(r.ok() ? Variante(std::move(r.valor())) : Variante(r.falha())) {}

    bool ok() const { return !std::holds_alternative<Erro>(v_); }
    const Json* json() const { return std::get_if<Json>(&v_); }
    const std::vector<std::uint8_t>* dados() const { return std::get_if<std::vector<std::uint8_t>>(&v_); }
    const std::string* texto_erro() const {
        auto e = std::get_if<Erro>(&v_);
        return e ? &e->texto : nullptr;
    }
    const Erro* falha() const { return std::get_if<Erro>(&v_); }
    void enviar(CanalResposta& c) &&;

private:
    using Variante = std::variant<Json, std::vector<std::uint8_t>, Erro>;
    Variante v_;
};

// A call after its arguments were read.
struct ChamadaLida {
    const DeclaracaoComando& comando;
    ArgumentosLidos args;
    std::optional<JanelaChamadora> janela;
};

// One call of command C as its body sees it. Keys, their types and the
// calling window are bound to C's row of the table at compile time:
//   c.arg<"widget">()  the value in the C++ form of its declared type
//                      (valor_como in argumentos.hpp); a key that C doesn't
//                      declare fails the build;
//   c.janela()         the calling window, only for commands that receive it.
template <NomeFixo C>
class Chamada {
public:
    static constexpr std::size_t kIndice = indice_declarado(C.vista());
    static constexpr const DeclaracaoComando& kDeclaracao = kComandos[kIndice];

    explicit Chamada(const ChamadaLida& c) : c_(c) {}

    template <NomeFixo K>
    decltype(auto) arg() const {
        constexpr std::size_t i = indice_do_argumento(kIndice, K.vista());
        return valor_como<kDeclaracao.argumentos[i].tipo>(c_.args.valor(i));
    }

    const JanelaChamadora& janela() const {
        static_assert(kDeclaracao.recebe == Recebe::Janela, "este comando não recebe a janela que o chamou");
        return *c_.janela;  // the dispatcher refuses calls without one
    }

private:
    const ChamadaLida& c_;
};

using Manipulador = std::function<RespostaComando(const ChamadaLida&)>;

// "comando ainda não disponível: " + the name: the reply of a command whose
// subsystem is not built yet.
std::string texto_comando_indisponivel(std::string_view nome);
inline constexpr std::string_view kSemJanela = "o comando exige a janela que o chamou";

class Despachante {
public:
    explicit Despachante(PoolBloqueante& pool);

    // Installs (or replaces) the body of command C, from any thread; a name
    // not in the table fails the build. The body takes `const Chamada<C>&`
    // (or nothing) and returns anything RespostaComando is built from:
    //   d.instalar<"mouse_no_painel">([p](const Chamada<"mouse_no_painel">& c) {
    //       p->mouse_no_painel(c.arg<"dentro">());
    //       return nullptr;
    //   });
    template <NomeFixo C, typename F>
    void instalar(F corpo) {
        if constexpr (std::is_invocable_r_v<RespostaComando, const F&, const Chamada<C>&>) {
            instalar_em(Chamada<C>::kIndice,
                        [f = std::move(corpo)](const ChamadaLida& c) -> RespostaComando { return f(Chamada<C>(c)); });
        } else {
            static_assert(std::is_invocable_r_v<RespostaComando, const F&>,
                          "o corpo recebe const Chamada<\"nome\">& (do mesmo comando) ou nada");
            instalar_em(Chamada<C>::kIndice,
                        [f = std::move(corpo)](const ChamadaLida&) -> RespostaComando { return f(); });
        }
    }

    bool instalado(std::string_view nome) const;
    // The blocking pool the async commands run on; a sync body may hand it the slow part of its
    // work when what it keeps in order is taken on the calling thread.
    PoolBloqueante& pool() const { return pool_; }
    // Names still answering texto_comando_indisponivel, in table order.
    std::vector<std::string_view> sem_manipulador() const;

    // Handled (true) or not (false: an unknown name, left to the caller).
    // A handled call gets exactly one reply, also when its body throws.
    bool despachar(ChamadaDespacho chamada);

private:
    void instalar_em(std::size_t indice, Manipulador m);
    Manipulador manipulador(const DeclaracaoComando& c) const;

    PoolBloqueante& pool_;
    mutable std::shared_mutex m_;
    std::array<Manipulador, kTotalComandos> manipuladores_;
};

// The start-up line: how many commands still have no body and which, by
// owner in the owners' order and the table's order within each, e.g.
// "comandos sem corpo (2): uso de IA: ia_uso; atualizações e diagnóstico: suporte_revelar".
std::string descrever_comandos_sem_corpo(const Despachante& d);
std::string descrever_comandos_sem_corpo(const std::vector<std::string_view>& nomes);
// Logs that line once, at level "info" under "ipc", after setup installed
// every body it has.
void registrar_comandos_sem_corpo(const Despachante& d);

bool despachar_comando(Despachante& d, ChamadaDespacho chamada);

// The shell's single command handler: despachar_comando, and the not-found
// rejection for a name that no command has.
void atender_chamada(Despachante& d, ChamadaDespacho chamada);

}  // namespace trelvo::nucleo
