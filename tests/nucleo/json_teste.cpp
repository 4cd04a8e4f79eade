#include <gtest/gtest.h>

#include "nucleo/json.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;

TEST(Json, LeituraEstrita) {
    struct Caso {
        std::string texto;
        bool ok;
        std::string erro_contem;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const Caso casos[] = {
        {"{}", true, ""},
        {"  {\"a\": [1, 2.5, -3, true, null, \"x\"]}\r\n\t ", true, ""},
        {"", false, "nenhum valor JSON na linha 1, coluna 1"},
        {"   \n ", false, "na linha 2, coluna 2"},
        {"{} x", false, "caracteres após o fim do valor JSON na linha 1, coluna 4"},
        {"{\"a\":1,\"a\":2}", false, "chave repetida \"a\" na linha 1, coluna 8"},
        {"{\n  \"a\": tru\n}", false, "palavra inválida na linha 2, coluna 8"},
        {bom + "{}", false, "marca de ordem de bytes"},
        {"{\"a\":01}", false, "zero à esquerda"},
        {"[1,]", false, "caractere inesperado na linha 1, coluna 4"},
        {"{\"a\":1,}", false, "esperava uma chave"},
        {"\"\\ud800\"", false, "substituto UTF-16 sem par"},
        {"\"\xC3\"", false, "UTF-8 inválido"},
        {"\"a\nb\"", false, "caractere de controle"},
        {"1e999", false, "fora do intervalo"},
        {"\"\\u00e7\\ud83d\\ude00\"", true, ""},
    };
    for (const auto& c : casos) {
        auto r = ler_json(c.texto);
        EXPECT_EQ(r.ok(), c.ok) << c.texto;
        if (!c.ok && !r.ok()) {
            EXPECT_NE(r.erro().find(c.erro_contem), std::string::npos) << c.texto << " -> " << r.erro();
        }
    }
}

TEST(Json, InteirosSeparadosDeFracionarios) {
    auto r = ler_json("[42, -7, 18446744073709551615, 18446744073709551616, 1.0, 1e2, 1e-400]");
    ASSERT_TRUE(r.ok()) << r.erro();
    const Json& v = *r;
    EXPECT_TRUE(v[0].is_number_unsigned());
    EXPECT_TRUE(v[1].is_number_integer());
    EXPECT_EQ(v[1].get<long long>(), -7);
    EXPECT_TRUE(v[2].is_number_unsigned());
    EXPECT_TRUE(v[3].is_number_float());
    EXPECT_TRUE(v[4].is_number_float());
    EXPECT_TRUE(v[5].is_number_float());
    EXPECT_EQ(v[6].get<double>(), 0.0);
}

TEST(Json, Profundidade) {
    auto aninhado = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_TRUE(ler_json(aninhado(127)).ok());
    auto r = ler_json(aninhado(128));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.erro().find("aninhamento profundo demais na linha 1, coluna 128"), std::string::npos);
    // A pasted monster must fail cleanly, not overflow the stack.
    EXPECT_FALSE(ler_json(aninhado(1'000'000)).ok());
    OpcoesLeituraJson raso;
    raso.profundidade_maxima = 2;
    EXPECT_FALSE(ler_json("{\"a\":{\"b\":[]}}", raso).ok());
}

TEST(Json, DuplicadasBomEPosicoes) {
    OpcoesLeituraJson o;
    o.duplicadas_sao_erro = false;
    o.aceitar_bom = true;
    o.registrar_posicoes = true;
    auto r = ler_json_documento("\xEF\xBB\xBF{\"b\":1,\n\"a/~\":{\"x\":1,\"y\":2,\"x\":3},\"b\":4}", o);
    ASSERT_TRUE(r.ok()) << r.erro();
    EXPECT_EQ(json_compacto(r->valor), "{\"b\":4,\"a/~\":{\"x\":3,\"y\":2}}");
    ASSERT_EQ(r->duplicadas.size(), 2u);
    EXPECT_EQ(r->duplicadas[0].objeto, "/a~1~0");
    EXPECT_EQ(r->duplicadas[0].chave, "x");
    EXPECT_EQ(r->duplicadas[1].objeto, "");
    EXPECT_EQ(r->posicoes.at("/a~1~0/y").linha, 2u);
    EXPECT_EQ(r->posicoes.at("/a~1~0/y").coluna, 18u);
}

TEST(Json, Escrita) {
    Json v = Json::object();
    v["nome"] = "São \"P\"\n\x01";
    v["lat"] = -23.5329;
    v["um"] = 1.0;
    v["terco"] = 1.0 / 3.0;
    v["vazia"] = Json::array();
    v["obj"] = Json::object();
    v["lista"] = Json::array({1, Json::object({{"a", nullptr}})});
    EXPECT_EQ(json_compacto(v),
              "{\"nome\":\"São \\\"P\\\"\\n\\u0001\",\"lat\":-23.5329,\"um\":1.0,\"terco\":0.3333333333333333,"
              "\"vazia\":[],\"obj\":{},\"lista\":[1,{\"a\":null}]}");
    EXPECT_EQ(json_bonito(Json::object({{"a", Json::array({1, 2})}, {"b", Json::array()}})),
              "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": []\n}");
    // Shortest text that reads back to the same double.
    auto r = ler_json(json_compacto(v));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ((*r)["terco"].get<double>(), 1.0 / 3.0);
}
