// Where the program's tooltips go: on the monitor, beside the pointer, never
// over another of its windows on show.
#include <gtest/gtest.h>

#include <vector>

#include "casca/dicas.hpp"

namespace trelvo::casca {
namespace {

TEST(LugarDaDica, NaTelaENuncaSobreOutraJanela) {
    const RetanguloDaDica monitor{0, 0, 1920, 1080};
    const RetanguloDaDica peek{300, 48, 400, 200};   // under a bar at the top
    const RetanguloDaDica menu{400, 800, 280, 232};  // above a bar at the bottom
    const RetanguloDaDica barra_base{0, 1032, 1920, 48};
    struct Caso {
        const char* nome;
        int px, py;
        RetanguloDaDica proposta;
        std::vector<RetanguloDaDica> outras;
        std::optional<RetanguloDaDica> lugar;
    };
    const Caso casos[] = {
        {"bar at the bottom: above the pointer, not below the screen",
         500,
         1050,
         {480, 1074, 120, 28},
         {},
         RetanguloDaDica{480, 1018, 120, 28}},
        {"bar at the top, nothing open: where the toolkit put it",
         500,
         20,
         {480, 44, 120, 28},
         {},
         RetanguloDaDica{480, 44, 120, 28}},
        {"bar at the top over its open peek: not shown", 500, 20, {480, 44, 120, 28}, {peek}, std::nullopt},
        {"bar at the bottom under its open menu: not shown", 500, 1050, {480, 1074, 120, 28}, {menu}, std::nullopt},
        {"at the right edge: slid back onto the monitor",
         1910,
         1050,
         {1890, 1074, 120, 28},
         {},
         RetanguloDaDica{1800, 1018, 120, 28}},
        {"a panel's own tooltip beside another window stays",
         500,
         900,
         {480, 924, 120, 28},
         {barra_base},
         RetanguloDaDica{480, 924, 120, 28}},
        {"a panel's tooltip that would fall on the bar goes above",
         500,
         1020,
         {480, 1044, 120, 28},
         {barra_base},
         RetanguloDaDica{480, 988, 120, 28}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = lugar_da_dica(monitor, c.px, c.py, c.proposta, c.outras);
        ASSERT_EQ(r.has_value(), c.lugar.has_value());
        if (r) {
            EXPECT_EQ(*r, *c.lugar);
        }
    }
}

}  // namespace
}  // namespace trelvo::casca
