#pragma once
// Failures are values: a command or helper answers either its value or one
// error: a Portuguese text for people and a kind for code that acts on it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace trelvo::nucleo {

// What kind of failure an error is. The page chooses what it shows by the
// kind and never by the words, so a text may be reworded freely; a new kind
// reaches the page's contract through the contract generator.
enum class TipoDeErro : std::uint8_t {
    falha,         // nothing a caller tells apart: the text says what failed
    credencial,    // the account or key is missing, refused or expired
    permissao,     // the key is valid but may not do this
    recurso,       // what was asked for does not exist there
    limite,        // over a limit: too many requests for now, or more than the bar keeps
    pagamento,     // the service asks for payment or credits
    servico,       // the service failed on its side
    rede,          // no connection to the service
    prazo,         // a wait on the user ran out (an unfinished sign-in)
    indisponivel,  // the facility is not there on this system or build
    ausente,       // the device asked about is not there (no microphone, no output)
    provedor,      // the account's provider refused; the text is its explanation in the user's language
    ocupado,       // the same work is already under way; it ends by itself
    adiado,        // refused for now so as not to disturb the user (a window in full screen); later may work
    chaveiro,      // the system's keyring is missing, locked or refused to keep or drop a secret
};

// The kinds' names on the bridge, in the enumeration's order.
inline constexpr std::array<std::string_view, 15> kNomesDosTiposDeErro = {
    "falha", "credencial",   "permissao", "recurso",  "limite",  "pagamento", "servico",  "rede",
    "prazo", "indisponivel", "ausente",   "provedor", "ocupado", "adiado",    "chaveiro",
};

static_assert(kNomesDosTiposDeErro.size() == static_cast<std::size_t>(TipoDeErro::chaveiro) + 1,
              "every kind has its name on the bridge");

constexpr std::string_view nome_do_tipo(TipoDeErro t) { return kNomesDosTiposDeErro[static_cast<std::size_t>(t)]; }

struct Erro {
    std::string texto;
    TipoDeErro tipo = TipoDeErro::falha;
};

inline Erro erro(std::string texto, TipoDeErro tipo = TipoDeErro::falha) { return Erro{std::move(texto), tipo}; }

template <typename T>
class Resultado {
public:
    Resultado(T valor) : v_(std::in_place_index<0>, std::move(valor)) {}
    Resultado(Erro e) : v_(std::in_place_index<1>, std::move(e)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& valor() & { return std::get<0>(v_); }
    const T& valor() const& { return std::get<0>(v_); }
    T&& valor() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    T& operator*() & { return std::get<0>(v_); }
    const T& operator*() const& { return std::get<0>(v_); }
    const std::string& erro() const { return std::get<1>(v_).texto; }
    // The whole error, to pass on with its kind.
    const Erro& falha() const { return std::get<1>(v_); }

private:
    std::variant<T, Erro> v_;
};

// Success or an error, for operations with nothing to give back.
class Status {
public:
    Status() = default;
    Status(Erro e) : erro_(std::move(e)) {}
    static Status sucesso() { return Status(); }
    bool ok() const { return !erro_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& erro() const { return erro_->texto; }
    const Erro& falha() const { return *erro_; }

private:
    std::optional<Erro> erro_;
};

}  // namespace trelvo::nucleo
