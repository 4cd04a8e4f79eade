#pragma once
// The user's language and clock as the system reports them, and the choice of
// language for the back end's own texts.
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/config.hpp"
#include "nucleo/registro.hpp"

namespace trelvo::plataforma {
class FonteIdioma;
}

namespace trelvo::aplicacao {

struct IdiomaWindows {
    std::string interface;       // first preferred display language, e.g. "pt-BR"; empty when unknown
    std::string formato;         // locale of number, date and time formats; empty when unknown
    std::optional<bool> hora24;  // none when the short time format names no hour
    bool segundos = false;       // the taskbar clock shows seconds
    bool operator==(const IdiomaWindows&) const = default;
};

// Reads afresh at every call; never fails (each failure empties one field).
IdiomaWindows ler_idioma_windows();
IdiomaWindows ler_idioma_windows(plataforma::FonteIdioma& fonte);

// The reply of idioma_windows: interface, formato, hora24, segundos.
constexpr auto campos_de(std::type_identity<IdiomaWindows>) {
    return nucleo::registro<IdiomaWindows>(
        "IdiomaWindows",
        nucleo::campo("interface", &IdiomaWindows::interface,
                      "The first preferred display language, e.g. \"pt-BR\"; empty when unknown."),
        nucleo::campo("formato", &IdiomaWindows::formato,
                      "The locale of number, date and time formats; empty when unknown."),
        nucleo::campo("hora24", &IdiomaWindows::hora24, "Null when the short time format names no hour."),
        nucleo::campo("segundos", &IdiomaWindows::segundos, "The taskbar clock shows seconds."));
}
void to_json(nucleo::Json& j, const IdiomaWindows& i);

// Whether a short time pattern (Windows notation) uses a 24-hour clock: only
// the part before the first ";" and outside apostrophes counts; the first H
// gives true, the first h false; none when neither appears.
std::optional<bool> hora24_do_padrao(std::string_view padrao);

// True when the tag's first two characters are "pt" in any letter case.
bool idioma_e_portugues(std::string_view tag);

// Whether the back end's own texts are Portuguese. With "sistema" this reads
// the system, so callers release the configuration mutex first.
bool usar_portugues(nucleo::IdiomaConfig idioma);
bool usar_portugues(nucleo::IdiomaConfig idioma, plataforma::FonteIdioma& fonte);

}  // namespace trelvo::aplicacao
