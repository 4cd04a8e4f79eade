#include "nucleo/numeros.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "nucleo/texto.hpp"

namespace trelvo::nucleo {

std::optional<std::int64_t> ler_inteiro_com_sinal(std::string_view t) {
    const bool mais = !t.empty() && t.front() == '+';
    if (mais) t.remove_prefix(1);
    const std::string_view digitos = (!mais && !t.empty() && t.front() == '-') ? t.substr(1) : t;
    if (digitos.empty() || !digito_ascii(digitos.front())) return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<double> ler_decimal(std::string_view texto) {
    std::string_view s = texto;
    bool negativo = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negativo = s[0] == '-';
        s.remove_prefix(1);
    }
    if (iguais_sem_caixa_ascii(s, "inf") || iguais_sem_caixa_ascii(s, "infinity"))
        return negativo ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (iguais_sem_caixa_ascii(s, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // Check the grammar ourselves: from_chars also takes "nan(...)" and
    // stops early on text it does not know.
    std::size_t i = 0;
    std::size_t inteiros = 0, fracao = 0;
    while (i < s.size() && digito_ascii(s[i])) ++i, ++inteiros;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digito_ascii(s[i])) ++i, ++fracao;
    }
    if (inteiros + fracao == 0) return std::nullopt;
    std::size_t fim_mantissa = i;
    long long expoente = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exp_negativo = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negativo = s[i++] == '-';
        if (i >= s.size() || !digito_ascii(s[i])) return std::nullopt;
        while (i < s.size() && digito_ascii(s[i])) {
            if (expoente < 1'000'000'000) expoente = expoente * 10 + (s[i] - '0');
            ++i;
        }
        if (exp_negativo) expoente = -expoente;
    }
    if (i != s.size()) return std::nullopt;

    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow or underflow: the magnitude's decimal exponent tells which.
        std::string_view mant = s.substr(0, fim_mantissa);
        long long ordem = 0;
        std::size_t ponto = mant.find('.');
        std::string_view parte_inteira = mant.substr(0, ponto == std::string_view::npos ? mant.size() : ponto);
        std::size_t primeiro = parte_inteira.find_first_not_of('0');
        if (primeiro != std::string_view::npos) {
            ordem = static_cast<long long>(parte_inteira.size() - primeiro) - 1;
        } else if (ponto != std::string_view::npos) {
            std::string_view frac = mant.substr(ponto + 1);
            std::size_t nz = frac.find_first_not_of('0');
            ordem = nz == std::string_view::npos ? -1'000'000'000'000LL : -static_cast<long long>(nz) - 1;
        } else {
            ordem = -1'000'000'000'000LL;
        }
        bool estouro = ordem + expoente > 0;
        v = estouro ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return negativo ? -v : v;
}

std::int64_t inteiro_saturado(double valor) {
    if (std::isnan(valor)) return 0;
    // 2^63 is exact in a double; anything at or beyond it does not fit.
    constexpr double limite = 9223372036854775808.0;
    if (valor >= limite) return std::numeric_limits<std::int64_t>::max();
    if (valor < -limite) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(valor);
}

}  // namespace trelvo::nucleo
