#pragma once
// The user's credential store: one item per secret, addressed by the owning
// widget (or service) and the secret's name. Values are bytes; the store
// never logs them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

class Cofre {
public:
    virtual ~Cofre() = default;
    // The stored bytes; none when absent and for every failure (no store
    // running, a locked store, a refused read).
    virtual std::optional<std::string> ler(std::string_view widget, std::string_view nome) = 0;
    // Creates or replaces the item; on failure the store's own message.
    virtual nucleo::Status gravar(std::string_view widget, std::string_view nome, std::string_view valor) = 0;
    // Removes the item; on failure the store's own message.
    virtual nucleo::Status apagar(std::string_view widget, std::string_view nome) = 0;
};

// What the store reports when the system has none: reads find nothing and
// writes fail with this text, of the kind chaveiro.
inline constexpr std::string_view kCofreIndisponivel = "o chaveiro do sistema não está disponível";

class CofreIndisponivel final : public Cofre {
public:
    std::optional<std::string> ler(std::string_view, std::string_view) override { return std::nullopt; }
    nucleo::Status gravar(std::string_view, std::string_view, std::string_view) override {
        return nucleo::erro(std::string(kCofreIndisponivel), nucleo::TipoDeErro::chaveiro);
    }
    nucleo::Status apagar(std::string_view, std::string_view) override {
        return nucleo::erro(std::string(kCofreIndisponivel), nucleo::TipoDeErro::chaveiro);
    }
};

}  // namespace trelvo::plataforma
