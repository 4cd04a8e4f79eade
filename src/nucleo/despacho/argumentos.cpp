#include "nucleo/despacho/argumentos.hpp"

#include <limits>

namespace trelvo::nucleo {

namespace {

using R = Resultado<ValorArgumento>;

R falha(std::string motivo) { return R(erro(std::move(motivo))); }
R valor(ValorArgumento v) { return R(std::move(v)); }

// How the reader names what it found.
std::string descrever_encontrado(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer `" + v.dump() + "`";
        case Json::value_t::number_float:
            return "floating point `" + v.dump() + "`";
        case Json::value_t::string:
            return "string " + v.dump();
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        default:
            return "unexpected value";
    }
}

R ler_texto(const Json& v) {
    if (!v.is_string()) return falha(descrever_tipo_invalido(v, "a string"));
    return valor(v.get<std::string>());
}

R ler_booleano(const Json& v) {
    if (!v.is_boolean()) return falha(descrever_tipo_invalido(v, "a boolean"));
    return valor(v.get<bool>());
}

// Signed integers within [minimo, maximo]; a number with a fraction, or any
// float at all, is refused as JSON readers of integers do.
R ler_com_sinal(const Json& v, std::int64_t minimo, std::int64_t maximo, std::string_view nome) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(maximo))
            return falha("invalid value: integer `" + v.dump() + "`, expected " + std::string(nome));
        return valor(static_cast<std::int64_t>(u));
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < minimo || i > maximo)
            return falha("invalid value: integer `" + v.dump() + "`, expected " + std::string(nome));
        return valor(i);
    }
    return falha(descrever_tipo_invalido(v, nome));
}

R ler_sem_sinal(const Json& v, std::uint64_t maximo, std::string_view nome) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > maximo) return falha("invalid value: integer `" + v.dump() + "`, expected " + std::string(nome));
        return valor(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < 0 || static_cast<std::uint64_t>(i) > maximo)
            return falha("invalid value: integer `" + v.dump() + "`, expected " + std::string(nome));
        return valor(static_cast<std::uint64_t>(i));
    }
    return falha(descrever_tipo_invalido(v, nome));
}

R ler_numero(const Json& v) {
    if (!v.is_number()) return falha(descrever_tipo_invalido(v, "f64"));
    return valor(v.get<double>());
}

R ler_variante(const Json& v, std::initializer_list<std::string_view> textos) {
    std::string lista;
    for (auto t : textos) {
        if (!lista.empty()) lista += ", ";
        lista += "`" + std::string(t) + "`";
    }
    if (!v.is_string()) return falha(descrever_tipo_invalido(v, "one of " + lista));
    const auto s = v.get<std::string>();
    for (auto t : textos)
        if (s == t) return valor(s);
    return falha("unknown variant `" + s + "`, expected one of " + lista);
}

R ler_objeto(const Json& v) {
    if (!v.is_object()) return falha(descrever_tipo_invalido(v, "a map"));
    return valor(v);
}

R ler_lista_i64(const Json& v) {
    if (!v.is_array()) return falha(descrever_tipo_invalido(v, "a sequence"));
    std::vector<std::int64_t> out;
    out.reserve(v.size());
    for (const auto& e : v) {
        auto r =
            ler_com_sinal(e, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), "i64");
        if (!r) return r;
        out.push_back(std::get<std::int64_t>(*r));
    }
    return valor(std::move(out));
}

R ler_lista_textos(const Json& v) {
    if (!v.is_array()) return falha(descrever_tipo_invalido(v, "a sequence"));
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& e : v) {
        if (!e.is_string()) return falha(descrever_tipo_invalido(e, "a string"));
        out.push_back(e.get<std::string>());
    }
    return valor(std::move(out));
}

