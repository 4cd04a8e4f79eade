#include "nucleo/codificacao.hpp"

#include "nucleo/texto.hpp"

namespace trelvo::nucleo {

namespace {
constexpr char kHexMaiusculo[] = "0123456789ABCDEF";
constexpr char kHexMinusculo[] = "0123456789abcdef";
}  // namespace

std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    r.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
        for (int k = 18; k >= 0; k -= 6) r += kAlfabeto[(v >> k) & 63];
    }
    if (const std::size_t resto = bytes.size() - i; resto > 0) {
        const std::uint32_t v = b(i) << 16 | (resto == 2 ? b(i + 1) << 8 : 0);
        r += kAlfabeto[(v >> 18) & 63];
        r += kAlfabeto[(v >> 12) & 63];
        r += resto == 2 ? kAlfabeto[(v >> 6) & 63] : '=';
        r += '=';
    }
    return r;
}

std::string hexadecimal(std::span<const std::uint8_t> bytes) {
    std::string r;
    r.reserve(bytes.size() * 2);
    for (const std::uint8_t c : bytes) {
        r += kHexMinusculo[c >> 4];
        r += kHexMinusculo[c & 15];
    }
    return r;
}

void anexar_percentual(std::string& r, unsigned char byte) {
    r += '%';
    r += kHexMaiusculo[byte >> 4];
    r += kHexMaiusculo[byte & 15];
}

std::string codificar_percentual(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    for (const char c : texto) {
        const bool livre = alfanumerico_ascii(c) || c == '-' || c == '.' || c == '_' || c == '~';
        if (livre) r += c;
        else anexar_percentual(r, static_cast<unsigned char>(c));
    }
    return r;
}

namespace {
// The byte of "%XX" at texto[i], or -1 where texto[i] starts no escape.
int escape_em(std::string_view texto, std::size_t i) {
    if (texto[i] != '%' || texto.size() - i < 3) return -1;
    const int a = valor_hexadecimal(texto[i + 1]);
    const int b = valor_hexadecimal(texto[i + 2]);
    return a < 0 || b < 0 ? -1 : a * 16 + b;
}
}  // namespace

std::string decodificar_percentual(std::string_view texto, bool mais_e_espaco) {
    std::string r;
    r.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (const int byte = escape_em(texto, i); byte >= 0) {
            r += static_cast<char>(byte);
            i += 2;
        } else {
            r += mais_e_espaco && texto[i] == '+' ? ' ' : texto[i];
        }
    }
    return r;
}

std::optional<std::string> decodificar_percentual_estrito(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '%') {
            r += texto[i];
            continue;
        }
        const int byte = escape_em(texto, i);
        if (byte <= 0) return std::nullopt;
        r += static_cast<char>(byte);
        i += 2;
    }
    return r;
}

}  // namespace trelvo::nucleo
