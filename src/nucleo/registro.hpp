#pragma once
// A record the page reads, written as JSON from one table of its fields: the
// same table gives the serialiser and the record's shape in the page's typed
// bridge (gerar_contrato), so a field added here reaches both.
//
//   struct Bateria { std::uint8_t pct; std::optional<std::uint32_t> minutos; };
//   constexpr auto campos_de(std::type_identity<Bateria>) {
//       return nucleo::registro<Bateria>("Bateria", nucleo::campo("pct", &Bateria::pct),
//                                        nucleo::campo("minutos", &Bateria::minutos, "Minutes left; null on mains."));
//   }
//   void to_json(nucleo::Json& j, const Bateria& b);  // { nucleo::escrever_registro(j, b); }
//
// The table sits beside the record, in its namespace (found by argument-
// dependent lookup). A field reads a member or calls a function of the record.
// Values are written by their C++ type, and the page's type follows from it:
//   bool → boolean; integers → number; float (shortest form) and double →
//   number | null (null when not finite); text → string; optional → | null;
//   vector → array; pair → [a, b] (the page's tuple [A, B]); an enumeration
//   with textos_do_enum → the union of its texts; a record with campos_de →
//   Registro<'Nome'>; Json → unknown.
// A field whose value is SeHouver<V> is left out of the object when empty
// (the page reads it as `chave?: V`).
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "nucleo/json.hpp"

namespace trelvo::nucleo {

// A 32-bit float as the JSON number that reads back to it in its shortest
// form (12.3f is written 12.3); null when not finite.
Json json_float32(float v);
// A double; null when not finite.
Json json_double(double v);

template <typename L>
struct Campo {
    std::string_view chave;
    L ler;                  // a member pointer, or a function of the record
    std::string_view nota;  // for the page's reader; may be empty
};

template <typename L>
constexpr Campo<L> campo(std::string_view chave, L ler, std::string_view nota = {}) {
    return {chave, ler, nota};
}

template <typename T, typename... L>
struct TabelaDeCampos {
    std::string_view nome;  // the record's name on the page
    std::tuple<Campo<L>...> campos;
};

template <typename T, typename... L>
constexpr TabelaDeCampos<T, L...> registro(std::string_view nome, Campo<L>... campos) {
    return {nome, {campos...}};
}

template <typename T>
concept ComCampos = requires {
    campos_de(std::type_identity<T>{});
};

// An enumeration written as text: textos_do_enum(std::type_identity<E>) gives
// the texts by value (0, 1, ...), beside the enumeration.
template <typename E>
concept EnumComTextos = std::is_enum_v<E> && requires {
    textos_do_enum(std::type_identity<E>{});
};

template <typename T>
struct EhOpcional : std::false_type {};
template <typename T>
struct EhOpcional<std::optional<T>> : std::true_type {
    using Tipo = T;
};
template <typename T>
struct EhLista : std::false_type {};
template <typename T>
struct EhLista<std::vector<T>> : std::true_type {
    using Tipo = T;
};

template <typename T>
struct EhPar : std::false_type {};
template <typename A, typename B>
struct EhPar<std::pair<A, B>> : std::true_type {
    using Primeiro = A;
    using Segundo = B;
};

// A value written only when there is one; its key is then left out.
template <typename V>
struct SeHouver {
    std::optional<V> valor;
};
template <typename T>
struct EhSeHouver : std::false_type {};
template <typename T>
struct EhSeHouver<SeHouver<T>> : std::true_type {
    using Tipo = T;
};

template <typename T>
void escrever_registro(Json& j, const T& r);

template <typename V>
Json valor_json(const V& v) {
    if constexpr (std::is_same_v<V, Json>) return v;
    else if constexpr (std::is_same_v<V, bool>) return v;
    else if constexpr (std::is_same_v<V, float>) return json_float32(v);
    else if constexpr (std::is_same_v<V, double>) return json_double(v);
    else if constexpr (std::is_integral_v<V>) return v;
    else if constexpr (std::is_same_v<V, std::string>) return v;
    else if constexpr (std::is_same_v<V, std::string_view>) return std::string(v);
    else if constexpr (EnumComTextos<V>) {
        const auto textos = textos_do_enum(std::type_identity<V>{});
        const auto i = static_cast<std::size_t>(v);
        return i < textos.size() ? Json(std::string(textos[i])) : Json(nullptr);
    } else if constexpr (EhOpcional<V>::value) {
        return v ? valor_json(*v) : Json(nullptr);
    } else if constexpr (EhLista<V>::value) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(valor_json(x));
        return a;
    } else if constexpr (EhPar<V>::value) {
        return Json::array({valor_json(v.first), valor_json(v.second)});
    } else {
        static_assert(ComCampos<V>,
                      "a field's type must be a value, a list, a pair, an optional or a record with campos_de");
        Json j;
        escrever_registro(j, v);
        return j;
    }
}

