#pragma once
// Scriptable language source for tests: each field none means the system
// call fails.
#include <mutex>

#include "plataforma/idioma.hpp"

namespace trelvo::plataforma {

class FonteIdiomaFalsa final : public FonteIdioma {
public:
    std::optional<std::string> interface;
    std::optional<std::string> locale;
    std::optional<std::string> hora_curta;
    std::optional<std::uint32_t> segundos;
    int leituras = 0;

    std::optional<std::string> idioma_interface() override {
        ++leituras;
        return interface;
    }
    std::optional<std::string> nome_locale() override { return locale; }
    std::optional<std::string> padrao_hora_curta() override { return hora_curta; }
    std::optional<std::uint32_t> segundos_no_relogio() override { return segundos; }
};

}  // namespace trelvo::plataforma
