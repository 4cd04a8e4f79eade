#pragma once
// The system colours pushed to every window, the bar's translucent material
// and the light/dark theme switch.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/despacho/despacho.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/sistema.hpp"
#include "plataforma/aparencia.hpp"

namespace trelvo::barra {

struct CoresSistema {
    std::string claro;   // "#rrggbb", lower case
    std::string escuro;  // "#rrggbb", lower case
    bool transparencia = false;
    bool operator==(const CoresSistema&) const = default;
};

// "#" and the red, green and blue bytes as two lower-case hex digits each.
std::string formatar_cor(plataforma::CorRgb c);
// {claro, escuro, transparencia} in this order (none: json_ou_nulo gives null).
constexpr auto campos_de(std::type_identity<CoresSistema>) {
    return nucleo::registro<CoresSistema>(
        "CoresSistema", nucleo::campo("claro", &CoresSistema::claro, "\"#rrggbb\", lower case."),
        nucleo::campo("escuro", &CoresSistema::escuro, "\"#rrggbb\", lower case."),
        nucleo::campo("transparencia", &CoresSistema::transparencia, "Whether the glass may be drawn."));
}
void to_json(nucleo::Json& j, const CoresSistema& c);

// The material's process-wide state.
struct EstadoMaterial {
    std::atomic<bool> transparencia_sistema{true};  // the last setting handed to aplicar_material_translucido
    std::atomic<bool> acrilico_aceito{true};        // the last switch-on was accepted
    std::atomic<plataforma::MaterialDaJanela*> janela{nullptr};  // none until the setup names the bar
};
EstadoMaterial& estado_material();

// Follows the system's transparency setting on the bar window. A refused
// switch-on is logged and leaves the bar solid; switching off never logs.
void aplicar_material_translucido(EstadoMaterial& m, bool transparencia);

// The accent colours and whether the glass may be drawn; none when the
// colours cannot be read.
std::optional<CoresSistema> ler_cores_sistema(plataforma::AparenciaDoSistema& a, const EstadoMaterial& m);

// Keeps the last colours it emitted and emits "cores-sistema" only on a change.
class ManipuladorCores {
public:
    using Emitir = std::function<void(nucleo::Json)>;
    ManipuladorCores(plataforma::AparenciaDoSistema& aparencia, EstadoMaterial& material, Emitir emitir,
                     std::optional<CoresSistema> inicial);
    // One change of the colours or of the transparency setting.
    void mudaram();

private:
    plataforma::AparenciaDoSistema& aparencia_;
    EstadoMaterial& material_;
    Emitir emitir_;
    std::mutex m_;
    std::optional<CoresSistema> ultimo_;
};

// Starts following the colours: reads them, subscribes the handler and
// keeps it for the process's life; logs once and answers the error when the
// changes cannot be followed.
nucleo::Status acompanhar_cores_sistema(std::shared_ptr<plataforma::AparenciaDoSistema> aparencia,
                                        EstadoMaterial& material, ManipuladorCores::Emitir emitir);

inline constexpr std::string_view kTemaRecusado =
    nucleo::deste_sistema({"O Windows não deixou trocar o tema.", "O sistema não deixou trocar o tema."});
// A press where the theme can only be read: the desktop changes it in its own settings.
inline constexpr std::string_view kTemaSoLeitura = nucleo::deste_sistema(
    {"O Windows não deixou trocar o tema.",
     "Este ambiente de trabalho só informa se o tema é claro ou escuro; a troca é feita nas configurações dele."});
// Nothing on this desktop tells or takes the scheme (no setting, no portal).
inline constexpr std::string_view kTemaSemFonte =
    nucleo::deste_sistema({"O Windows não deixou trocar o tema.",
                           "Este ambiente de trabalho não tem configuração de tema claro ou escuro para seguir nem "
                           "trocar."});

// The theme as read: apps and the system's surfaces dark, whether a press
// can change it, and whether anything on the desktop tells it at all.
struct EstadoTema {
    bool escuro = false;
    bool sistemaEscuro = false;
    bool alteravel = false;
    bool semFonte = false;
};
constexpr auto campos_de(std::type_identity<EstadoTema>) {
    return nucleo::registro<EstadoTema>(
        "EstadoTema", nucleo::campo("escuro", &EstadoTema::escuro),
        nucleo::campo("sistemaEscuro", &EstadoTema::sistemaEscuro),
        nucleo::campo("alteravel", &EstadoTema::alteravel,
                      "False where the desktop only tells the theme (it is changed in the desktop's own settings)."),
        nucleo::campo(
            "semFonte",
            [](const EstadoTema& e) { return nucleo::SeHouver<bool>{e.semFonte ? std::optional(true) : std::nullopt}; },
            "Present (true) where nothing on the desktop tells the theme (no setting to follow or change)."));
}
void to_json(nucleo::Json& j, const EstadoTema& e);

// Writes the theme when `escuro` is given (the system's surfaces follow
// `sistema_escuro`, else `escuro`), then answers {escuro, sistemaEscuro,
// alteravel} as read back; `alteravel` is false where the theme can only be
// read, and a write there answers kTemaSoLeitura. Where nothing tells the
// theme the reply adds "semFonte": true and a write answers kTemaSemFonte.
nucleo::Resultado<nucleo::Json> tema_windows(plataforma::TemaDoSistema& t, std::optional<bool> escuro,
                                             std::optional<bool> sistema_escuro);

struct ServicosCores {
    std::shared_ptr<plataforma::AparenciaDoSistema> aparencia;
    std::shared_ptr<plataforma::TemaDoSistema> tema;
    EstadoMaterial* material = &estado_material();
    // Runs a read of the colours where the system allows it (the GUI
    // thread); none when it could not run.
    std::function<std::optional<std::optional<CoresSistema>>(std::function<std::optional<CoresSistema>()>)>
        ler_no_principal;
};

void instalar_comandos_cores(nucleo::Despachante& d, ServicosCores s);

}  // namespace trelvo::barra
