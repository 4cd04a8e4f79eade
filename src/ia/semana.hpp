#pragma once
// The weekly history of the Claude usage: one point (time, weekly
// percentage) per change or per five minutes, for the panel's chart of the
// current week. Kept in claude-semana.json in the data folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "ia/consulta_claude.hpp"
#include "ia/lugares.hpp"
#include "nucleo/json.hpp"

namespace trelvo::ia {

struct LeituraSemana {
    std::int64_t em = 0;  // Unix seconds
    double pct = 0;
    bool operator==(const LeituraSemana&) const = default;
};

inline constexpr std::int64_t kJanelaSemana = 604800;
inline constexpr std::size_t kMaxPontosSemana = 3000;

// The data folder's claude-semana.json; none without a data folder.
std::optional<std::filesystem::path> caminho_claude_semana(const LugaresIa& l);

// Adds the weekly percentage of the stored fetch when it is due and answers
// the history after the update. Without a fetch holding a weekly window the
// answer is empty and the file is neither read nor written. Calls are
// serialised in the process, so concurrent updates never lose each other's
// points; the file is replaced through a temporary of its own.
std::vector<LeituraSemana> registrar_semana(const std::optional<ConsultaClaude>& consulta,
                                            const std::optional<std::filesystem::path>& arquivo,
                                            std::int64_t agora_segundos);

nucleo::Json para_json(const LeituraSemana& p);
nucleo::Json para_json(const std::vector<LeituraSemana>& pontos);

}  // namespace trelvo::ia
