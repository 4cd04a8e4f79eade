#include <gtest/gtest.h>

#include <fstream>

#include "nucleo/despacho/argumentos.hpp"
#include "nucleo/despacho/tabela.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;

namespace {

// The read value as JSON, so that every case compares the same way; an
// optional argument not given reads as the text "<ausente>".
Json como_json(const ValorArgumento& v) {
    return std::visit(
        [](const auto& x) -> Json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>) return "<ausente>";
            else if constexpr (std::is_same_v<X, std::vector<LugarMiniatura>>) {
                Json a = Json::array();
                for (const auto& l : x) a.push_back({l.id, l.x, l.y, l.largura, l.altura});
                return a;
            } else return Json(x);
        },
        v);
}

struct Caso {
    TipoArgumento tipo;
    const char* args;      // the whole argument object
    const char* esperado;  // the value read, as JSON text, when accepted
    const char* motivo;    // the reason of the refusal, when refused
};

}  // namespace

TEST(Argumentos, ConverteCadaTipo) {
    using T = TipoArgumento;
    const Caso casos[] = {
        // integers: fractions, ranges, signs
        {T::I32, R"({"v":5})", "5", nullptr},
        {T::I32, R"({"v":-2147483648})", "-2147483648", nullptr},
        {T::I32, R"({"v":2147483647})", "2147483647", nullptr},
        {T::I32, R"({"v":1.5})", nullptr, "invalid type: floating point `1.5`, expected i32"},
        {T::I32, R"({"v":5.0})", nullptr, "invalid type: floating point `5.0`, expected i32"},
        {T::I32, R"({"v":3000000000})", nullptr, "invalid value: integer `3000000000`, expected i32"},
        {T::I32, R"({"v":-2147483649})", nullptr, "invalid value: integer `-2147483649`, expected i32"},
        {T::I32, R"({"v":"5"})", nullptr, "invalid type: string \"5\", expected i32"},
        {T::I64, R"({"v":-1})", "-1", nullptr},
        {T::I64, R"({"v":9223372036854775807})", "9223372036854775807", nullptr},
        {T::I64, R"({"v":9223372036854775808})", nullptr, "invalid value: integer `9223372036854775808`, expected i64"},
        {T::I64, R"({"v":"5"})", nullptr, "invalid type: string \"5\", expected i64"},
        {T::U8, R"({"v":255})", "255", nullptr},
        {T::U8, R"({"v":256})", nullptr, "invalid value: integer `256`, expected u8"},
        {T::U8, R"({"v":-1})", nullptr, "invalid value: integer `-1`, expected u8"},
        {T::U8Opcional, R"({"v":null})", R"("<ausente>")", nullptr},
        {T::U8Opcional, R"({})", R"("<ausente>")", nullptr},
        {T::U8Opcional, R"({"v":7})", "7", nullptr},
        {T::U8Opcional, R"({"v":0.5})", nullptr, "invalid type: floating point `0.5`, expected u8"},
        {T::U32, R"({"v":4294967295})", "4294967295", nullptr},
        {T::U32, R"({"v":4294967296})", nullptr, "invalid value: integer `4294967296`, expected u32"},
        {T::U32, R"({"v":-3})", nullptr, "invalid value: integer `-3`, expected u32"},
        {T::U64, R"({"v":18446744073709551615})", "18446744073709551615", nullptr},
        {T::U64, R"({"v":-1})", nullptr, "invalid value: integer `-1`, expected u64"},
        {T::U64, R"({"v":true})", nullptr, "invalid type: boolean `true`, expected u64"},
        {T::U64Opcional, R"({"v":null})", R"("<ausente>")", nullptr},
        {T::U64Opcional, R"({"v":12})", "12", nullptr},
        // numbers
        {T::Numero, R"({"v":2})", "2.0", nullptr},
        {T::Numero, R"({"v":-0.25})", "-0.25", nullptr},
        {T::Numero, R"({"v":"1"})", nullptr, "invalid type: string \"1\", expected f64"},
        {T::Numero, R"({"v":null})", nullptr, "invalid type: null, expected f64"},
        {T::NumeroOpcional, R"({"v":null})", R"("<ausente>")", nullptr},
        {T::NumeroOpcional, R"({})", R"("<ausente>")", nullptr},
        // texts and booleans
        {T::Texto, R"({"v":"ç"})", R"("ç")", nullptr},
        {T::Texto, R"({"v":null})", nullptr, "invalid type: null, expected a string"},
        {T::Texto, R"({"v":5})", nullptr, "invalid type: integer `5`, expected a string"},
        {T::TextoOpcional, R"({"v":null})", R"("<ausente>")", nullptr},
        {T::TextoOpcional, R"({"v":[]})", nullptr, "invalid type: sequence, expected a string"},
        {T::Booleano, R"({"v":false})", "false", nullptr},
        {T::Booleano, R"({"v":"true"})", nullptr, "invalid type: string \"true\", expected a boolean"},
        {T::Booleano, R"({"v":null})", nullptr, "invalid type: null, expected a boolean"},
        {T::BooleanoOpcional, R"({"v":null})", R"("<ausente>")", nullptr},
        {T::BooleanoOpcional, R"({})", R"("<ausente>")", nullptr},
        {T::BooleanoOpcional, R"({"v":1})", nullptr, "invalid type: integer `1`, expected a boolean"},
        // closed sets of texts
        {T::ModoEsconder, R"({"v":"cobrindo"})", R"("cobrindo")", nullptr},
        {T::ModoEsconder, R"({"v":"Sempre"})", nullptr,
         "unknown variant `Sempre`, expected one of `nunca`, `sempre`, `cobrindo`"},
        {T::ModoEsconder, R"({"v":1})", nullptr,
         "invalid type: integer `1`, expected one of `nunca`, `sempre`, `cobrindo`"},
        {T::ServicoIa, R"({"v":"codex"})", R"("codex")", nullptr},
        {T::ServicoIa, R"({"v":"gpt"})", nullptr, "unknown variant `gpt`, expected one of `claude`, `codex`"},
        {T::WidgetNotificacoesOpcional, R"({"v":null})", R"("<ausente>")", nullptr},
        {T::WidgetNotificacoesOpcional, R"({"v":"whatsapp"})", R"("whatsapp")", nullptr},
        // JSON values and objects
        {T::JsonOpcional, R"({"v":{"b":1,"a":[2]}})", R"({"b":1,"a":[2]})", nullptr},
        {T::JsonOpcional, R"({"v":null})", R"("<ausente>")", nullptr},
        {T::JsonOpcional, R"({})", R"("<ausente>")", nullptr},
        {T::ObjetoJson, R"({"v":{"z":1,"a":null}})", R"({"z":1,"a":null})", nullptr},
        {T::ObjetoJson, R"({"v":[]})", nullptr, "invalid type: sequence, expected a map"},
        {T::ObjetoJson, R"({"v":null})", nullptr, "invalid type: null, expected a map"},
        {T::RegistroConfig, R"({"v":"x"})", nullptr, "invalid type: string \"x\", expected struct Configuracao"},
        // lists
        {T::ListaI64, R"({"v":[1,-2]})", "[1,-2]", nullptr},
        {T::ListaI64, R"({"v":[]})", "[]", nullptr},
        {T::ListaI64, R"({"v":[1,1.5]})", nullptr, "invalid type: floating point `1.5`, expected i64"},
        {T::ListaI64, R"({"v":7})", nullptr, "invalid type: integer `7`, expected a sequence"},
        {T::ListaTextos, R"({"v":["a","a"]})", R"(["a","a"])", nullptr},
        {T::ListaTextos, R"({"v":["a",1]})", nullptr, "invalid type: integer `1`, expected a string"},
        {T::ListaPedidos, R"({"v":[{"aviso":{"x":1},"chave":"k"},["j",{}]]})",
         R"([{"chave":"k","aviso":{"x":1}},{"chave":"j","aviso":{}}])", nullptr},
        {T::ListaPedidos, R"({"v":[{"chave":"k"}]})", nullptr, "missing field `aviso`"},
        {T::ListaPedidos, R"({"v":[["k"]]})", nullptr, "invalid length 1, expected struct Pedido with 2 elements"},
        {T::ListaLugares, R"({"v":[{"id":-9,"x":1,"y":-2,"largura":3,"altura":4}]})", "[[-9,1,-2,3,4]]", nullptr},
        {T::ListaLugares, R"({"v":[{"id":1,"y":2,"largura":3,"altura":4}]})", nullptr, "missing field `x`"},
        {T::ListaLugares, R"({"v":[{"id":1,"x":2147483648,"y":2,"largura":3,"altura":4}]})", nullptr,
         "invalid value: integer `2147483648`, expected i32"},
        // missing required keys, whatever the type
        {T::Texto, R"({})", nullptr, "command cmd missing required key v"},
        {T::I64, R"({"V":1})", nullptr, "command cmd missing required key v"},
        {T::ObjetoJson, R"({})", nullptr, "command cmd missing required key v"},
        {T::ListaPedidos, R"({})", nullptr, "command cmd missing required key v"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args);
        const DeclaracaoArgumento decl[] = {{"v", c.tipo}};
        auto r = ler_argumentos("cmd", decl, Json::parse(c.args));
        if (c.esperado) {
            ASSERT_TRUE(r.ok()) << r.erro();
            EXPECT_EQ(como_json(r->valor(0)), Json::parse(c.esperado));
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.erro(), texto_erro_argumento("cmd", "v", c.motivo));
        }
    }
}

