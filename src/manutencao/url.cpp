#include "manutencao/url.hpp"

#include <arpa/inet.h>

#include <array>
#include <vector>

#include "nucleo/codificacao.hpp"
#include "nucleo/texto.hpp"

namespace trelvo::manutencao {

namespace {

std::optional<std::uint16_t> porta_padrao(std::string_view esquema) {
    if (esquema == "http" || esquema == "ws") return 80;
    if (esquema == "https" || esquema == "wss") return 443;
    if (esquema == "ftp") return 21;
    return std::nullopt;
}

// One part of an IPv4 address: decimal, "0x" hexadecimal or "0" octal.
std::optional<std::uint64_t> parte_ipv4(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int base = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.size() >= 2 && s[0] == '0') {
        base = 8;
        s.remove_prefix(1);
    }
    std::uint64_t v = 0;
    for (char c : s) {
        const int d = nucleo::valor_hexadecimal(c);
        if (d < 0 || d >= base) return std::nullopt;
        v = v * base + d;
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return v;
}

// The host's dot-separated labels, one trailing dot ignored ("a.b." has two).
std::vector<std::string_view> rotulos_do_host(std::string_view host) {
    std::vector<std::string_view> partes;
    std::size_t i = 0;
    while (true) {
        auto p = host.find('.', i);
        partes.push_back(host.substr(i, p == std::string_view::npos ? std::string_view::npos : p - i));
        if (p == std::string_view::npos) break;
        i = p + 1;
    }
    if (partes.size() > 1 && partes.back().empty()) partes.pop_back();
    return partes;
}

bool termina_em_numero(std::string_view host) {
    const auto partes = rotulos_do_host(host);
    const auto ultima = partes.back();
    if (!ultima.empty() && ultima.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return ultima.size() >= 2 && ultima[0] == '0' && (ultima[1] == 'x' || ultima[1] == 'X') &&
           ultima.substr(2).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

std::optional<std::string> host_ipv4(std::string_view host) {
    const auto partes = rotulos_do_host(host);
    if (partes.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> n;
    for (auto p : partes) {
        auto v = parte_ipv4(p);
        if (!v) return std::nullopt;
        n.push_back(*v);
    }
    for (std::size_t k = 0; k + 1 < n.size(); ++k)
        if (n[k] > 255) return std::nullopt;
    const std::uint64_t limite = 1ull << (8 * (5 - n.size()));
    if (n.back() >= limite) return std::nullopt;
    std::uint64_t v = n.back();
    for (std::size_t k = 0; k + 1 < n.size(); ++k) v += n[k] << (8 * (3 - k));
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) +
           "." + std::to_string(v & 255);
}

std::optional<std::string> analisar_host(std::string_view bruto) {
    if (bruto.empty()) return std::nullopt;
    if (bruto.front() == '[') {
        if (bruto.back() != ']') return std::nullopt;
        std::string dentro(bruto.substr(1, bruto.size() - 2));
        std::array<unsigned char, 16> b{};
        if (::inet_pton(AF_INET6, dentro.c_str(), b.data()) != 1) return std::nullopt;
        char txt[INET6_ADDRSTRLEN];
        if (!::inet_ntop(AF_INET6, b.data(), txt, sizeof txt)) return std::nullopt;
        return "[" + std::string(txt) + "]";
    }
    std::string host = nucleo::decodificar_percentual(bruto);
    for (char& c : host) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Names beyond ASCII would need their punycode form; not accepted.
        if (u <= 0x20 || u >= 0x7F) return std::nullopt;
        if (std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos) return std::nullopt;
        c = nucleo::minuscula_ascii(c);
    }
    if (termina_em_numero(host)) return host_ipv4(host);
    return host;
}

bool um_ponto(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
bool dois_pontos(std::string_view s) {
    if (s.size() < 2) return false;
    std::string t;
    for (char c : s) t.push_back(nucleo::minuscula_ascii(c));
    return t == ".." || t == ".%2e" || t == "%2e." || t == "%2e%2e";
}

std::string codificar_segmento(std::string_view s) {
    std::string r;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || std::string_view("\"#<>?`{}").find(c) != std::string_view::npos) {
            nucleo::anexar_percentual(r, u);
        } else {
            r.push_back(c);
        }
    }
    return r;
}

std::string normalizar_caminho(std::string_view bruto) {
    std::vector<std::string> segs;
    if (!bruto.empty() && (bruto[0] == '/' || bruto[0] == '\\')) bruto.remove_prefix(1);
    std::size_t i = 0;
    while (true) {
        const auto fim = bruto.find_first_of("/\\", i);
        const auto seg = bruto.substr(i, fim == std::string_view::npos ? std::string_view::npos : fim - i);
        const bool ultimo = fim == std::string_view::npos;
        if (dois_pontos(seg)) {
            if (!segs.empty()) segs.pop_back();
            if (ultimo) segs.emplace_back();
        } else if (um_ponto(seg)) {
            if (ultimo) segs.emplace_back();
        } else {
            segs.push_back(codificar_segmento(seg));
        }
        if (ultimo) break;
        i = fim + 1;
    }
    std::string r;
    for (const auto& s : segs) r += "/" + s;
    return r.empty() ? "/" : r;
}

}  // namespace

std::string Url::texto() const {
    std::string r = esquema + "://";
    if (!credenciais.empty()) r += credenciais + "@";
    r += host;
    if (porta) r += ":" + std::to_string(*porta);
    r += caminho;
    if (consulta) r += "?" + *consulta;
    if (fragmento) r += "#" + *fragmento;
    return r;
}

std::optional<Url> analisar_url(std::string_view entrada) {
    // Leading and trailing controls and blanks go, tabs and line breaks anywhere.
    while (!entrada.empty() && static_cast<unsigned char>(entrada.front()) <= 0x20) entrada.remove_prefix(1);
    while (!entrada.empty() && static_cast<unsigned char>(entrada.back()) <= 0x20) entrada.remove_suffix(1);
    std::string s;
    for (char c : entrada)
        if (c != '\t' && c != '\n' && c != '\r') s.push_back(c);

    Url u;
    const auto dp = s.find(':');
    if (dp == std::string::npos || dp == 0) return std::nullopt;
    if (!nucleo::esquema_de_url(std::string_view(s).substr(0, dp))) return std::nullopt;
    u.esquema = nucleo::minusculas_ascii(std::string_view(s).substr(0, dp));
    const auto padrao = porta_padrao(u.esquema);
    if (!padrao) return std::nullopt;

    std::string_view resto(s);
    resto.remove_prefix(dp + 1);
    while (!resto.empty() && (resto.front() == '/' || resto.front() == '\\')) resto.remove_prefix(1);

    const auto fim_autoridade = resto.find_first_of("/\\?#");
    std::string_view autoridade = resto.substr(0, fim_autoridade);
    resto = fim_autoridade == std::string_view::npos ? std::string_view() : resto.substr(fim_autoridade);

    if (const auto arroba = autoridade.rfind('@'); arroba != std::string_view::npos) {
        u.credenciais = std::string(autoridade.substr(0, arroba));
        autoridade.remove_prefix(arroba + 1);
    }
    std::string_view host_bruto = autoridade, porta_bruta;
    bool tem_porta = false;
    const auto fecha = autoridade.rfind(']');
    const auto dois = autoridade.rfind(':');
    if (dois != std::string_view::npos && (fecha == std::string_view::npos || dois > fecha)) {
        host_bruto = autoridade.substr(0, dois);
        porta_bruta = autoridade.substr(dois + 1);
        tem_porta = true;
    }
    auto host = analisar_host(host_bruto);
    if (!host) return std::nullopt;
    u.host = *host;
    if (tem_porta && !porta_bruta.empty()) {
        if (porta_bruta.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        std::uint32_t p = 0;
        for (char c : porta_bruta) {
            p = p * 10 + static_cast<std::uint32_t>(c - '0');
            if (p > 65535) return std::nullopt;
        }
        if (p != *padrao) u.porta = static_cast<std::uint16_t>(p);
    }

    const auto cerquilha = resto.find('#');
    if (cerquilha != std::string_view::npos) {
        u.fragmento = std::string(resto.substr(cerquilha + 1));
        resto = resto.substr(0, cerquilha);
    }
    const auto interrogacao = resto.find('?');
    if (interrogacao != std::string_view::npos) {
        u.consulta = std::string(resto.substr(interrogacao + 1));
        resto = resto.substr(0, interrogacao);
    }
    u.caminho = normalizar_caminho(resto);
    return u;
}

Url pasta_da_url(const Url& url) {
    Url p = url;
    p.consulta.reset();
    p.fragmento.reset();
    p.caminho = url.caminho.substr(0, url.caminho.rfind('/') + 1);
    return p;
}

bool dentro_da_pasta(const Url& endereco, const Url& pasta) {
    if (endereco.esquema != "https") return false;
    if (endereco.esquema != pasta.esquema || endereco.host != pasta.host || endereco.porta != pasta.porta) return false;
    return endereco.caminho.compare(0, pasta.caminho.size(), pasta.caminho) == 0;
}

}  // namespace trelvo::manutencao
