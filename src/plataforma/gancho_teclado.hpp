#pragma once
// The system-wide keyboard hook that watches the Windows (Super) key,
// Shift, Ctrl, Alt and the digits, and can swallow a Windows+digit so that
// only the bar acts on it. Events reach the procedure on the hook thread, in
// the terms of the Windows hook: virtual keys, hook flags, key messages.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace trelvo::plataforma {

struct EventoTeclado {
    std::uint32_t mensagem = 0x100;  // 0x100 down, 0x101 up
    std::uint32_t vk = 0, scan = 0, flags = 0, tempo = 0;
    std::uint64_t extra = 0;  // the program's own marker on its injected keys
};

// True swallows the event; called on the hook thread only.
using ProcedimentoGancho = std::function<bool(const EventoTeclado&)>;

class GanchoTeclado {
public:
    virtual ~GanchoTeclado() = default;
    // Installs the hook for the calling thread; an error text when refused.
    // Over a hook in force, the new one is put in before the old one goes,
    // and a refusal leaves the old one working.
    virtual bool instalar(std::string& erro) = 0;
    virtual void remover() = 0;
    // A hook that delivers its events through the hook thread's own
    // connection is pumped by that thread: wait up to `ate` for events and
    // deliver them (milliseconds::max() waits with no limit, until an event
    // or acordar). The thread then also polls its messages between pumps.
    virtual bool bombeia() const { return false; }
    virtual void bombear(std::chrono::milliseconds ate) { (void)ate; }
    // Cuts a pump that is waiting short, or the next one (any thread), so
    // that the pumping thread looks at its messages at once.
    virtual void acordar() {}
};

class GanchoTecladoIndisponivel final : public GanchoTeclado {
public:
    bool instalar(std::string& erro) override {
        erro = "gancho de teclado indisponível neste sistema";
        return false;
    }
    void remover() override {}
};

// The keyboard itself: which keys are down now, and the masking keystroke.
class Teclado {
public:
    virtual ~Teclado() = default;
    // Whether the key of this virtual-key code is physically down.
    virtual bool tecla_baixa(std::uint32_t vk) = 0;
    // Which of the keys are physically down, read at once: bit i for vks[i]
    // (at most 32 keys).
    virtual std::uint32_t teclas_baixas(std::span<const std::uint32_t> vks) {
        std::uint32_t m = 0;
        for (std::size_t i = 0; i < vks.size() && i < 32; ++i)
            if (tecla_baixa(vks[i])) m |= 1u << i;
        return m;
    }
    // A down and up of an unassigned key marked as the program's own; the
    // number of the two events the system took.
    virtual std::uint32_t injetar_tecla_neutra() = 0;
};

class TecladoIndisponivel final : public Teclado {
public:
    bool tecla_baixa(std::uint32_t) override;
    std::uint32_t injetar_tecla_neutra() override;
};

}  // namespace trelvo::plataforma
