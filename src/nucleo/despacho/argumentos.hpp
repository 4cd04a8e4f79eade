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

#include "nucleo/config.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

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
    ModoEsconder,        // "nunca", "sempre" or "cobrindo"
    JsonOpcional,        // any value; null or absent means none
    ObjetoJson,          // an object, key order kept
    RegistroConfig,      // an object, read later by the configuration reader
    RegistroBoasVindas,  // an object, read later by the welcome-settings reader
    ListaI64,
    ListaTextos,
    ListaPedidos,                // reminder requests: {chave, aviso} or [chave, aviso]
    ListaLugares,                // thumbnail places {id, x, y, largura, altura}
    ServicoIa,                   // "claude" or "codex"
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
                                    std::vector<std::int64_t>, std::vector<std::string>, std::vector<LugarMiniatura>>;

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

// The values of one call's declared arguments, in declaration order. Bodies
// read them through Chamada (despacho.hpp), which binds each key to its
// position and type at compile time.
class ArgumentosLidos {
public:
    ArgumentosLidos() = default;
    explicit ArgumentosLidos(std::vector<ValorArgumento> valores) : valores_(std::move(valores)) {}

    const ValorArgumento& valor(std::size_t i) const { return valores_.at(i); }
    std::size_t tamanho() const { return valores_.size(); }

private:
    std::vector<ValorArgumento> valores_;
};

namespace detalhe {
template <typename U>
std::optional<U> opcional_de(const ValorArgumento& v) {
    if (auto p = std::get_if<U>(&v)) return *p;
    return std::nullopt;
}
template <typename Estreito, typename Largo>
std::optional<Estreito> estreito_de(const ValorArgumento& v) {
    if (auto p = std::get_if<Largo>(&v)) return static_cast<Estreito>(*p);
    return std::nullopt;
}
}  // namespace detalhe

// The C++ form of a value read as type T: texts and lists by const
// reference, numbers at their declared width, optional types as
// std::optional (empty when null or absent), records and objects as Json.
template <TipoArgumento T>
decltype(auto) valor_como(const ValorArgumento& v) {
    using enum TipoArgumento;
    if constexpr (T == Texto || T == ServicoIa) return std::get<std::string>(v);
    else if constexpr (T == TextoOpcional || T == WidgetNotificacoesOpcional)
        return detalhe::opcional_de<std::string>(v);
    else if constexpr (T == Booleano) return bool{std::get<bool>(v)};
    else if constexpr (T == BooleanoOpcional) return detalhe::opcional_de<bool>(v);
    else if constexpr (T == I32) return static_cast<std::int32_t>(std::get<std::int64_t>(v));
    else if constexpr (T == I64) return std::int64_t{std::get<std::int64_t>(v)};
    else if constexpr (T == U8) return static_cast<std::uint8_t>(std::get<std::uint64_t>(v));
    else if constexpr (T == U8Opcional) return detalhe::estreito_de<std::uint8_t, std::uint64_t>(v);
    else if constexpr (T == U32) return static_cast<std::uint32_t>(std::get<std::uint64_t>(v));
    else if constexpr (T == U64) return std::uint64_t{std::get<std::uint64_t>(v)};
    else if constexpr (T == U64Opcional) return detalhe::opcional_de<std::uint64_t>(v);
    else if constexpr (T == Numero) return double{std::get<double>(v)};
    else if constexpr (T == NumeroOpcional) return detalhe::opcional_de<double>(v);
    else if constexpr (T == ModoEsconder)
        // The reader accepted only the three texts.
        return enum_de_texto<nucleo::ModoEsconder>(std::get<std::string>(v)).value_or(nucleo::ModoEsconder::Nunca);
    else if constexpr (T == JsonOpcional) return detalhe::opcional_de<Json>(v);
    else if constexpr (T == ObjetoJson || T == RegistroConfig || T == RegistroBoasVindas || T == ListaPedidos)
        return std::get<Json>(v);
    else if constexpr (T == ListaI64) return std::get<std::vector<std::int64_t>>(v);
    else if constexpr (T == ListaTextos) return std::get<std::vector<std::string>>(v);
    else if constexpr (T == ListaLugares) return std::get<std::vector<LugarMiniatura>>(v);
    else static_assert(T != T, "tipo de argumento sem forma em C++");
}

// Reads every declared argument in order from the call's object (null or a
// non-object counts as no keys at all). The first missing or faulty argument
// stops the reading with its full error text.
Resultado<ArgumentosLidos> ler_argumentos(std::string_view comando, std::span<const DeclaracaoArgumento> decl,
                                          const Json& args);

}  // namespace trelvo::nucleo
