#include "nucleo/datas.hpp"
#include "nucleo/relogio.hpp"

#include <gtest/gtest.h>

namespace trelvo::nucleo {
namespace {

TEST(DiasDaData, Tabela) {
    struct Caso {
        std::int64_t a, m, d, esperado;
    } casos[] = {
        {1970, 1, 1, 0},     {1969, 12, 31, -1},   {2000, 3, 1, 11017},   {2000, 2, 29, 11016},
        {2025, 6, 1, 20240}, {1900, 3, 1, -25508}, {1600, 1, 1, -135140}, {-1, 12, 31, -719529},
        {2025, 3, 0, 20147}, {2025, 2, 30, 20149}, {2024, 13, 1, 20089},
    };
    for (const auto& c : casos) EXPECT_EQ(dias_da_data(c.a, c.m, c.d), c.esperado) << c.a << "-" << c.m << "-" << c.d;
}

TEST(UnixMilissegundos, TruncadosENuncaNegativos) {
    using namespace std::chrono;
    EXPECT_EQ(unix_milissegundos(system_clock::time_point(microseconds(1700000000123999))), 1700000000123);
    EXPECT_EQ(unix_milissegundos(system_clock::time_point(seconds(-5))), 0);
    EXPECT_EQ(unix_milissegundos(system_clock::time_point{}), 0);
}

}  // namespace
}  // namespace trelvo::nucleo
