#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "janelas/miniaturas.hpp"

namespace trelvo::janelas {
namespace {

using plataforma::RetanguloMiniatura;
using plataforma::TamanhoDaFonte;

TEST(EncaixarMiniatura, Tabela) {
    struct Caso {
        const char* nome;
        nucleo::LugarMiniatura lugar;
        std::optional<TamanhoDaFonte> fonte;
        RetanguloMiniatura esperado;
    };
    const Caso casos[] = {
        {"1920×1080 numa caixa 208×156", {1, 10, 10, 208, 156}, TamanhoDaFonte{1920, 1080}, {10, 29, 218, 146}},
        {"menor que a caixa: tamanho próprio, centrada",
         {1, 0, 0, 200, 100},
         TamanhoDaFonte{50, 30},
         {75, 35, 125, 65}},
        {"alta e estreita", {1, 0, 0, 100, 100}, TamanhoDaFonte{300, 600}, {25, 0, 75, 100}},
        {"metade arredondada para longe do zero", {1, 0, 0, 101, 100}, TamanhoDaFonte{202, 101}, {0, 24, 101, 75}},
        {"sobra ímpar truncada", {1, 0, 0, 11, 11}, TamanhoDaFonte{10, 10}, {0, 0, 10, 10}},
        {"tamanho desconhecido: preenche a caixa", {1, 5, 6, 80, 60}, std::nullopt, {5, 6, 85, 66}},
        {"tamanho não positivo: preenche a caixa", {1, 5, 6, 80, 60}, TamanhoDaFonte{0, 500}, {5, 6, 85, 66}},
        {"caixa em coordenadas negativas", {1, -50, -20, 40, 40}, TamanhoDaFonte{80, 40}, {-50, -10, -10, 10}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = encaixar_miniatura(c.lugar, c.fonte);
        EXPECT_EQ(r, c.esperado) << r.esquerda << "," << r.topo << "-" << r.direita << "," << r.base;
    }
}

class MiniaturasFalsas final : public plataforma::MiniaturasDoSistema {
public:
    std::map<nucleo::IdJanela, TamanhoDaFonte> janelas;  // the ones that can be shown
    std::map<Registro, nucleo::IdJanela> vivas;
    std::map<Registro, RetanguloMiniatura> onde;
    std::set<std::uint64_t> destinos;
    Registro proximo = 1;

    std::optional<Registro> registrar(std::uint64_t destino, nucleo::IdJanela fonte) override {
        if (!janelas.count(fonte)) return std::nullopt;
        destinos.insert(destino);
        vivas[proximo] = fonte;
        return proximo++;
    }
    std::optional<TamanhoDaFonte> tamanho_da_fonte(Registro r) override { return janelas.at(vivas.at(r)); }
    bool mostrar(Registro r, const RetanguloMiniatura& o) override {
        onde[r] = o;
        return true;
    }
    void descartar(Registro r) override {
        vivas.erase(r);
        onde.erase(r);
    }
    std::function<void(Registro)> aviso;
    void ao_mudar_de_tamanho(std::function<void(Registro)> f) override { aviso = std::move(f); }
    void encerrar() override {}
};

TEST(MiniaturasDoPainel, CadaChamadaSubstituiAsAnterioresEPulaCaixasVazias) {
    auto dono = std::make_shared<MiniaturasFalsas>();
    auto& sistema = *dono;
    sistema.janelas = {{1, {1920, 1080}}, {2, {100, 50}}, {3, {640, 480}}};
    MiniaturasDoPainel m(dono);
    const auto listada = [](nucleo::IdJanela j) { return j != 3; };

    m.mostrar(
        77, {{1, 10, 10, 208, 156}, {2, 0, 0, 0, 100}, {3, 0, 0, 100, 100}, {9, 0, 0, 100, 100}, {2, 300, 0, 208, 156}},
        listada);
    ASSERT_EQ(m.registradas(), 2u) << "width 0, an unlisted and a closed window leave their boxes empty";
    EXPECT_EQ(sistema.destinos, (std::set<std::uint64_t>{77}));
    std::vector<RetanguloMiniatura> rets;
    for (const auto& [r, o] : sistema.onde) rets.push_back(o);
    EXPECT_EQ(rets, (std::vector<RetanguloMiniatura>{{10, 29, 218, 146}, {354, 53, 454, 103}}));

    m.mostrar(77, {{2, 0, 0, 50, 50}}, listada);
    ASSERT_EQ(sistema.vivas.size(), 1u) << "only the second call's thumbnails";
    EXPECT_EQ(sistema.vivas.begin()->second, 2);
    m.descartar();
    EXPECT_TRUE(sistema.vivas.empty());
    EXPECT_EQ(m.registradas(), 0u);
}

TEST(MiniaturasDoPainel, UmaFonteQueMudaDeTamanhoEEncaixadaDeNovoNaSuaCaixa) {
    auto dono = std::make_shared<MiniaturasFalsas>();
    auto& sistema = *dono;
    sistema.janelas = {{1, {1920, 1080}}, {2, {100, 50}}};
    {
        MiniaturasDoPainel m(dono);
        ASSERT_TRUE(sistema.aviso);
        m.mostrar(77, {{1, 10, 10, 208, 156}, {2, 300, 0, 208, 156}}, [](nucleo::IdJanela) { return true; });
        const auto primeira = sistema.vivas.begin()->first;
        EXPECT_EQ(sistema.onde.at(primeira), (RetanguloMiniatura{10, 29, 218, 146}));

        sistema.janelas[1] = {500, 1000};  // now tall
        sistema.aviso(primeira);
        EXPECT_EQ(sistema.onde.at(primeira), (RetanguloMiniatura{75, 10, 153, 166}));
        EXPECT_EQ(sistema.onde.at(primeira + 1), (RetanguloMiniatura{354, 53, 454, 103})) << "the other untouched";

        m.descartar();
        sistema.aviso(primeira);
        EXPECT_TRUE(sistema.onde.empty()) << "a released thumbnail is not placed again";
    }
    EXPECT_FALSE(sistema.aviso) << "the panel's previews stop listening when they go";
}

// The panel service that holds the previews may outlive the run of the program that made the
// facility (a second run in the process replaces it): the previews keep it until they go.
TEST(MiniaturasDoPainel, OSistemaViveAteAsMiniaturasIrem) {
    auto dono = std::make_shared<MiniaturasFalsas>();
    const std::weak_ptr<MiniaturasFalsas> sistema = dono;
    auto m = std::make_unique<MiniaturasDoPainel>(std::move(dono));
    EXPECT_FALSE(sistema.expired());
    m.reset();
    EXPECT_TRUE(sistema.expired());
}

}  // namespace
}  // namespace trelvo::janelas
