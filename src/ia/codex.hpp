#pragma once
// The Codex limits, read from the tool's own session logs: the newest log
// under its sessions folder, its last 512 KiB, and the latest line that
// carries the rate limits. No sign-in, no network.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ia/leituras.hpp"
#include "ia/lugares.hpp"

namespace trelvo::ia {

struct LeituraCodex {
    bool instalado = false;  // the sessions folder exists and is a folder
    std::optional<Leitura> leitura;
    std::optional<MotivoIa> motivo;  // ausente, sem_sessao or arquivo_ilegivel
};

struct SessaoCodex {
    std::filesystem::path caminho;
    std::timespec escrita{};  // last write, as the folder listing reports it
};

inline constexpr std::size_t kCaudaCodex = 524288;
inline constexpr int kProfundidadeCodex = 4;

// CODEX_HOME itself, else the home's ".codex".
std::optional<std::filesystem::path> pasta_codex(const LugaresIa& l);

// Walks pasta (entering real folders while profundidade is above 0, never a
// link to a folder) and keeps in melhor the "jsonl" file written last; of
// equal times the one listed first stays.
void sessao_codex_mais_recente(const std::filesystem::path& pasta, int profundidade,
                               std::optional<SessaoCodex>& melhor);

LeituraCodex ler_sessao_codex(const LugaresIa& l);

// The reading of one log's tail, given the log's last write in milliseconds
// since the epoch: the latest usable rate-limit line, walking back from the
// end; the reason when none is usable.
LeituraCodex ler_cauda_codex(std::string_view cauda, std::int64_t lido_em);

}  // namespace trelvo::ia
