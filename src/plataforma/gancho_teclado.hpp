#pragma once
// The system-wide keyboard hook that watches the Super key,
// Shift, Ctrl, Alt and the digits, and can swallow a Super+digit so that
// only the bar acts on it. Events reach the procedure on the hook thread in
// the hook's own terms: the key as a symbol, pressed or released, typed or
// injected; each platform's layer translates its key events into them.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace trelvo::plataforma {

// The keys the hook tells apart; each platform's layer names its own key codes with these.
enum class SimboloDeTecla : std::uint8_t {
    outra,
    neutra,  // the unassigned key of the masking keystroke
    super_esquerda,
    super_direita,
    shift_esquerdo,
    shift_direito,
    ctrl_esquerdo,
    ctrl_direito,
    alt_esquerdo,
    alt_direito,
    digito_0,
    digito_1,
    digito_2,
    digito_3,
    digito_4,
    digito_5,
    digito_6,
    digito_7,
    digito_8,
    digito_9,
};

// The symbol of the digit d = 0..9.
constexpr SimboloDeTecla simbolo_do_digito(int d) {
    return static_cast<SimboloDeTecla>(static_cast<int>(SimboloDeTecla::digito_0) + d);
}
// The digit 0..9 of a digit's symbol; -1 for the other keys.
constexpr int digito_do_simbolo(SimboloDeTecla t) {
    const int d = static_cast<int>(t) - static_cast<int>(SimboloDeTecla::digito_0);
    return d >= 0 && d <= 9 ? d : -1;
}
// The symbol as the log lines write it: "super_esquerda", "5".
std::string_view nome_da_tecla(SimboloDeTecla t);

struct EventoTeclado {
    SimboloDeTecla tecla = SimboloDeTecla::outra;
    bool baixa = true;         // pressed; false when released
    std::uint32_t tempo = 0;   // the monotonic clock in ms, wrapping at 32 bits
    bool injetada = false;     // synthesised by a program rather than typed
    bool propria = false;      // injected by this program (its masking keystroke)
    std::uint32_t codigo = 0;  // the platform's own key code, for the log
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
    // Whether the key is physically down.
    virtual bool tecla_baixa(SimboloDeTecla tecla) = 0;
    // Which of the keys are physically down, read at once: bit i for teclas[i]
    // (at most 32 keys).
    virtual std::uint32_t teclas_baixas(std::span<const SimboloDeTecla> teclas) {
        std::uint32_t m = 0;
        for (std::size_t i = 0; i < teclas.size() && i < 32; ++i)
            if (tecla_baixa(teclas[i])) m |= 1u << i;
        return m;
    }
    // A down and up of an unassigned key marked as the program's own; the
    // number of the two events the system took.
    virtual std::uint32_t injetar_tecla_neutra() = 0;
};

class TecladoIndisponivel final : public Teclado {
public:
    bool tecla_baixa(SimboloDeTecla) override;
    std::uint32_t injetar_tecla_neutra() override;
};

}  // namespace trelvo::plataforma
