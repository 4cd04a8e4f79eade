#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "casca/monitores.hpp"

namespace trelvo::casca {
namespace {

TEST(MonitorDaJanela, OQueMaisCobreSenaoOQueTemOuEstaMaisPertoDoCentro) {
    const std::vector<RetanguloNaTela> lado_a_lado{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    // A 1280 × 1024 monitor under the left part of a 1920 × 1080 one.
    const std::vector<RetanguloNaTela> empilhados{{0, 0, 1920, 1080}, {0, 1080, 1280, 1024}};
    struct Caso {
        const char* nome;
        const std::vector<RetanguloNaTela>& monitores;
        RetanguloNaTela janela;
        std::optional<std::size_t> esperado;
    };
    const Caso casos[] = {
        {"wholly on the left one", lado_a_lado, {200, 200, 400, 200}, 0},
        {"wholly on the right one", lado_a_lado, {2300, 300, 400, 200}, 1},
        {"across the edge, mostly on the right one", lado_a_lado, {1800, 100, 400, 200}, 1},
        {"across the edge, mostly on the left one", lado_a_lado, {1700, 100, 400, 200}, 0},
        {"half on each: the first", lado_a_lado, {1720, 100, 400, 200}, 0},
        {"parked far off screen: the nearest to its centre", lado_a_lado, {-32000, -32000, 320, 160}, 0},
        {"right of both", lado_a_lado, {5000, 100, 400, 200}, 1},
        {"below the right one", lado_a_lado, {2500, 2000, 400, 200}, 1},
        {"without a size, by the point it is at", lado_a_lado, {2500, 500, 0, 0}, 1},
        {"in the corner beside the smaller one: the nearer edge", empilhados, {1500, 1200, 100, 100}, 0},
        {"mostly on the lower one", empilhados, {100, 1000, 400, 300}, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(monitor_da_janela(c.monitores, c.janela), c.esperado);
    }
    EXPECT_EQ(monitor_da_janela({}, {0, 0, 100, 100}), std::nullopt) << "no monitor";
}

}  // namespace
}  // namespace trelvo::casca
