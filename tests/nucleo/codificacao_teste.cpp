// Bytes written as base64, hexadecimal and percent-encoded text.
#include "nucleo/codificacao.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvo::nucleo {
namespace {

TEST(Codificacao, Base64ComPreenchimento) {
    // Bytes whose 6-bit groups run 0..63 in order: every letter of the alphabet in its place.
    const std::string alfabeto(
        "\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f\x41\x14\x93\x51\x55\x97\x61\x96\x9b\x71\xd7\x9f"
        "\x82\x18\xa3\x92\x59\xa7\xa2\x9a\xab\xb2\xdb\xaf\xc3\x1c\xb3\xd3\x5d\xb7\xe3\x9e\xbb\xf3\xdf\xbf",
        48);
    const std::pair<std::string, std::string> casos[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // High bytes and NUL: no sign extension, no early end.
        {std::string("\xff\xfe\x00", 3), "//4A"},
        {std::string("\x00\xff\x80\x01", 4), "AP+AAQ=="},
        {std::string("\xff", 1), "/w=="},
        {std::string("\xff\xff", 2), "//8="},
        {alfabeto, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"},
    };
    for (const auto& [bytes, texto] : casos) {
        EXPECT_EQ(base64(bytes), texto);
        // The same bytes held as a byte vector (the bridge's binary replies).
        const std::vector<std::uint8_t> v(bytes.begin(), bytes.end());
        EXPECT_EQ(base64(v), texto);
    }
}

TEST(Codificacao, HexadecimalMinusculoDoisDigitosPorByte) {
    const std::pair<std::vector<std::uint8_t>, std::string> casos[] = {
        {{}, ""},
        {{0x00}, "00"},
        {{0x0f, 0xa0}, "0fa0"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xff}, "0123456789abcdefff"},
    };
    for (const auto& [bytes, texto] : casos) EXPECT_EQ(hexadecimal(bytes), texto);
    const std::array<unsigned char, 2> arr{0xde, 0xad};
    EXPECT_EQ(hexadecimal(arr), "dead");
}

TEST(Codificacao, PercentualSoPoupaOsNaoReservados) {
    const std::pair<std::string, std::string> casos[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b/ç~-._Z9", "a%20b%2F%C3%A7~-._Z9"},
        {"Ajuda com o Velunor", "Ajuda%20com%20o%20Velunor"},
        {"Olá!\r\n\r\n[", "Ol%C3%A1%21%0D%0A%0D%0A%5B"},
        {"a-b.c_d~e&f=g?h#i%j+k/l@m", "a-b.c_d~e%26f%3Dg%3Fh%23i%25j%2Bk%2Fl%40m"},
        // NUL, DEL and a byte that is not UTF-8: upper-case digits, never a sign.
        {std::string("\x00\x7f\xff", 3), "%00%7F%FF"},
        // Neighbours of the unreserved ranges.
        {"@[`{/:", "%40%5B%60%7B%2F%3A"},
    };
    for (const auto& [texto, codificado] : casos) EXPECT_EQ(codificar_percentual(texto), codificado) << texto;

    std::string r = "x";
    anexar_percentual(r, 0x0a);
    EXPECT_EQ(r, "x%0A");
}

// Decoding: every escape back to its byte, a malformed '%' kept (lenient) or
// refused (strict), '+' a space only where asked.
TEST(Codificacao, PercentualDecodificado) {
    struct Caso {
        std::string texto;
        std::string leniente;
        std::optional<std::string> estrito;
    };
    const Caso casos[] = {
        {"", "", ""},
        {"a%20b%2Fc%C3%A7", "a b/cç", "a b/cç"},
        {"%41%4a%4A", "AJJ", "AJJ"},
        {"100%", "100%", std::nullopt},
        {"%4", "%4", std::nullopt},
        {"%zz%41", "%zzA", std::nullopt},
        {"x%", "x%", std::nullopt},
        {"%%41", "%A", std::nullopt},
        {"a%00b", std::string("a\0b", 3), std::nullopt},
        {"a+b", "a+b", "a+b"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(decodificar_percentual(c.texto), c.leniente) << c.texto;
        EXPECT_EQ(decodificar_percentual_estrito(c.texto), c.estrito) << c.texto;
    }
    EXPECT_EQ(decodificar_percentual("a+b%2B", true), "a b+");
    // Round trip through the encoder, every byte value.
    std::string todos;
    for (int b = 1; b < 256; ++b) todos += static_cast<char>(b);
    EXPECT_EQ(decodificar_percentual(codificar_percentual(todos)), todos);
    EXPECT_EQ(decodificar_percentual_estrito(codificar_percentual(todos)), todos);
}

}  // namespace
}  // namespace trelvo::nucleo
