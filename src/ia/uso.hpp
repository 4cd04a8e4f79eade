#pragma once
// ia_uso: the usage of Claude Code and Codex for the two usage widgets, one
// service per call. For Claude the endpoint is asked with Claude Code's own
// sign-in, spaced by minimum gaps and backed off after a 429; without a
// sign-in file the status-line program's claude.json stands in. For Codex
// the newest session log is read. Both keep the weekly reset times that the
// agenda shows.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ia/consulta_claude.hpp"
#include "ia/leituras.hpp"
#include "ia/lugares.hpp"
#include "ia/semana.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/trava.hpp"

namespace trelvo::nucleo {
class AgenteHttp;
class Relogio;
}  // namespace trelvo::nucleo

namespace trelvo::ia {

enum class ServicoIa { claude, codex };
std::optional<ServicoIa> servico_ia_do_texto(std::string_view texto);

// The reply; the empty reply has every flag false, every optional null and
// both lists empty, and a reply fills only the asked service's fields.
struct UsoIa {
    bool claudeInstalado = false;
    bool claudeLigado = false;
    std::optional<Leitura> claude;
    std::optional<MotivoIa> claudeMotivo;
    bool claudeSemCredencial = false;
    std::optional<ErroClaude> claudeErro;
    std::optional<std::int64_t> claudeTentarEm;
    std::optional<std::string> claudePlano;
    std::optional<Assinatura> claudeAssinatura;
    std::optional<ExtraClaude> claudeExtra;
    std::vector<ModeloIa> claudeModelos;
    std::vector<LeituraSemana> claudeHistorico;
    bool codexInstalado = false;
    std::optional<Leitura> codex;
    std::optional<MotivoIa> codexMotivo;
};
constexpr auto campos_de(std::type_identity<UsoIa>) {
    using nucleo::campo;
    return nucleo::registro<UsoIa>(
        "UsoIa", campo("claudeInstalado", &UsoIa::claudeInstalado), campo("claudeLigado", &UsoIa::claudeLigado),
        campo("claude", &UsoIa::claude), campo("claudeMotivo", &UsoIa::claudeMotivo),
        campo("claudeSemCredencial", &UsoIa::claudeSemCredencial), campo("claudeErro", &UsoIa::claudeErro),
        campo("claudeTentarEm", &UsoIa::claudeTentarEm, "End of the back-off, milliseconds since the epoch."),
        campo("claudePlano", &UsoIa::claudePlano), campo("claudeAssinatura", &UsoIa::claudeAssinatura),
        campo("claudeExtra", &UsoIa::claudeExtra), campo("claudeModelos", &UsoIa::claudeModelos),
        campo("claudeHistorico", &UsoIa::claudeHistorico), campo("codexInstalado", &UsoIa::codexInstalado),
        campo("codex", &UsoIa::codex), campo("codexMotivo", &UsoIa::codexMotivo));
}
void to_json(nucleo::Json& o, const UsoIa& u);

struct EstadoClaude {
    std::optional<ConsultaClaude> consulta;
    std::optional<std::int64_t> tentar_em;  // end of the back-off, ms since the epoch
    std::optional<std::chrono::steady_clock::time_point> ultima_consulta;
    bool sem_credencial = false;
    std::optional<ErroClaude> erro;
};

struct ReiniciosSemanais {
    std::optional<std::int64_t> claude;
    std::optional<std::int64_t> codex;
    bool operator==(const ReiniciosSemanais&) const = default;
};
constexpr auto campos_de(std::type_identity<ReiniciosSemanais>) {
    return nucleo::registro<ReiniciosSemanais>(
        "ReiniciosSemanais", nucleo::campo("claude", &ReiniciosSemanais::claude, "Unix seconds; null when unknown."),
        nucleo::campo("codex", &ReiniciosSemanais::codex));
}
void to_json(nucleo::Json& o, const ReiniciosSemanais& r);

struct DependenciasUsoIa {
    std::function<bool(std::string_view)> em_uso;
    std::function<LugaresIa()> lugares = lugares_do_ambiente;
    // The shared agent by default, built on first use.
    std::function<nucleo::AgenteHttp&()> agente;
    std::string base_claude = base_uso_claude_padrao();
    nucleo::Relogio* relogio = nullptr;  // the process's clock when null
};

// Minimum whole seconds between two fetches.
inline constexpr std::int64_t kIntervaloNormal = 60;
inline constexpr std::int64_t kIntervaloForcado = 10;
inline constexpr std::int64_t kIntervaloParado = 300;
inline constexpr std::int64_t kEsperaMuitasConsultasMs = 300000;

class ServicoUsoIa {
public:
    explicit ServicoUsoIa(DependenciasUsoIa d);

    struct Coleta {
        UsoIa uso;
        bool reinicios_mudaram = false;  // emit "ia-reinicios-semanais"
    };
    Coleta coletar_uso_ia(ServicoIa servico, bool forcar, bool parada);

    ReiniciosSemanais reinicios_semanais();

    // A copy of the stored state, taken under its lock.
    EstadoClaude copiar_estado_claude();

private:
    struct Slot {
        std::chrono::steady_clock::time_point calculado_em;
        std::optional<std::int64_t> reinicio_semanal;
    };

    void coletar_claude(UsoIa& uso, bool forcar, bool parada, bool& abandonado);
    void buscar_claude(EstadoClaude& e, const LugaresIa& l, const std::optional<std::filesystem::path>& pasta,
                       bool& abandonado);
    bool atualizar_reinicio(ServicoIa servico, std::chrono::steady_clock::time_point inicio,
                            std::optional<std::int64_t> novo);

    DependenciasUsoIa d_;
    nucleo::Relogio& relogio_;
    // Held across a whole due fetch, network included.
    nucleo::TravaEnvenenavel<EstadoClaude> claude_;
    std::mutex m_reinicios_;
    std::optional<Slot> reinicio_claude_, reinicio_codex_;
};

}  // namespace trelvo::ia