template <typename T, typename L>
decltype(auto) ler_campo(const Campo<L>& c, const T& r) {
    return std::invoke(c.ler, r);
}

template <typename V>
void escrever_campo(Json& j, std::string_view chave, const V& v) {
    if constexpr (EhSeHouver<V>::value) {
        if (v.valor) j[std::string(chave)] = valor_json(*v.valor);
    } else {
        j[std::string(chave)] = valor_json(v);
    }
}

// The record as a JSON object, its fields in the table's order.
template <typename T>
void escrever_registro(Json& j, const T& r) {
    static_assert(ComCampos<T>, "the record has no campos_de beside it");
    j = Json::object();
    std::apply([&](const auto&... c) { (escrever_campo(j, c.chave, ler_campo(c, r)), ...); },
               campos_de(std::type_identity<T>{}).campos);
}

// The page's type of a value of type V.
template <typename V>
std::string tipo_ts() {
    if constexpr (std::is_same_v<V, Json>) return "unknown";
    else if constexpr (EhSeHouver<V>::value) return tipo_ts<typename EhSeHouver<V>::Tipo>();
    else if constexpr (std::is_same_v<V, bool>) return "boolean";
    else if constexpr (std::is_floating_point_v<V>) return "number | null";
    else if constexpr (std::is_integral_v<V>) return "number";
    else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) return "string";
    else if constexpr (EnumComTextos<V>) {
        std::string u;
        for (const auto t : textos_do_enum(std::type_identity<V>{}))
            u += (u.empty() ? "'" : " | '") + std::string(t) + "'";
        return u;
    } else if constexpr (EhOpcional<V>::value) {
        std::string t = tipo_ts<typename EhOpcional<V>::Tipo>();
        return t.ends_with(" | null") ? t : t + " | null";
    } else if constexpr (EhLista<V>::value) {
        const std::string t = tipo_ts<typename EhLista<V>::Tipo>();
        const bool tupla = t.starts_with('[') && t.ends_with(']');
        return tupla || t.find(" | ") == std::string::npos ? t + "[]" : "(" + t + ")[]";
    } else if constexpr (EhPar<V>::value) {
        return "[" + tipo_ts<typename EhPar<V>::Primeiro>() + ", " + tipo_ts<typename EhPar<V>::Segundo>() + "]";
    } else {
        static_assert(ComCampos<V>,
                      "a field's type must be a value, a list, a pair, an optional or a record with campos_de");
        return "Registro<'" + std::string(campos_de(std::type_identity<V>{}).nome) + "'>";
    }
}

struct CampoTs {
    std::string chave;
    std::string tipo;
    std::string nota;
    bool pode_faltar = false;  // SeHouver: `chave?: tipo`
};

struct FormaDeRegistro {
    std::string nome;
    std::vector<CampoTs> campos;
};

// The record's shape as the page reads it.
template <typename T>
FormaDeRegistro forma_do_registro() {
    const auto tabela = campos_de(std::type_identity<T>{});
    FormaDeRegistro f{std::string(tabela.nome), {}};
    std::apply(
        [&](const auto&... c) {
            (f.campos.push_back(
                 {std::string(c.chave),
                  tipo_ts<std::remove_cvref_t<decltype(ler_campo(c, std::declval<const T&>()))>>(), std::string(c.nota),
                  EhSeHouver<std::remove_cvref_t<decltype(ler_campo(c, std::declval<const T&>()))>>::value}),
             ...);
        },
        tabela.campos);
    return f;
}

template <typename... T>
std::vector<FormaDeRegistro> formas_dos_registros() {
    return {forma_do_registro<T>()...};
}

}  // namespace trelvo::nucleo
