#include <gtest/gtest.h>

#include <string>

#include "nucleo/utf8.hpp"

namespace trelvo::nucleo {
namespace {

const std::string kSub = "\xEF\xBF\xBD";

TEST(Utf8ComSubstituicao, CadaByteInvalidoViraUmaSubstituicao) {
    struct Caso {
        std::string entrada;
        std::string esperado;
    } casos[] = {
        {"São Paulo · 24°", "São Paulo · 24°"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // outside the basic plane
        {"a\xFFz", "a" + kSub + "z"},                     // a byte that starts nothing
        {"\xC0\xAF", kSub + kSub},                        // overlong '/'
        {"\xED\xA0\x80", kSub + kSub + kSub},             // a lone surrogate
        {"\xF4\x90\x80\x80", kSub + kSub + kSub + kSub},  // past U+10FFFF
        {"fim\xE2\x82", "fim" + kSub + kSub},             // cut in the middle
        {"\xE2\x82"
         "a",
         kSub + kSub + "a"},                               // a continuation missing
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is valid UTF-8
    };
    for (const auto& c : casos) {
        const std::string r = utf8_com_substituicao(c.entrada);
        EXPECT_EQ(r, c.esperado) << c.entrada;
        EXPECT_TRUE(utf8_valido(r)) << c.entrada;
    }
}

TEST(Utf8ComSubstituicao, SemNulParaTextosC) {
    EXPECT_EQ(utf8_com_substituicao(std::string("a\0b\xFF", 4), true), "a" + kSub + "b" + kSub);
}

}  // namespace
}  // namespace trelvo::nucleo
