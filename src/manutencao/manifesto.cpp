#include "manutencao/manifesto.hpp"

#include "manutencao/versao.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/json.hpp"

namespace trelvo::manutencao {

AlvoDeAtualizacao alvo_deste_programa() {
    AlvoDeAtualizacao a;
#if defined(_WIN32)
    a.sistema = "windows";
    a.tipo = "nsis";
#else
    a.sistema = "linux";
#endif
#if defined(__aarch64__) || defined(_M_ARM64)
    a.processador = "aarch64";
#else
    a.processador = "x86_64";
#endif
    return a;
}

namespace {

bool digitos(std::string_view s, std::size_t de, std::size_t n, int& valor) {
    if (de + n > s.size()) return false;
    valor = 0;
    for (std::size_t i = de; i < de + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        valor = valor * 10 + (s[i] - '0');
    }
    return true;
}

int dias_do_mes(int ano, int mes) {
    static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
    return mes == 2 && bissexto ? 29 : kDias[mes - 1];
}

nucleo::Resultado<std::string> texto_obrigatorio(const nucleo::Json& objeto, const char* chave,
                                                 const std::string& onde) {
    auto it = objeto.find(chave);
    if (it == objeto.end() || !it->is_string())
        return nucleo::erro("manifesto inválido: " + onde + std::string(chave) + " ausente ou não é texto");
    if (it->get_ref<const std::string&>().empty())
        return nucleo::erro("manifesto inválido: " + onde + std::string(chave) + " vazio");
    return it->get<std::string>();
}

nucleo::Resultado<std::optional<std::uint64_t>> tamanho_opcional(const nucleo::Json& objeto, const std::string& onde) {
    auto it = objeto.find("size");
    if (it == objeto.end() || it->is_null()) return std::optional<std::uint64_t>();
    if (!it->is_number_unsigned()) return nucleo::erro("manifesto inválido: " + onde + "size não é um número inteiro");
    return std::optional<std::uint64_t>(it->get<std::uint64_t>());
}

nucleo::Resultado<Lancamento> ler_entrada(const nucleo::Json& objeto, const std::string& onde, std::string versao) {
    Lancamento l;
    l.versao = std::move(versao);
    auto url = texto_obrigatorio(objeto, "url", onde);
    if (!url) return url.falha();
    auto assinatura = texto_obrigatorio(objeto, "signature", onde);
    if (!assinatura) return assinatura.falha();
    auto tamanho = tamanho_opcional(objeto, onde);
    if (!tamanho) return tamanho.falha();
    l.url = std::move(*url);
    l.assinatura = std::move(*assinatura);
    l.tamanho = *tamanho;
    return l;
}

}  // namespace

bool data_rfc3339_valida(std::string_view s) {
    int ano, mes, dia, hora, minuto, segundo;
    if (!digitos(s, 0, 4, ano) || s.size() < 20 || s[4] != '-' || !digitos(s, 5, 2, mes) || s[7] != '-' ||
        !digitos(s, 8, 2, dia))
        return false;
    if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return false;
    if (!digitos(s, 11, 2, hora) || s[13] != ':' || !digitos(s, 14, 2, minuto) || s[16] != ':' ||
        !digitos(s, 17, 2, segundo))
        return false;
    if (mes < 1 || mes > 12 || dia < 1 || dia > dias_do_mes(ano, mes) || hora > 23 || minuto > 59 || segundo > 60)
        return false;
    std::size_t i = 19;
    if (s[i] == '.') {
        const std::size_t inicio = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == inicio) return false;
    }
    if (i >= s.size()) return false;
    if ((s[i] == 'Z' || s[i] == 'z') && i + 1 == s.size()) return true;
    int oh, om;
    return (s[i] == '+' || s[i] == '-') && i + 6 == s.size() && digitos(s, i + 1, 2, oh) && s[i + 3] == ':' &&
           digitos(s, i + 4, 2, om) && oh <= 23 && om <= 59;
}

nucleo::Resultado<Lancamento> ler_manifesto(std::string_view texto, const AlvoDeAtualizacao& alvo) {
    auto doc = nucleo::ler_json(texto);
    if (!doc) return nucleo::com_contexto("manifesto ilegível: ", doc.falha());
    const nucleo::Json& m = *doc;
    if (!m.is_object()) return nucleo::erro("manifesto inválido: não é um objeto");
    auto versao = texto_obrigatorio(m, "version", "");
    if (!versao) return versao.falha();
    if (!ler_versao(*versao)) return nucleo::erro("manifesto inválido: version não é uma versão semântica");
    if (auto d = m.find("pub_date"); d != m.end() && !d->is_null()) {
        if (!d->is_string() || !data_rfc3339_valida(d->get_ref<const std::string&>()))
            return nucleo::erro("manifesto inválido: pub_date não é uma data RFC 3339");
    }
    auto plataformas = m.find("platforms");
    if (plataformas == m.end() || plataformas->is_null()) return ler_entrada(m, "", std::move(*versao));
    if (!plataformas->is_object()) return nucleo::erro("manifesto inválido: platforms não é um objeto");
    const std::string base = alvo.sistema + "-" + alvo.processador;
    std::vector<std::string> chaves;
    if (alvo.tipo) chaves.push_back(base + "-" + *alvo.tipo);
    chaves.push_back(base);
    for (const auto& chave : chaves) {
        auto e = plataformas->find(chave);
        if (e == plataformas->end()) continue;
        if (!e->is_object()) return nucleo::erro("manifesto inválido: platforms." + chave + " não é um objeto");
        return ler_entrada(*e, "platforms." + chave + ".", std::move(*versao));
    }
    return nucleo::erro("o manifesto não tem entrada para este sistema (" + base + ")");
}

}  // namespace trelvo::manutencao
