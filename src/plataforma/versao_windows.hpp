#pragma once
// String values under the Windows NT\CurrentVersion key (CurrentBuild and the
// like). Linux has none of them: the facility reports itself unavailable.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace trelvo::plataforma {

class RegistroVersaoWindows {
public:
    virtual ~RegistroVersaoWindows() = default;
    // False when the system has no such values at all.
    virtual bool disponivel() const = 0;
    // The raw string value (possibly with trailing NULs or blanks), or none
    // when it is missing, of another type or too long.
    virtual std::optional<std::string> ler_valor(std::string_view nome) = 0;
};

class RegistroVersaoIndisponivel final : public RegistroVersaoWindows {
public:
    bool disponivel() const override { return false; }
    std::optional<std::string> ler_valor(std::string_view) override { return std::nullopt; }
};

std::shared_ptr<RegistroVersaoWindows> registro_versao_windows();
void definir_registro_versao_windows(std::shared_ptr<RegistroVersaoWindows> r);

}  // namespace trelvo::plataforma

namespace trelvo::plataforma {

// A string value under Windows NT\CurrentVersion, trimmed; none when missing,
// empty or when the system has no such values (logged once).
std::optional<std::string> ler_valor_versao_windows(std::string_view nome);
std::optional<std::string> ler_valor_versao_windows(plataforma::RegistroVersaoWindows& registro, std::string_view nome);

// "CurrentBuild" as a number, read once per process.
std::optional<std::uint32_t> numero_build_windows();
// The parsing rule: decimal digits with at most one leading "+", up to 4294967295.
std::optional<std::uint32_t> numero_build_de_texto(std::optional<std::string_view> texto);

}  // namespace trelvo::plataforma