// One reminder request, as an object or as the array of its two values; the
// reminder itself must be an object and is read by the reminder worker.
Resultado<Json> ler_pedido(const Json& e) {
    const Json* chave = nullptr;
    const Json* aviso = nullptr;
    if (e.is_object()) {
        auto c = e.find("chave");
        if (c == e.end()) return erro("missing field `chave`");
        auto a = e.find("aviso");
        if (a == e.end()) return erro("missing field `aviso`");
        chave = &*c;
        aviso = &*a;
    } else if (e.is_array()) {
        if (e.size() != 2)
            return erro("invalid length " + std::to_string(e.size()) + ", expected struct Pedido with 2 elements");
        chave = &e[0];
        aviso = &e[1];
    } else {
        return erro(descrever_tipo_invalido(e, "struct Pedido"));
    }
    if (!chave->is_string()) return erro(descrever_tipo_invalido(*chave, "a string"));
    if (!aviso->is_object()) return erro(descrever_tipo_invalido(*aviso, "struct Aviso"));
    Json p = Json::object();
    p["chave"] = *chave;
    p["aviso"] = *aviso;
    return p;
}

R ler_lista_pedidos(const Json& v) {
    if (!v.is_array()) return falha(descrever_tipo_invalido(v, "a sequence"));
    Json out = Json::array();
    for (const auto& e : v) {
        auto p = ler_pedido(e);
        if (!p) return falha(p.erro());
        out.push_back(std::move(*p));
    }
    return valor(std::move(out));
}

R ler_lista_lugares(const Json& v) {
    if (!v.is_array()) return falha(descrever_tipo_invalido(v, "a sequence"));
    std::vector<LugarMiniatura> out;
    out.reserve(v.size());
    constexpr auto i32min = std::numeric_limits<std::int32_t>::min();
    constexpr auto i32max = std::numeric_limits<std::int32_t>::max();
    for (const auto& e : v) {
        if (!e.is_object()) return falha(descrever_tipo_invalido(e, "struct Lugar"));
        LugarMiniatura l;
        struct Campo {
            const char* chave;
            std::int64_t minimo, maximo;
            const char* nome;
        };
        const Campo campos[] = {
            {"id", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), "i64"},
            {"x", i32min, i32max, "i32"},
            {"y", i32min, i32max, "i32"},
            {"largura", i32min, i32max, "i32"},
            {"altura", i32min, i32max, "i32"},
        };
        std::int64_t lidos[5];
        for (int i = 0; i < 5; ++i) {
            auto it = e.find(campos[i].chave);
            if (it == e.end()) return falha(std::string("missing field `") + campos[i].chave + "`");
            auto r = ler_com_sinal(*it, campos[i].minimo, campos[i].maximo, campos[i].nome);
            if (!r) return r;
            lidos[i] = std::get<std::int64_t>(*r);
        }
        l.id = lidos[0];
        l.x = static_cast<std::int32_t>(lidos[1]);
        l.y = static_cast<std::int32_t>(lidos[2]);
        l.largura = static_cast<std::int32_t>(lidos[3]);
        l.altura = static_cast<std::int32_t>(lidos[4]);
        out.push_back(l);
    }
    return valor(std::move(out));
}

}  // namespace

bool tipo_opcional(TipoArgumento t) {
    switch (t) {
        case TipoArgumento::BooleanoOpcional:
        case TipoArgumento::TextoOpcional:
        case TipoArgumento::U8Opcional:
        case TipoArgumento::U64Opcional:
        case TipoArgumento::NumeroOpcional:
        case TipoArgumento::JsonOpcional:
        case TipoArgumento::WidgetNotificacoesOpcional:
            return true;
        default:
            return false;
    }
}

std::string descrever_tipo_invalido(const Json& valor, std::string_view esperado) {
    return "invalid type: " + descrever_encontrado(valor) + ", expected " + std::string(esperado);
}

