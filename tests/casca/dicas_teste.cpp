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

// Under Wayland a tooltip is where its own window asked to be plus its place
// from that window's corner; a peek or panel of ours over any of it takes it away.
TEST(DicaSobOutra, SoQuandoOutraJanelaCobreOLugar) {
    const RetanguloDaDica barra_base{0, 1032, 1920, 48};
    const RetanguloDaDica dica_acima{480, -32, 120, 28};  // above the bar: 1000..1028 on screen
    struct Caso {
        const char* nome;
        RetanguloDaDica dona, dica_na_dona;
        std::vector<RetanguloDaDica> outras;
        bool sob;
    };
    const Caso casos[] = {
        {"nothing else open", barra_base, dica_acima, {}, false},
        {"the piece's peek rises over the tooltip", barra_base, dica_acima, {{400, 800, 300, 224}}, true},
        {"a panel opened over the tooltip's corner", barra_base, dica_acima, {{590, 700, 400, 301}}, true},
        {"a panel that ends right where the tooltip starts", barra_base, dica_acima, {{590, 700, 400, 300}}, false},
        {"a peek beside it", barra_base, dica_acima, {{700, 800, 300, 224}}, false},
        {"a spare panel parked off the screens", barra_base, dica_acima, {{-32000, -32000, 400, 300}}, false},
        {"counted from a bar at the top, not from the screen's corner",
         {0, 0, 1920, 48},
         {480, 52, 120, 28},
         {{400, 10, 300, 30}},
         false},
        {"a bar at the top whose peek hangs below it",
         {0, 0, 1920, 48},
         {480, 52, 120, 28},
         {{400, 48, 300, 200}},
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(dica_sob_outra(c.dona, c.dica_na_dona, c.outras), c.sob);
    }
}

}  // namespace
}  // namespace trelvo::casca
