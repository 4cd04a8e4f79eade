#include "janelas/texto.hpp"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "nucleo/utf8.hpp"

namespace trelvo::janelas {

namespace {

std::uint32_t decodificar(std::string_view s, std::size_t i, std::size_t n) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (n == 1) return b(0);
    std::uint32_t cp = b(0) & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3F);
    return cp;
}

void codificar(std::string& out, std::uint32_t cp) {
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

// The C library's Unicode tables, whatever the process's own locale is.
locale_t locale_unicode() {
    static const locale_t l = [] {
        locale_t x = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return x ? x : ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
    }();
    return l;
}

char minuscula_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string cortar_em_utf16(std::string_view s, std::size_t unidades) {
    std::size_t usadas = 0, i = 0;
    while (i < s.size()) {
        std::size_t n = nucleo::sequencia_utf8(s, i);
        if (n == 0) n = 1;
        const std::size_t custo = n == 4 ? 2 : 1;
        if (usadas + custo > unidades) break;
        usadas += custo;
        i += n;
    }
    return std::string(s.substr(0, i));
}

std::string minusculas_unicode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const locale_t l = locale_unicode();
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = nucleo::sequencia_utf8(s, i);
        if (n == 0) {
            out += s[i++];
            continue;
        }
        if (n == 1) {
            out += minuscula_ascii(s[i++]);
            continue;
        }
        std::uint32_t cp = decodificar(s, i, n);
        if (l) {
            const auto m = static_cast<std::uint32_t>(::towlower_l(static_cast<wint_t>(cp), l));
            if (m != 0 && m <= 0x10FFFF && !(m >= 0xD800 && m <= 0xDFFF)) cp = m;
        }
        codificar(out, cp);
        i += n;
    }
    return out;
}

bool iguais_sem_caixa_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (minuscula_ascii(a[i]) != minuscula_ascii(b[i])) return false;
    return true;
}

bool termina_com_sem_caixa_ascii(std::string_view texto, std::string_view fim) {
    return texto.size() >= fim.size() && iguais_sem_caixa_ascii(texto.substr(texto.size() - fim.size()), fim);
}

}  // namespace trelvo::janelas