Resultado<ValorArgumento> converter_argumento(const Json& v, TipoArgumento tipo) {
    // Null means "not given" for every optional form.
    if (tipo_opcional(tipo) && v.is_null()) return valor(std::monostate{});
    constexpr auto i64min = std::numeric_limits<std::int64_t>::min();
    constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
    switch (tipo) {
        case TipoArgumento::Texto:
        case TipoArgumento::TextoOpcional:
            return ler_texto(v);
        case TipoArgumento::Booleano:
        case TipoArgumento::BooleanoOpcional:
            return ler_booleano(v);
        case TipoArgumento::I32:
            return ler_com_sinal(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                 "i32");
        case TipoArgumento::I64:
            return ler_com_sinal(v, i64min, i64max, "i64");
        case TipoArgumento::U8:
        case TipoArgumento::U8Opcional:
            return ler_sem_sinal(v, 255, "u8");
        case TipoArgumento::U32:
            return ler_sem_sinal(v, std::numeric_limits<std::uint32_t>::max(), "u32");
        case TipoArgumento::U64:
        case TipoArgumento::U64Opcional:
            return ler_sem_sinal(v, std::numeric_limits<std::uint64_t>::max(), "u64");
        case TipoArgumento::Numero:
        case TipoArgumento::NumeroOpcional:
            return ler_numero(v);
        case TipoArgumento::ModoEsconder:
            return ler_variante(v, {"nunca", "sempre", "cobrindo"});
        case TipoArgumento::JsonOpcional:
            return valor(v);
        case TipoArgumento::ObjetoJson:
            return ler_objeto(v);
        case TipoArgumento::RegistroConfig:
            if (!v.is_object()) return falha(descrever_tipo_invalido(v, "struct Configuracao"));
            return valor(v);
        case TipoArgumento::RegistroBoasVindas:
            if (!v.is_object()) return falha(descrever_tipo_invalido(v, "struct AjustesBoasVindas"));
            return valor(v);
        case TipoArgumento::ListaI64:
            return ler_lista_i64(v);
        case TipoArgumento::ListaTextos:
            return ler_lista_textos(v);
        case TipoArgumento::ListaPedidos:
            return ler_lista_pedidos(v);
        case TipoArgumento::ListaLugares:
            return ler_lista_lugares(v);
        case TipoArgumento::ServicoIa:
            return ler_variante(v, {"claude", "codex"});
        case TipoArgumento::WidgetNotificacoesOpcional:
            return ler_variante(v, {"notificacoes", "whatsapp"});
    }
    return falha("unsupported argument type");
}

std::string texto_erro_argumento(std::string_view comando, std::string_view chave, std::string_view motivo) {
    std::string s = "invalid args `";
    s += chave;
    s += "` for command `";
    s += comando;
    s += "`: ";
    s += motivo;
    return s;
}

std::string motivo_chave_ausente(std::string_view comando, std::string_view chave) {
    return "command " + std::string(comando) + " missing required key " + std::string(chave);
}

std::string texto_comando_nao_encontrado(std::string_view nome) {
    return "Command " + std::string(nome) + " not found";
}

Resultado<ArgumentosLidos> ler_argumentos(std::string_view comando, std::span<const DeclaracaoArgumento> decl,
                                          const Json& args) {
    std::vector<ValorArgumento> valores;
    valores.reserve(decl.size());
    for (const auto& d : decl) {
        const Json* v = nullptr;
        if (args.is_object()) {
            // Looked up in place: the object is never copied or re-serialised.
            auto it = args.find(d.chave);
            if (it != args.end()) v = &*it;
        }
        if (!v) {
            if (tipo_opcional(d.tipo)) {
                valores.emplace_back(std::monostate{});
                continue;
            }
            return erro(texto_erro_argumento(comando, d.chave, motivo_chave_ausente(comando, d.chave)));
        }
        auto r = converter_argumento(*v, d.tipo);
        if (!r) return erro(texto_erro_argumento(comando, d.chave, r.erro()), r.falha().tipo);
        valores.push_back(std::move(*r));
    }
    return ArgumentosLidos(std::move(valores));
}

}  // namespace trelvo::nucleo
