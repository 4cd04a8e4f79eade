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
#include "nucleo/registro.hpp"

namespace trelvo::ia {

struct LeituraSemana {
    std::int64_t em = 0;  // Unix seconds
    double pct = 0;
    bool operator==(const LeituraSemana&) const = default;
};

inline constexpr std::int64_t kJanelaSemana = 604800;
inline constexpr std::size_t kMaxPontosSemana = 3000;
// 3,000 points of some 40 bytes: a larger file is set aside unread.
inline constexpr std::uintmax_t kMaiorArquivoSemana = 1u << 20;

// The data folder's claude-semana.json; none without a data folder.
std::optional<std::filesystem::path> caminho_claude_semana(const LugaresIa& l);

// Adds the weekly percentage of the stored fetch when it is due and answers
// the history after the update. Without a fetch holding a weekly window the
// answer is empty and the file is neither read nor written. Calls are
// serialised in the process, so concurrent updates never lose each other's
// points; the file is replaced through a temporary of its own. A file that
// can't be read (damaged, past kMaiorArquivoSemana) counts as empty and is set
// aside (claude-semana.json.corrompido, then numbered copies) before it is
// replaced; while it can't be moved, nothing is written over it.
std::vector<LeituraSemana> registrar_semana(const std::optional<ConsultaClaude>& consulta,
                                            const std::optional<std::filesystem::path>& arquivo,
                                            std::int64_t agora_segundos);

// A point as stored in claude-semana.json and sent to the page, {"em","pct"};
// the file is an array of them (nucleo::Json(pontos)). Reading wants "em" a
// whole number within the signed 64-bit range and "pct" a number (other
// members are ignored); anything else throws std::invalid_argument or
// nlohmann's type error.
constexpr auto campos_de(std::type_identity<LeituraSemana>) {
    return nucleo::registro<LeituraSemana>("LeituraSemana", nucleo::campo("em", &LeituraSemana::em, "Unix seconds."),
                                           nucleo::campo("pct", &LeituraSemana::pct, "The weekly percentage."));
}
void to_json(nucleo::Json& o, const LeituraSemana& p);
void from_json(const nucleo::Json& o, LeituraSemana& p);

}  // namespace trelvo::ia
