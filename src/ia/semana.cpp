#include "ia/semana.hpp"

#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "nucleo/log.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::ia {

namespace {

// One read-modify-write of the file at a time in this process.
std::mutex& trava_semana() {
    static std::mutex m;
    return m;
}

// A file that can't be read whole counts as empty.
std::vector<LeituraSemana> carregar(const std::filesystem::path& arquivo) {
    auto texto = nucleo::ler_arquivo(arquivo);
    if (!texto) return {};
    auto doc = nucleo::ler_json(*texto);
    if (!doc || !doc->is_array()) return {};
    try {
        return doc->get<std::vector<LeituraSemana>>();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::optional<std::filesystem::path> caminho_claude_semana(const LugaresIa& l) {
    if (!l.dados) return std::nullopt;
    return *l.dados / "claude-semana.json";
}

void to_json(nucleo::Json& o, const LeituraSemana& p) {
    o = nucleo::Json::object();
    o["em"] = p.em;
    o["pct"] = p.pct;
}

void from_json(const nucleo::Json& o, LeituraSemana& p) {
    if (!o.is_object()) throw std::invalid_argument("ponto da semana não é um objeto");
    const auto em = o.find("em");
    const auto pct = o.find("pct");
    if (em == o.end() || pct == o.end() || !em->is_number_integer() || !pct->is_number())
        throw std::invalid_argument("ponto da semana sem em inteiro e pct numérico");
    // An unsigned value beyond the signed range is no usable time.
    if (em->is_number_unsigned() && em->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        throw std::invalid_argument("ponto da semana fora do intervalo");
    p = {em->get<std::int64_t>(), pct->get<double>()};
}

std::vector<LeituraSemana> registrar_semana(const std::optional<ConsultaClaude>& consulta,
                                            const std::optional<std::filesystem::path>& arquivo, std::int64_t agora) {
    if (!consulta || !consulta->leitura_remota || !consulta->leitura_remota->semana) return {};
    const Janela& semana = *consulta->leitura_remota->semana;
    const std::int64_t ref = semana.zeraEm.value_or(agora);

    std::lock_guard lk(trava_semana());
    std::vector<LeituraSemana> pontos;
    const std::int64_t limite = ref < std::numeric_limits<std::int64_t>::min() + kJanelaSemana
                                    ? std::numeric_limits<std::int64_t>::min()
                                    : ref - kJanelaSemana;
    if (arquivo) {
        for (auto& p : carregar(*arquivo))
            if (p.em >= limite) pontos.push_back(p);
    }
    bool adicionar = pontos.empty();
    if (!adicionar) {
        const auto& ultimo = pontos.back();
        const bool mudou = !(std::fabs(semana.pct - ultimo.pct) < std::numeric_limits<double>::epsilon());
        // agora is never negative, so agora - 299 can't overflow.
        adicionar = agora != ultimo.em && (ultimo.em < agora - 299 || mudou);
    }
    if (!adicionar) return pontos;
    pontos.push_back({agora, semana.pct});
    if (pontos.size() > kMaxPontosSemana) pontos.erase(pontos.begin(), pontos.end() - kMaxPontosSemana);
    // A failed write leaves the old file; the reply still carries the update.
    if (arquivo) {
        if (auto s = nucleo::gravar_arquivo_atomico(*arquivo, nucleo::json_compacto(nucleo::Json(pontos))); !s)
            nucleo::registrar_aviso_uma_vez("claude-semana", "ia",
                                            "não foi possível gravar claude-semana.json: " + s.erro());
    }
    return pontos;
}

}  // namespace trelvo::ia
