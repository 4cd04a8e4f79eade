#include "plataforma/linux/idioma_linux.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace trelvo::plataforma {

namespace {

std::optional<std::string> variavel(const char* nome) {
    const char* v = std::getenv(nome);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// The first variable that is set and names a language.
std::optional<std::string> primeira_tag(std::initializer_list<const char*> nomes) {
    for (const char* nome : nomes) {
        auto v = variavel(nome);
        if (!v) continue;
        std::string_view s = *v;
        // LANGUAGE holds a colon-separated list of preferences.
        if (std::string_view(nome) == "LANGUAGE") s = s.substr(0, s.find(':'));
        if (auto t = tag_de_locale(s)) return t;
    }
    return std::nullopt;
}

// The variable that decides LC_TIME, as the C library reads it.
std::optional<std::string> locale_de_hora() {
    for (const char* nome : {"LC_ALL", "LC_TIME", "LANG"})
        if (auto v = variavel(nome)) return v;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> tag_de_locale(std::string_view locale) {
    const auto fim = locale.find_first_of(".@");
    if (fim != std::string_view::npos) locale = locale.substr(0, fim);
    if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
    std::string tag(locale);
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag;
}

std::string padrao_de_strftime(std::string_view f) {
    std::string out;
    std::string literal;
    auto fechar_literal = [&] {
        if (literal.empty()) return;
        out += '\'';
        out += literal;
        out += '\'';
        literal.clear();
    };
    auto campo = [&](std::string_view p) {
        fechar_literal();
        out += p;
    };
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%' || i + 1 == f.size()) {
            const char c = f[i];
            // Letters would read as pattern fields; everything else passes as is.
            if (c == '\'') continue;  // an apostrophe would open a quote; it says nothing about the hour
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                literal += c;
            } else {
                fechar_literal();
                out += c;
            }
            continue;
        }
        char c = f[++i];
        // Flags and widths of GNU strftime ("%-I", "%_H", "%0M", "%EH", "%OH").
        while ((c == '-' || c == '_' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O') && i + 1 < f.size())
            c = f[++i];
        switch (c) {
            case 'H':
                campo("HH");
                break;
            case 'k':
                campo("H");
                break;
            case 'I':
                campo("hh");
                break;
            case 'l':
                campo("h");
                break;
            case 'M':
                campo("mm");
                break;
            case 'S':
                campo("ss");
                break;
            case 'p':
            case 'P':
                campo("tt");
                break;
            case 'r':
                campo("hh:mm:ss tt");
                break;
            case 'R':
                campo("HH:mm");
                break;
            case 'T':
                campo("HH:mm:ss");
                break;
            case '%':
                fechar_literal();
                out += '%';
                break;
            default:
                break;  // zone and the like say nothing about the hour
        }
    }
    fechar_literal();
    return out;
}

std::optional<std::string> FonteIdiomaLinux::idioma_interface() {
    return primeira_tag({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
}

std::optional<std::string> FonteIdiomaLinux::nome_locale() { return primeira_tag({"LC_ALL", "LC_TIME", "LANG"}); }

std::optional<std::string> FonteIdiomaLinux::padrao_hora_curta() {
    if (leitor_) {
        if (auto r = leitor_(); r && r->hora24) return *r->hora24 ? "HH:mm" : "h:mm tt";
    }
    auto nome = locale_de_hora();
    if (!nome) return std::nullopt;
    locale_t loc = ::newlocale(LC_TIME_MASK, nome->c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return std::nullopt;
    std::string formato = ::nl_langinfo_l(T_FMT, loc);
    ::freelocale(loc);
    if (formato.empty()) return std::nullopt;
    return padrao_de_strftime(formato);
}

std::optional<std::uint32_t> FonteIdiomaLinux::segundos_no_relogio() {
    if (!leitor_) return std::nullopt;
    auto r = leitor_();
    if (!r || !r->segundos) return std::nullopt;
    return *r->segundos ? 1u : 0u;
}

}  // namespace trelvo::plataforma
