#include "janelas/texto.hpp"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::janelas {

namespace {

// The C library's Unicode tables, whatever the process's own locale is.
locale_t locale_unicode() {
    static const locale_t l = [] {
        locale_t x = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return x ? x : ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
    }();
    return l;
}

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
            out += nucleo::minuscula_ascii(s[i++]);
            continue;
        }
        std::uint32_t cp = nucleo::ponto_de_codigo(s, i, n);
        if (l) {
            const auto m = static_cast<std::uint32_t>(::towlower_l(static_cast<wint_t>(cp), l));
            if (m != 0 && m <= 0x10FFFF && !(m >= 0xD800 && m <= 0xDFFF)) cp = m;
        }
        nucleo::anexar_utf8(out, cp);
        i += n;
    }
    return out;
}

std::string_view extensao(std::string_view nome) {
    const auto ponto = nome.find_last_of('.');
    if (ponto == std::string_view::npos || ponto == 0) return {};
    return nome.substr(ponto + 1);
}

std::string_view tronco(std::string_view nome) {
    const auto ponto = nome.find_last_of('.');
    if (ponto == std::string_view::npos || ponto == 0) return nome;
    return nome.substr(0, ponto);
}

}  // namespace trelvo::janelas
