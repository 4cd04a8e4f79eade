#include "nucleo/registro.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "ferramentas/numeros_em_portugues.hpp"

namespace exemplo {

enum class Cor : unsigned char { Azul, Verde };
constexpr std::array<std::string_view, 2> textos_do_enum(std::type_identity<Cor>) { return {"azul", "verde"}; }

struct Ponto {
    int x = 0;
};
constexpr auto campos_de(std::type_identity<Ponto>) {
    return trelvo::nucleo::registro<Ponto>("Ponto", trelvo::nucleo::campo("x", &Ponto::x));
}

// One field of every kind the tables write.
struct Tudo {
    bool b = true;
    std::uint64_t u = 18446744073709551615u;
    float f = 12.3f;
    double d = std::numeric_limits<double>::infinity();
    std::string s = "á";
    std::optional<int> semValor;
    std::optional<double> comValor = 2.5;
    std::vector<float> serie{0.1f, std::numeric_limits<float>::quiet_NaN()};
    Cor cor = Cor::Verde;
    Cor foraDaLista = static_cast<Cor>(7);
    Ponto ponto{3};
    std::vector<Ponto> pontos{{1}, {2}};
    std::optional<Ponto> talvez;
    trelvo::nucleo::Json livre = trelvo::nucleo::Json::array({1});
    std::vector<std::pair<std::string, double>> pares{{"seg", 1.5}, {"ter", std::numeric_limits<double>::quiet_NaN()}};
    std::pair<Ponto, std::optional<Cor>> par{{4}, std::nullopt};
};
constexpr auto campos_de(std::type_identity<Tudo>) {
    using trelvo::nucleo::campo;
    return trelvo::nucleo::registro<Tudo>(
        "Tudo", campo("b", &Tudo::b), campo("u", &Tudo::u), campo("f", &Tudo::f), campo("d", &Tudo::d),
        campo("s", &Tudo::s, "A text."), campo("semValor", &Tudo::semValor), campo("comValor", &Tudo::comValor),
        campo("serie", &Tudo::serie), campo("cor", &Tudo::cor), campo("foraDaLista", &Tudo::foraDaLista),
        campo("ponto", &Tudo::ponto), campo("pontos", &Tudo::pontos), campo("talvez", &Tudo::talvez),
        campo("livre", &Tudo::livre), campo("pares", &Tudo::pares), campo("par", &Tudo::par),
        campo("calculado", [](const Tudo& t) { return static_cast<int>(t.pontos.size()); }),
        campo("seHouver", [](const Tudo& t) { return trelvo::nucleo::SeHouver<Ponto>{t.ponto}; }),
        campo("ausente", [](const Tudo& t) { return trelvo::nucleo::SeHouver<Ponto>{t.talvez}; }));
}

}  // namespace exemplo

namespace {

using namespace trelvo::nucleo;

TEST(Registro, EscreveCadaCampoNaOrdemDaTabela) {
    Json j;
    escrever_registro(j, exemplo::Tudo{});
    EXPECT_EQ(json_compacto(j),
              R"({"b":true,"u":18446744073709551615,"f":12.3,"d":null,"s":"á","semValor":null,"comValor":2.5,)"
              R"("serie":[0.1,null],"cor":"verde","foraDaLista":null,"ponto":{"x":3},"pontos":[{"x":1},{"x":2}],)"
              R"("talvez":null,"livre":[1],"pares":[["seg",1.5],["ter",null]],"par":[{"x":4},null],"calculado":2,)"
              R"("seHouver":{"x":3}})");
}

TEST(Registro, AFormaDaPaginaVemDosMesmosCampos) {
    const auto f = forma_do_registro<exemplo::Tudo>();
    EXPECT_EQ(f.nome, "Tudo");
    const std::vector<std::pair<std::string, std::string>> esperados = {
        {"b", "boolean"},
        {"u", "number"},
        {"f", "number | null"},
        {"d", "number | null"},
        {"s", "string"},
        {"semValor", "number | null"},
        {"comValor", "number | null"},
        {"serie", "(number | null)[]"},
        {"cor", "'azul' | 'verde'"},
        {"foraDaLista", "'azul' | 'verde'"},
        {"ponto", "Registro<'Ponto'>"},
        {"pontos", "Registro<'Ponto'>[]"},
        {"talvez", "Registro<'Ponto'> | null"},
        {"livre", "unknown"},
        {"pares", "[string, number | null][]"},
        {"par", "[Registro<'Ponto'>, 'azul' | 'verde' | null]"},
        {"calculado", "number"},
        {"seHouver", "Registro<'Ponto'>"},
        {"ausente", "Registro<'Ponto'>"},
    };
    ASSERT_EQ(f.campos.size(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(f.campos[i].chave, esperados[i].first);
        EXPECT_EQ(f.campos[i].tipo, esperados[i].second) << f.campos[i].chave;
        EXPECT_EQ(f.campos[i].pode_faltar, f.campos[i].chave == "seHouver" || f.campos[i].chave == "ausente")
            << f.campos[i].chave;
    }
    EXPECT_EQ(f.campos[4].nota, "A text.");
}

TEST(Registro, FloatsCurtosTambemNumDesktopEmPortugues) {
    trelvo::teste::NumerosEmPortugues pt;
    ASSERT_TRUE(pt.ativo()) << "pt_BR.UTF-8 is missing (scripts/instalar generates it)";
    EXPECT_EQ(json_float32(12.3f).dump(), "12.3");
    EXPECT_EQ(json_float32(100.0f / 3.0f).dump(), "33.333332");
    EXPECT_EQ(json_float32(std::numeric_limits<float>::infinity()).dump(), "null");
}

}  // namespace
