#pragma once
// Text on bytes by ASCII rules, the same under any locale: blanks trimmed,
// letters lowered. Bytes outside ASCII (UTF-8 sequences) pass untouched.
#include <string>
#include <string_view>

namespace trelvo::nucleo {

// The six ASCII blanks: space, tab, line feed, carriage return, form feed,
// vertical tab.
inline constexpr std::string_view kBrancosAscii = " \t\n\r\f\v";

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

inline char minuscula_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A-Z lowered; every other byte kept.
inline std::string minusculas_ascii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = minuscula_ascii(c);
    return r;
}

}  // namespace trelvo::nucleo
