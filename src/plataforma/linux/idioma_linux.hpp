#pragma once
// Language and clock on Linux: the locale environment variables, and the
// desktop's clock settings when a reader for them is installed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "plataforma/idioma.hpp"

namespace trelvo::plataforma {

// The desktop's clock settings (GNOME's clock-format and clock-show-seconds).
struct RelogioDesktop {
    std::optional<bool> hora24;
    std::optional<bool> segundos;
};
using LeitorRelogioDesktop = std::function<std::optional<RelogioDesktop>()>;

class FonteIdiomaLinux final : public FonteIdioma {
public:
    explicit FonteIdiomaLinux(LeitorRelogioDesktop leitor = {}) : leitor_(std::move(leitor)) {}
    std::optional<std::string> idioma_interface() override;
    std::optional<std::string> nome_locale() override;
    std::optional<std::string> padrao_hora_curta() override;
    std::optional<std::uint32_t> segundos_no_relogio() override;

private:
    LeitorRelogioDesktop leitor_;
};

// "pt_BR.UTF-8" -> "pt-BR", "en_US@euro" -> "en-US"; none for "", "C" and "POSIX".
std::optional<std::string> tag_de_locale(std::string_view locale);

// A strftime time format ("%H:%M:%S", "%I:%M %p", "%r") in Windows pattern
// notation ("HH:mm:ss", "hh:mm tt"), literal text quoted.
std::string padrao_de_strftime(std::string_view formato);

}  // namespace trelvo::plataforma
