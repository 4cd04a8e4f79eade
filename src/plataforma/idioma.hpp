#pragma once
// What the system says about the user's language and clock, read afresh at
// every call. Each method answers none when the system does not say.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace trelvo::plataforma {

class FonteIdioma {
public:
    virtual ~FonteIdioma() = default;
    // The first preferred display language as a tag, e.g. "pt-BR".
    virtual std::optional<std::string> idioma_interface() = 0;
    // The name of the locale that governs formats, e.g. "en-GB".
    virtual std::optional<std::string> nome_locale() = 0;
    // The short time pattern in Windows notation ("HH:mm", "h:mm tt"; text in
    // apostrophes is literal).
    virtual std::optional<std::string> padrao_hora_curta() = 0;
    // Whether the taskbar clock shows seconds, as the stored number.
    virtual std::optional<std::uint32_t> segundos_no_relogio() = 0;
};

// The process's source: the Linux one unless start-up or a test replaced it.
std::shared_ptr<FonteIdioma> fonte_idioma();
void definir_fonte_idioma(std::shared_ptr<FonteIdioma> fonte);

}  // namespace trelvo::plataforma
