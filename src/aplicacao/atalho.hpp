#pragma once
// What a Windows-plus-digit shortcut on an app piece does: pick the target
// among the piece's windows, then start a new window, open the pin, minimise
// the window in front or bring the target forward, and report each step.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nucleo/janela.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "plataforma/janelas_atalho.hpp"

namespace trelvo::aplicacao {

// What the shortcut did, written as its text.
enum class AcaoAtalho : std::uint8_t { ativar, minimizar, nova_janela, abrir_fixado, sem_janela };
constexpr std::array<std::string_view, 5> textos_do_enum(std::type_identity<AcaoAtalho>) {
    return {"ativar", "minimizar", "nova_janela", "abrir_fixado", "sem_janela"};
}

struct EstadoJanela {
    nucleo::IdJanela frente = 0;
    std::optional<bool> ativa;  // none when there is no target or it is gone
    std::optional<bool> minimizada;
};

struct ResultadoAtalho {
    AcaoAtalho acao = AcaoAtalho::sem_janela;
    std::optional<nucleo::IdJanela> hwnd;
    EstadoJanela antes;
    EstadoJanela depois;
    std::optional<std::int64_t> winAntesAtivacao;
    std::optional<bool> setForegroundWindow;
    std::optional<bool> focarJanela;
    std::optional<std::int64_t> shellExecute;
    std::vector<std::pair<nucleo::IdJanela, bool>> focoAposMinimizar;
    bool ok = false;
};

// The reply's records; window ids written as signed numbers.
constexpr auto campos_de(std::type_identity<EstadoJanela>) {
    return nucleo::registro<EstadoJanela>(
        "EstadoJanela", nucleo::campo("frente", &EstadoJanela::frente),
        nucleo::campo("ativa", &EstadoJanela::ativa, "Null when there is no target or it is gone."),
        nucleo::campo("minimizada", &EstadoJanela::minimizada));
}
constexpr auto campos_de(std::type_identity<ResultadoAtalho>) {
    return nucleo::registro<ResultadoAtalho>(
        "ResultadoAtalho", nucleo::campo("acao", &ResultadoAtalho::acao, "What was done; ok tells whether it worked."),
        nucleo::campo("hwnd", &ResultadoAtalho::hwnd), nucleo::campo("antes", &ResultadoAtalho::antes),
        nucleo::campo("depois", &ResultadoAtalho::depois),
        nucleo::campo("winAntesAtivacao", &ResultadoAtalho::winAntesAtivacao),
        nucleo::campo("setForegroundWindow", &ResultadoAtalho::setForegroundWindow),
        nucleo::campo("focarJanela", &ResultadoAtalho::focarJanela),
        nucleo::campo("shellExecute", &ResultadoAtalho::shellExecute),
        nucleo::campo("focoAposMinimizar", &ResultadoAtalho::focoAposMinimizar,
                      "[window id, focus left it] per window minimised in turn."),
        nucleo::campo("ok", &ResultadoAtalho::ok));
}
void to_json(nucleo::Json& j, const EstadoJanela& e);
void to_json(nucleo::Json& j, const ResultadoAtalho& r);

// fechar_painel runs first when a new window is asked for (closing the
// current panel unconditionally). Never fails: every outcome is a result.
ResultadoAtalho agir_por_atalho(plataforma::JanelasAtalho& janelas, const std::function<void()>& fechar_painel,
                                const std::vector<nucleo::IdJanela>& ids, const std::optional<std::string>& fixado,
                                bool nova);

}  // namespace trelvo::aplicacao
