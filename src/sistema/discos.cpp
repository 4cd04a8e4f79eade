#include "sistema/discos.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"

namespace fs = std::filesystem;

namespace trelvo::sistema {

namespace {

constexpr const char* kArquivo = "discos-historico.json";

std::optional<std::int64_t> inteiro(std::string_view t) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t dias_desde_1970(std::int64_t ano, std::int64_t mes, std::int64_t dia) {
    const std::int64_t y = mes <= 2 ? ano - 1 : ano;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t ano_da_era = y - era * 400;
    const std::int64_t dia_do_ano = (153 * (mes <= 2 ? mes + 9 : mes - 3) + 2) / 5 + dia - 1;
    const std::int64_t dia_da_era = ano_da_era * 365 + ano_da_era / 4 - ano_da_era / 100 + dia_do_ano;
    return era * 146097 + dia_da_era - 719468;
}

fs::path caminho_de_lado(const fs::path& p) {
    fs::path r = p;
    r += ".corrompido";
    return r;
}

}  // namespace

void to_json(nucleo::Json& j, const Disco& d) { nucleo::escrever_registro(j, d); }

std::optional<std::int64_t> numero_do_dia(std::string_view chave) {
    const auto a = chave.find('-');
    if (a == std::string_view::npos) return std::nullopt;
    const auto b = chave.find('-', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    auto ano = inteiro(chave.substr(0, a)), mes = inteiro(chave.substr(a + 1, b - a - 1)),
         dia = inteiro(chave.substr(b + 1));
    if (!ano || !mes || !dia) return std::nullopt;
    // Far outside any calendar a volume lives in: no overflow in the formula.
    if (*ano < -1000000 || *ano > 1000000 || *mes < -1000 || *mes > 1000 || *dia < -100000 || *dia > 100000)
        return std::nullopt;
    return dias_desde_1970(*ano, *mes, *dia);
}

std::vector<PontoDoHistorico> ponto_do_historico_discos(const MapaDeDias& dias) {
    std::vector<PontoDoHistorico> r;
    std::size_t vistos = 0;
    for (auto it = dias.rbegin(); it != dias.rend() && vistos < kPontosDaEstimativa; ++it, ++vistos)
        if (auto d = numero_do_dia(it->first)) r.push_back({*d, it->second});
    return r;
}

std::optional<double> perda_por_dia(const MapaDeDias& dias) {
    const auto pontos = ponto_do_historico_discos(dias);
    if (pontos.size() < 3) return std::nullopt;
    double mx = 0, my = 0;
    for (const auto& p : pontos) {
        mx += static_cast<double>(p.dia);
        my += static_cast<double>(p.livre);
    }
    mx /= static_cast<double>(pontos.size());
    my /= static_cast<double>(pontos.size());
    double sxy = 0, sxx = 0;
    for (const auto& p : pontos) {
        const double dx = static_cast<double>(p.dia) - mx;
        sxy += dx * (static_cast<double>(p.livre) - my);
        sxx += dx * dx;
    }
    if (!(sxx > 0)) return std::nullopt;
    return -sxy / sxx;
}

std::string chave_do_dia(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    ::localtime_r(&s, &local);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return buf;
}

std::string historico_para_json(const HistoricoDiscos& h) {
    return nucleo::json_compacto(nucleo::Json{{"discos", h}});  // each map an object in key order
}

nucleo::Resultado<HistoricoDiscos> historico_de_json(std::string_view texto) {
    nucleo::OpcoesLeituraJson op;
    op.aceitar_bom = true;
    op.duplicadas_sao_erro = false;
    auto j = nucleo::ler_json(texto, op);
    if (!j) return j.falha();
    if (!j->is_object()) return nucleo::erro("o histórico não é um objeto");
    auto it = j->find("discos");
    if (it == j->end() || !it->is_object()) return nucleo::erro("o histórico não tem o objeto \"discos\"");
    HistoricoDiscos h;
    for (const auto& [volume, dias] : it->items()) {
        if (!dias.is_object()) return nucleo::erro("os dias de " + volume + " não são um objeto");
        auto& mapa = h[volume];
        for (const auto& [dia, livre] : dias.items()) {
            if (!livre.is_number_unsigned()) return nucleo::erro("valor inválido em " + volume + " " + dia);
            mapa[dia] = livre.get<std::uint64_t>();
        }
    }
    return h;
}

std::optional<fs::path> caminho_historico_discos() {
    auto dados = nucleo::pasta_de_dados();
    if (!dados) return std::nullopt;
    return *dados / kArquivo;
}

ServicoDiscos::Lido ServicoDiscos::ler_arquivo_historico(const std::optional<fs::path>& caminho) {
    Lido r;
    if (!caminho) return r;
    int codigo = 0;
    auto texto = nucleo::ler_arquivo(*caminho, &codigo, kMaiorHistoricoDiscos);
    if (!texto) {
        if (codigo == ENOENT || codigo == ENOTDIR) return r;
        r.ilegivel = true;
        r.motivo = codigo == EFBIG ? "maior que " + std::to_string(kMaiorHistoricoDiscos >> 20) + " MiB" : texto.erro();
        return r;
    }
    auto h = historico_de_json(*texto);
    if (!h) {
        r.ilegivel = true;
        r.motivo = h.erro();
        return r;
    }
    r.historico = std::move(*h);
    return r;
}

std::vector<Disco> ServicoDiscos::ler_discos() {
    std::vector<Disco> discos;
    for (auto& v : leitor_.volumes()) {
        if (v.total == 0) continue;
        discos.push_back(Disco{std::move(v.ponto), std::move(v.rotulo), v.livre, v.total, std::nullopt, 0});
    }
    const std::string hoje = chave_do_dia(relogio_.agora());
    const auto caminho = caminho_();
    Lido lido = ler_arquivo_historico(caminho);
    HistoricoDiscos& h = lido.historico;
    for (auto& d : discos) {
        auto& dias = h[d.letra];
        dias[hoje] = d.livre;
        while (dias.size() > kDiasGuardados) dias.erase(dias.begin());
        d.diasDeHistorico = static_cast<std::uint32_t>(dias.size());
        d.perdaPorDia = perda_por_dia(dias);
    }
    gravar(caminho, h, lido);
    return discos;
}

void ServicoDiscos::gravar(const std::optional<fs::path>& caminho, const HistoricoDiscos& h, const Lido& lido) {
    std::lock_guard lk(m_gravacao_);
    const auto agora = relogio_.monotonico();
    if (ultima_tentativa_ && agora >= *ultima_tentativa_ && agora - *ultima_tentativa_ < kIntervaloDeGravacao) return;
    ultima_tentativa_ = agora;
    if (!caminho) {
        nucleo::registrar_aviso_uma_vez("discos-historico", "sistema",
                                        "sem pasta de dados: o histórico dos discos não é gravado");
        return;
    }
    if (lido.ilegivel) {
        // Replaced only once the file is safe beside it.
        const auto copia = nucleo::por_de_lado(*caminho, caminho_de_lado(*caminho));
        if (!copia) {
            nucleo::registrar_log("aviso", "sistema",
                                  std::string(kArquivo) + " não pôde ser lido e fica como está: " + lido.motivo + " (" +
                                      copia.erro() + ")");
            return;
        }
        if (*copia)
            nucleo::registrar_log("aviso", "sistema",
                                  std::string(kArquivo) + " ilegível, guardado como " + (*copia)->filename().string() +
                                      ": " + lido.motivo);
    }
    const nucleo::Status s = nucleo::gravar_arquivo_atomico(*caminho, historico_para_json(h));
    if (!s) nucleo::registrar_log("aviso", "sistema", std::string("falha ao gravar ") + kArquivo + ": " + s.erro());
}

}  // namespace trelvo::sistema
