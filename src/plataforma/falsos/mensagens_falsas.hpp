#pragma once
// Window messages for tests.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/mensagens.hpp"

namespace trelvo::plataforma {

// Records what was posted; registration can be made to fail.
class MensagensFalsas final : public MensagensJanelas {
public:
    bool falhar_registro = false;
    std::uint32_t registrar(std::string_view nome) override {
        std::lock_guard lk(m_);
        if (falhar_registro) return 0;
        auto [it, novo] = valores_.emplace(std::string(nome), 0xC000u + static_cast<std::uint32_t>(valores_.size()));
        return it->second;
    }
    void postar_ao_processo(std::uint32_t pid, std::uint32_t mensagem) override {
        std::lock_guard lk(m_);
        postadas.emplace_back(pid, mensagem);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> postadas;

private:
    std::mutex m_;
    std::map<std::string, std::uint32_t, std::less<>> valores_;
};

}  // namespace trelvo::plataforma
