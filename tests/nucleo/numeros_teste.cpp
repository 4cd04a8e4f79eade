#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "nucleo/numeros.hpp"

namespace trelvo::nucleo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(LerDecimal, TextosAceitos) {
    struct Caso {
        const char* texto;
        double esperado;
    } casos[] = {
        {"42", 42},
        {"+42", 42},
        {"-42.5", -42.5},
        {"42.", 42},
        {".5", 0.5},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"2.5e-1", 0.25},
        {"0012", 12},
        {"inf", kInf},
        {"+Infinity", kInf},
        {"-INF", -kInf},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0},
        {"0.000e999999999999", 0},
        {"123456789012345678901234567890e-30", 123456789012345678901234567890e-30},
    };
    for (const auto& c : casos) {
        auto v = ler_decimal(c.texto);
        ASSERT_TRUE(v.has_value()) << c.texto;
        EXPECT_EQ(*v, c.esperado) << c.texto;
    }
    for (const char* t : {"nan", "NaN", "-nan", "+NAN"}) {
        auto v = ler_decimal(t);
        ASSERT_TRUE(v.has_value()) << t;
        EXPECT_TRUE(std::isnan(*v)) << t;
    }
}

TEST(LerDecimal, TextosRecusados) {
    for (const char* t : {"", "+", "-", ".", "abc", " 1", "1 ", "1,5", "0x10", "1e", "1e+", "e5", "nan(1)", "infinit",
                          "++1", "1..2", "1.2.3", "١"}) {
        EXPECT_FALSE(ler_decimal(t).has_value()) << t;
    }
}

TEST(LerInteiroComSinal, TextoInteiroComUmSinalNoMaximo) {
    const struct {
        const char* texto;
        std::optional<std::int64_t> esperado;
    } casos[] = {
        {"0", 0},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"9223372036854775807", kMax},
        {"-9223372036854775808", kMin},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"--3", std::nullopt},
        {"-+3", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"0x1", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(ler_inteiro_com_sinal(c.texto), c.esperado) << '"' << c.texto << '"';
}

TEST(InteiroSaturado, TruncaESatura) {
    struct Caso {
        double v;
        std::int64_t esperado;
    } casos[] = {
        {12.9, 12},
        {-12.9, -12},
        {0.0, 0},
        {1e300, kMax},
        {-1e300, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {9223372036854775808.0, kMax},
        {-9223372036854775808.0, kMin},
        {9223372036854774784.0, 9223372036854774784LL},
    };
    for (const auto& c : casos) EXPECT_EQ(inteiro_saturado(c.v), c.esperado) << c.v;
}

}  // namespace
}  // namespace trelvo::nucleo
