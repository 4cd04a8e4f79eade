#pragma once
// Standard base64 back to bytes, for tests that look inside a data: address.
// Reading stops at the first byte outside the alphabet (the '=' padding).
#include <cstdint>
#include <string_view>
#include <vector>

namespace teste {

inline std::vector<std::uint8_t> de_base64(std::string_view s) {
    const auto valor = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    unsigned acumulado = 0;
    int bits = 0;
    for (const char c : s) {
        const int v = valor(c);
        if (v < 0) break;
        acumulado = (acumulado << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acumulado >> bits));
        }
    }
    return out;
}

}  // namespace teste
