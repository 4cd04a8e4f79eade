#pragma once
// Registered window messages sent to the top-level windows of a process
// (the installer asks running copies to close this way). On Linux: an
// interned X atom sent as a ClientMessage.
#include <cstdint>
#include <string_view>

namespace trelvo::plataforma {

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

}  // namespace trelvo::plataforma
