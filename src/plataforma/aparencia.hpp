#pragma once
// The desktop's look as the bar follows it: the accent colour, the
// transparency setting, the translucent material of the bar window and the
// switch between the light and the dark theme.
#include <cstdint>
#include <functional>
#include <optional>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

struct CorRgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const CorRgb&) const = default;
};

// The accent colours for light and for dark backgrounds.
struct CoresDeDestaque {
    CorRgb claro, escuro;
};

class AparenciaDoSistema {
public:
    virtual ~AparenciaDoSistema() = default;
    // None when the colours cannot be read.
    virtual std::optional<CoresDeDestaque> cores_de_destaque() = 0;
    // The system's transparency-effects setting; none when it has none or
    // it cannot be read (callers read that as on).
    virtual std::optional<bool> transparencia() = 0;
    // Calls `mudou` after every change of the colours or of the
    // transparency setting, for as long as this object lives; an error when
    // the changes cannot be followed.
    virtual nucleo::Status acompanhar(std::function<void()> mudou) = 0;
};

// The translucent material of the bar window.
class MaterialDaJanela {
public:
    virtual ~MaterialDaJanela() = default;
    // Switches the material on or off; whether the system accepted it.
    virtual bool aplicar(bool ligar) = 0;
};

// The light or dark theme of applications and of the system's own surfaces.
struct EstadoDoTema {
    std::optional<bool> apps_escuro;     // none: the value is missing
    std::optional<bool> sistema_escuro;  // none: the value is missing
};

class TemaDoSistema {
public:
    virtual ~TemaDoSistema() = default;
    // False when the system offers no theme switch here.
    virtual bool disponivel() = 0;
    // False where the theme can be read but not changed from here (a source
    // that only tells the scheme, a setting locked by the administrator).
    virtual bool gravavel() = 0;
    virtual nucleo::Status escrever_apps(bool escuro) = 0;
    virtual nucleo::Status escrever_sistema(bool escuro) = 0;
    virtual EstadoDoTema ler() = 0;
    // Tells the running programs that the theme changed; may be a no-op
    // where the setting itself notifies them.
    virtual void anunciar() = 0;
};

}  // namespace trelvo::plataforma
