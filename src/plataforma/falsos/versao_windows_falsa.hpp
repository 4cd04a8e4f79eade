#pragma once
// A fake NT\CurrentVersion key for tests.
#include <map>
#include <string>

#include "plataforma/versao_windows.hpp"

namespace trelvo::plataforma {

class RegistroVersaoFalso final : public RegistroVersaoWindows {
public:
    std::map<std::string, std::string, std::less<>> valores;
    int leituras = 0;

    bool disponivel() const override { return true; }
    std::optional<std::string> ler_valor(std::string_view nome) override {
        ++leituras;
        auto it = valores.find(nome);
        if (it == valores.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace trelvo::plataforma
