#pragma once
// Registered window messages sent to the top-level windows of a process
// (the installer asks running copies to close this way). On Linux: an
// interned X atom sent as a ClientMessage.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trelvo {

class MensagensJanelas {
public:
    virtual ~MensagensJanelas() = default;
    // The message's value; 0 when it cannot be registered.
    virtual std::uint32_t registrar(std::string_view nome) = 0;
    // Posts the message to every top-level window of the process; failures are ignored.
    virtual void postar_ao_processo(std::uint32_t pid, std::uint32_t mensagem) = 0;
};

// Without a window system every registration fails.
class MensagensIndisponiveis final : public MensagensJanelas {
public:
    std::uint32_t registrar(std::string_view) override { return 0; }
    void postar_ao_processo(std::uint32_t, std::uint32_t) override {}
};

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

}  // namespace trelvo
