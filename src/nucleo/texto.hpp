#pragma once
// Text on bytes by ASCII rules, the same under any locale: blanks trimmed,
// letters and digits told apart, letters lowered and compared without case,
// hexadecimal digits read. Bytes outside ASCII (UTF-8 sequences) pass
// untouched.
#include <cstddef>
#include <string>
#include <string_view>

namespace trelvo::nucleo {

// The six ASCII blanks: space, tab, line feed, carriage return, form feed,
// vertical tab.
inline constexpr std::string_view kBrancosAscii = " \t\n\r\f\v";

inline bool branco_ascii(char c) { return kBrancosAscii.find(c) != std::string_view::npos; }

// Without the leading bytes found in `brancos`.
inline std::string_view aparar_inicio(std::string_view s, std::string_view brancos = kBrancosAscii) {
    const auto i = s.find_first_not_of(brancos);
    return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

// Without the trailing bytes found in `brancos`.
inline std::string_view aparar_fim(std::string_view s, std::string_view brancos = kBrancosAscii) {
    const auto i = s.find_last_not_of(brancos);
    return i == std::string_view::npos ? std::string_view() : s.substr(0, i + 1);
}

// Without the leading and trailing bytes found in `brancos`.
inline std::string_view aparar(std::string_view s, std::string_view brancos = kBrancosAscii) {
    return aparar_fim(aparar_inicio(s, brancos), brancos);
}

// A-Z and a-z; 0-9; either. No other byte, whatever the locale says.
inline bool letra_ascii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool digito_ascii(char c) { return c >= '0' && c <= '9'; }
inline bool alfanumerico_ascii(char c) { return letra_ascii(c) || digito_ascii(c); }

// An address's scheme: an ASCII letter, then ASCII letters, digits, "+", "-"
// or ".".
inline bool esquema_de_url(std::string_view s) {
    if (s.empty() || !letra_ascii(s[0])) return false;
    for (const char c : s.substr(1))
        if (!(alfanumerico_ascii(c) || c == '+' || c == '-' || c == '.')) return false;
    return true;
}

inline char minuscula_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A-Z lowered; every other byte kept.
inline std::string minusculas_ascii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = minuscula_ascii(c);
    return r;
}

// Same length and equal once A-Z are lowered on both sides.
inline bool iguais_sem_caixa_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (minuscula_ascii(a[i]) != minuscula_ascii(b[i])) return false;
    return true;
}

inline bool comeca_com_sem_caixa_ascii(std::string_view texto, std::string_view inicio) {
    return texto.size() >= inicio.size() && iguais_sem_caixa_ascii(texto.substr(0, inicio.size()), inicio);
}

inline bool termina_com_sem_caixa_ascii(std::string_view texto, std::string_view fim) {
    return texto.size() >= fim.size() && iguais_sem_caixa_ascii(texto.substr(texto.size() - fim.size()), fim);
}

// The text as markup text (HTML, XML, a notification body): & < > always,
// and the two quotes where it goes inside an attribute's value.
inline std::string escapar_marcacao(std::string_view s, bool aspas = false) {
    std::string r;
    r.reserve(s.size());
    for (const char c : s) {
        switch (c) {
            case '&':
                r += "&amp;";
                break;
            case '<':
                r += "&lt;";
                break;
            case '>':
                r += "&gt;";
                break;
            case '"':
                r += aspas ? "&quot;" : "\"";
                break;
            case '\'':
                r += aspas ? "&#39;" : "'";
                break;
            default:
                r += c;
        }
    }
    return r;
}

// The value of one hexadecimal digit (0-9, a-f, A-F); -1 for any other byte.
inline int valor_hexadecimal(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace trelvo::nucleo
