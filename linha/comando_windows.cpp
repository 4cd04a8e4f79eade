#include "comando_windows.hpp"

namespace trelvo::linha {

std::string citar_argumento_windows(std::string_view a) {
    const bool citar = a.empty() || a.find_first_of(" \t\n\v\"") != std::string_view::npos;
    if (!citar) return std::string(a);
    std::string r = "\"";
    std::size_t barras = 0;
    for (char c : a) {
        if (c == '\\') {
            ++barras;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are escapes: double them, then escape the quote.
            r.append(barras * 2 + 1, '\\');
            r += '"';
        } else {
            r.append(barras, '\\');
            r += c;
        }
        barras = 0;
    }
    // Trailing backslashes stand before the closing quote.
    r.append(barras * 2, '\\');
    r += '"';
    return r;
}

std::optional<std::string> linha_de_comando_windows(std::string_view programa,
                                                    const std::vector<std::string>& argumentos, Citacao citacao) {
    if (programa.find('"') != std::string_view::npos) return std::nullopt;
    std::string r = "\"";
    r += programa;
    r += '"';
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        r += ' ';
        if (citacao == Citacao::Cmd && i + 1 == argumentos.size()) r += '"' + argumentos[i] + '"';
        else r += citar_argumento_windows(argumentos[i]);
    }
    return r;
}

std::vector<std::string> separar_linha_de_comando_windows(std::string_view s) {
    std::vector<std::string> r;
    std::size_t i = 0;
    // The program: up to the closing quote, or up to the first blank; no escapes.
    std::string programa;
    if (i < s.size() && s[i] == '"') {
        ++i;
        while (i < s.size() && s[i] != '"') programa += s[i++];
        if (i < s.size()) ++i;
    } else {
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') programa += s[i++];
    }
    r.push_back(std::move(programa));

    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        std::string arg;
        bool entre_aspas = false;
        while (i < s.size()) {
            char c = s[i];
            if (!entre_aspas && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                std::size_t barras = 0;
                while (i < s.size() && s[i] == '\\') ++barras, ++i;
                if (i < s.size() && s[i] == '"') {
                    arg.append(barras / 2, '\\');
                    if (barras % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(barras, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (entre_aspas && i + 1 < s.size() && s[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                entre_aspas = !entre_aspas;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        r.push_back(std::move(arg));
    }
    return r;
}

}  // namespace trelvo::linha
