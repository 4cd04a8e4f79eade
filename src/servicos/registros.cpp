#include "servicos/registros.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "nucleo/datas.hpp"
#include "nucleo/numeros.hpp"
#include "nucleo/texto.hpp"

namespace trelvo::servicos {

void to_json(nucleo::Json& j, const RespostaWidgetHttp& r) { nucleo::escrever_registro(j, r); }

RespostaWidgetHttp resposta_do_cache(const nucleo::Guardado& g, std::optional<nucleo::Erro> erro) {
    RespostaWidgetHttp r;
    r.corpo = g.corpo;
    r.obtidoEm = g.obtidoEm;
    r.antigo = erro.has_value();
    if (erro) {
        r.erro = std::move(erro->texto);
        r.tipoDoErro = std::string(nucleo::nome_do_tipo(erro->tipo));
    }
    return r;
}

std::optional<FalhaAtiva> consultar_falha(std::string_view widget, std::string_view chave, std::uint64_t agora) {
    auto t = nucleo::trava_de_falhas().travar();
    auto it = t->falhas.find({std::string(widget), std::string(chave)});
    if (it == t->falhas.end() || it->second.ate <= agora) return std::nullopt;
    return FalhaAtiva{it->second.ate - agora, nucleo::erro(it->second.erro, it->second.tipo)};
}

std::uint64_t espera_apos_falhas(std::uint32_t anteriores) {
    return std::min<std::uint64_t>(60ull << std::min<std::uint32_t>(anteriores, 6), 3600);
}

std::uint32_t registrar_falha(std::string_view widget, std::string_view chave, const nucleo::Erro& erro,
                              std::uint64_t agora) {
    auto t = nucleo::trava_de_falhas().travar();
    nucleo::FalhaHttp& f = t->falhas[{std::string(widget), std::string(chave)}];
    const std::uint32_t anteriores = f.falhas;
    f.falhas = anteriores == UINT32_MAX ? anteriores : anteriores + 1;
    f.ate = agora + espera_apos_falhas(anteriores);
    f.erro = erro.texto;
    f.tipo = erro.tipo;
    return f.falhas;
}

void limpar_falhas(std::string_view widget, std::string_view chave) {
    auto t = nucleo::trava_de_falhas().travar();
    nucleo::remover_cache_da_memoria(*t, widget, chave);
}

void esperar_vez_do_host(nucleo::Relogio& relogio, const std::string& host) {
    using namespace std::chrono;
    std::optional<steady_clock::duration> passado;
    {
        auto t = nucleo::trava_de_falhas().travar();
        auto it = t->ultimo_pedido_por_host.find(host);
        if (it != t->ultimo_pedido_por_host.end()) passado = relogio.monotonico() - it->second;
    }
    if (passado && *passado < seconds(1)) {
        const auto falta = seconds(1) - std::max(*passado, steady_clock::duration::zero());
        relogio.dormir(ceil<milliseconds>(falta));
    }
    auto t = nucleo::trava_de_falhas().travar();
    t->ultimo_pedido_por_host[host] = relogio.monotonico();
}

namespace {

constexpr std::int64_t kMaiorParte = 1'000'000'000'000'000;  // beyond this no date fits 64 bits

// A decimal integer with an optional sign, within kMaiorParte.
std::optional<std::int64_t> inteiro_com_sinal(std::string_view s) {
    const auto v = nucleo::ler_inteiro_com_sinal(s);
    if (!v || *v > kMaiorParte || *v < -kMaiorParte) return std::nullopt;
    return v;
}

std::vector<std::string_view> palavras(std::string_view s) {
    std::vector<std::string_view> r;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && nucleo::branco_ascii(s[i])) ++i;
        const std::size_t inicio = i;
        while (i < s.size() && !nucleo::branco_ascii(s[i])) ++i;
        if (i > inicio) r.push_back(s.substr(inicio, i - inicio));
    }
    return r;
}

}  // namespace

std::optional<std::uint64_t> ler_data_http(std::string_view valor) {
    const auto virgula = valor.find(',');
    if (virgula == std::string_view::npos) return std::nullopt;
    std::string_view peca = valor.substr(virgula + 1);
    peca = peca.substr(0, peca.find(','));
    const auto p = palavras(peca);
    if (p.size() < 4) return std::nullopt;

    const auto dia = inteiro_com_sinal(p[0]);
    if (!dia) return std::nullopt;
    static constexpr std::array<std::string_view, 12> kMeses = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string mes_texto = nucleo::minusculas_ascii(p[1]);
    const auto m = std::find(kMeses.begin(), kMeses.end(), mes_texto);
    if (m == kMeses.end()) return std::nullopt;
    const std::int64_t mes = (m - kMeses.begin()) + 1;
    const auto ano = inteiro_com_sinal(p[2]);
    if (!ano) return std::nullopt;

    std::array<std::int64_t, 3> hms{};
    std::string_view hora = p[3];
    for (std::size_t k = 0; k < 3; ++k) {
        const auto dois = hora.find(':');
        if (dois == std::string_view::npos && k < 2) return std::nullopt;
        const auto n = inteiro_com_sinal(hora.substr(0, dois));
        if (!n) return std::nullopt;
        hms[k] = *n;
        hora = dois == std::string_view::npos ? std::string_view() : hora.substr(dois + 1);
    }

    // Every part is bounded, so the sum fits 128 bits before its range check.
    const __int128 total = static_cast<__int128>(nucleo::dias_da_data(*ano, mes, *dia)) * 86400 +
                           static_cast<__int128>(hms[0]) * 3600 + static_cast<__int128>(hms[1]) * 60 + hms[2];
    if (total < 0 || total > static_cast<__int128>(UINT64_MAX)) return std::nullopt;
    return static_cast<std::uint64_t>(total);
}

}  // namespace trelvo::servicos