// The cases live in a file that the page's fake bridge is checked against
// too, so both sides answer a call with the same text.
TEST(Argumentos, TextosCompletosEOrdemDeLeitura) {
    std::ifstream f(TRELVO_CASOS_ARGUMENTOS);
    ASSERT_TRUE(f) << TRELVO_CASOS_ARGUMENTOS;
    const Json casos = Json::parse(f);
    ASSERT_GT(casos.size(), 30u);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dump());
        const auto* decl = procurar_comando(c.at("comando").get<std::string>());
        ASSERT_NE(decl, nullptr);
        auto r = ler_argumentos(decl->nome, decl->args(), c.at("args"));
        if (c.at("erro").is_string()) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.erro(), c.at("erro").get<std::string>());
        } else {
            EXPECT_TRUE(r.ok()) << r.erro();
        }
    }
    // Optional keys given as null or left out both read as not given.
    const auto* fp = procurar_comando("fechar_painel");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        ler_argumentos("fechar_painel", fp->args(), Json::parse(R"({"esc":null})"))->valor(0)));
    EXPECT_EQ(valor_como<TipoArgumento::BooleanoOpcional>(
                  ler_argumentos("fechar_painel", fp->args(), Json::parse(R"({"esc":true})"))->valor(0)),
              std::optional<bool>(true));
}
