#include "ia/semana.hpp"

#include <cmath>
#include <limits>
#include <mutex>

#include "nucleo/log.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::ia {

namespace {

// One read-modify-write of the file at a time in this process.
std::mutex& trava_semana() {
    static std::mutex m;
    return m;
}

std::vector<LeituraSemana> carregar(const std::filesystem::path& arquivo) {
    std::vector<LeituraSemana> pontos;
    auto texto = nucleo::ler_arquivo(arquivo);
    if (!texto) return pontos;
    auto doc = nucleo::ler_json(*texto);
    if (!doc || !doc->is_array()) return pontos;
    for (const auto& p : *doc) {
        if (!p.is_object()) return {};
        auto em = p.find("em");
        auto pct = p.find("pct");
        if (em == p.end() || pct == p.end() || !em->is_number_integer() || !pct->is_number()) return {};
        // An unsigned value beyond the signed range is no usable time.
        if (em->is_number_unsigned() &&
            em->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return {};
        pontos.push_back({em->get<std::int64_t>(), pct->get<double>()});
    }
    return pontos;
}

}  // namespace

std::optional<std::filesystem::path> caminho_claude_semana(const LugaresIa& l) {
    if (!l.dados) return std::nullopt;
    return *l.dados / "claude-semana.json";
}

nucleo::Json para_json(const LeituraSemana& p) {
    nucleo::Json o = nucleo::Json::object();
    o["em"] = p.em;
    o["pct"] = p.pct;
    return o;
}

nucleo::Json para_json(const std::vector<LeituraSemana>& pontos) {
    nucleo::Json a = nucleo::Json::array();
    for (const auto& p : pontos) a.push_back(para_json(p));
    return a;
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
        if (auto s = nucleo::gravar_arquivo_atomico(*arquivo, nucleo::json_compacto(para_json(pontos))); !s)
            nucleo::registrar_aviso_uma_vez("claude-semana", "ia",
                                            "não foi possível gravar claude-semana.json: " + s.erro());
    }
    return pontos;
}

}  // namespace trelvo::ia
