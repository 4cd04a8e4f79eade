#pragma once
// Typed reading of IPC command arguments: each argument is taken by its exact
// camelCase key from the call's JSON object and converted to its declared
// type. Undeclared keys are ignored.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo {

enum class TipoArgumento : std::uint8_t {
    Texto,
    Booleano,
    BooleanoOpcional,  // true, false, null or absent
    TextoOpcional,
    I32,
    I64,  // window handles travel as these
    U8,
    U8Opcional,
    U32,
    U64,
    U64Opcional,
    Numero,  // any JSON number, as a 64-bit float
    NumeroOpcional,
    ModoEsconder,  // "nunca", "sempre" or "cobrindo"
    JsonOpcional,  // any value; null or absent means none
    ObjetoJson,    // an object, key order kept
    RegistroConfig,      // an object, read later by the configuration reader
    RegistroBoasVindas,  // an object, read later by the welcome-settings reader
    ListaI64,
    ListaTextos,
    ListaPedidos,  // reminder requests: {chave, aviso} or [chave, aviso]
    ListaLugares,  // thumbnail places {id, x, y, largura, altura}
    ServicoIa,     // "claude" or "codex"
    WidgetNotificacoesOpcional,  // "notificacoes", "whatsapp", null or absent
};

struct DeclaracaoArgumento {
    std::string_view chave;
    TipoArgumento tipo;
};

struct LugarMiniatura {
    std::int64_t id = 0;
    std::int32_t x = 0, y = 0, largura = 0, altura = 0;
    bool operator==(const LugarMiniatura&) const = default;
};

// monostate: an optional argument not given. Integers of every width are held
// as int64 (signed) or uint64 (unsigned); texts of enumerations as strings;
// objects, optional values, records and reminder lists as Json.
using ValorArgumento = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Json,
                                    std::vector<std::int64_t>, std::vector<std::string>,
                                    std::vector<LugarMiniatura>>;

bool tipo_opcional(TipoArgumento t);

// Converts a present value (null included) to the declared type, or gives the
// reason it was refused, in the JSON reader's words.
Resultado<ValorArgumento> converter_argumento(const Json& valor, TipoArgumento tipo);

// "invalid args `chave` for command `comando`: motivo"
std::string texto_erro_argumento(std::string_view comando, std::string_view chave, std::string_view motivo);
// The reason given for a required key that is missing.
std::string motivo_chave_ausente(std::string_view comando, std::string_view chave);
// The reply to a name that no command has.
std::string texto_comando_nao_encontrado(std::string_view nome);

// The reason given for a value of the wrong type.
std::string descrever_tipo_invalido(const Json& valor, std::string_view esperado);

class ArgumentosLidos {
public:
    ArgumentosLidos() = default;
    ArgumentosLidos(std::span<const DeclaracaoArgumento> decl, std::vector<ValorArgumento> valores)
        : decl_(decl), valores_(std::move(valores)) {}

    // The value of a declared key; throws std::out_of_range for an undeclared one.
    const ValorArgumento& valor(std::string_view chave) const;
    bool dado(std::string_view chave) const { return !std::holds_alternative<std::monostate>(valor(chave)); }

    const std::string& texto(std::string_view chave) const;
    std::optional<std::string> texto_opcional(std::string_view chave) const;
    bool booleano(std::string_view chave) const;
    std::optional<bool> booleano_opcional(std::string_view chave) const;
    std::int64_t inteiro(std::string_view chave) const;
    std::uint64_t natural(std::string_view chave) const;
    std::optional<std::uint64_t> natural_opcional(std::string_view chave) const;
    double numero(std::string_view chave) const;
    std::optional<double> numero_opcional(std::string_view chave) const;
    const Json& json(std::string_view chave) const;
    std::optional<Json> json_opcional(std::string_view chave) const;
    const std::vector<std::int64_t>& inteiros(std::string_view chave) const;
    const std::vector<std::string>& textos(std::string_view chave) const;
    const std::vector<LugarMiniatura>& lugares(std::string_view chave) const;

private:
    std::span<const DeclaracaoArgumento> decl_;
    std::vector<ValorArgumento> valores_;
};

// Reads every declared argument in order from the call's object (null or a
// non-object counts as no keys at all). The first missing or faulty argument
// stops the reading with its full error text.
Resultado<ArgumentosLidos> ler_argumentos(std::string_view comando, std::span<const DeclaracaoArgumento> decl,
                                          const Json& args);

}  // namespace trelvo
