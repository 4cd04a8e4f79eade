#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trelvo::nucleo {

// Length of the valid UTF-8 sequence starting at s[i] (1 for ASCII), or 0 when
// the bytes there are not well-formed UTF-8 (overlong forms, surrogates and
// code points past U+10FFFF included). i must be inside s.
inline std::size_t sequencia_utf8(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return n;
}

// Appends the code point (at most U+10FFFF, no surrogate) in UTF-8.
inline void anexar_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// True when the whole text is well-formed UTF-8.
inline bool utf8_valido(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequencia_utf8(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// The text with each byte that doesn't start a well-formed sequence replaced by U+FFFD
// (and each NUL too, when `sem_nul`: for C strings).
inline std::string utf8_com_substituicao(std::string_view s, bool sem_nul = false) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sem_nul && s[i] == '\0' ? 0 : sequencia_utf8(s, i);
        if (n == 0) {
            r += "\xEF\xBF\xBD";
            ++i;
        } else {
            r.append(s.substr(i, n));
            i += n;
        }
    }
    return r;
}

// The Unicode White_Space property.
inline bool espaco_unicode(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point of the n-byte sequence at s[i], which sequencia_utf8 found valid.
inline std::uint32_t ponto_de_codigo(std::string_view s, std::size_t i, std::size_t n) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (n == 1) return b(0);
    std::uint32_t cp = b(0) & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3F);
    return cp;
}

// The text without its leading and trailing Unicode white space; a malformed
// sequence counts as text.
inline std::string_view aparar_espacos_unicode(std::string_view s) {
    std::size_t inicio = 0;
    while (inicio < s.size()) {
        const std::size_t n = sequencia_utf8(s, inicio);
        if (n == 0 || !espaco_unicode(ponto_de_codigo(s, inicio, n))) break;
        inicio += n;
    }
    std::size_t fim = s.size();
    while (fim > inicio) {
        std::size_t i = fim - 1;
        while (i > inicio && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && fim - i < 4) --i;
        const std::size_t n = sequencia_utf8(s, i);
        if (n != fim - i || !espaco_unicode(ponto_de_codigo(s, i, n))) break;
        fim = i;
    }
    return s.substr(inicio, fim - inicio);
}

}  // namespace trelvo::nucleo
