#pragma once
// The keyboard hook's decisions: which tracked keys are down, whether a
// Super+digit key-down is captured (swallowed and queued for the bar) or
// passed on, and the lock-free ring through which the hook hands its records
// to the observer. Everything here runs in the path of every keystroke: no
// allocation, no lock, no log.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "plataforma/gancho_teclado.hpp"

namespace trelvo::janelas {

using plataforma::SimboloDeTecla;

// Key bits: 0x1/0x2 Super keys, 0x4/0x8 Shift, 0x10/0x20 Ctrl, 0x40/0x80
// Alt, 1 << (d + 8) the digit d = 1..9, 1 << 18 the digit 0 (n = 10).
inline constexpr std::uint32_t kBitsSuper = 0x3, kBitsShift = 0xC, kBitsCtrlAlt = 0xF0;

// The bit of a key; 0 for keys that are not tracked.
std::uint32_t bit_da_tecla(SimboloDeTecla tecla);
// The digit n = 1..10 of a digit bit; 0 for other bits.
std::uint8_t digito_do_bit(std::uint32_t bit);
std::uint32_t bit_do_digito(std::uint8_t n);

enum class EstadoDigito : std::uint8_t { Solto = 0, Visto = 1, Acionado = 2 };

struct Captura {
    std::uint32_t tempo = 0;
    std::uint8_t n = 0;
    bool nova = false;
};

struct Decisao {
    bool outro = false, shift = false, visivel = false, substitui = false, engolida = false;
    std::uint8_t teclasSuper = 0;
};

struct Tecla {
    SimboloDeTecla tecla = SimboloDeTecla::outra;
    std::uint32_t codigo = 0, tempo = 0;  // the platform's key code; the event's time in ms
    bool injetada = false, propria = false;
    std::int64_t entrada_ns = 0;  // the monotonic clock when the hook was entered
    std::optional<Captura> atalhoCapturado;
    std::uint8_t teclasSuperDaTecla = 0;
    std::optional<Decisao> decisao;
    bool solta = false;
    bool soltaSemAperto = false;
};

struct Texto {
    bool falhou = false;     // logged as a warning
    const char* texto = "";  // static text of the hook thread
};

struct Instalado {
    std::uint32_t instante_ms = 0, tidInstalou = 0, tidBombeia = 0;
};

struct Reinstalacao {
    bool falhou = false;
    std::uint32_t inicio_ms = 0, fim_ms = 0, tidInstalou = 0, tidBombeia = 0;
    bool anteriorRemovido = false;
};

using EventoGancho = std::variant<Tecla, Texto, Instalado, Reinstalacao>;

// One producer (the hook thread), one consumer (the observer). Pushing never
// blocks: a full ring drops the record.
class FilaGancho {
public:
    static constexpr std::uint64_t kCapacidade = 256;

    // Producer side. False when the ring was full.
    bool empurrar(const EventoGancho& e);
    bool cheia() const;

    // Consumer side: one record, or none when empty.
    std::optional<EventoGancho> retirar();
    // Parks until a record is pushed or the ring is closed; false when closed
    // and empty.
    bool esperar();
    // Wakes the consumer for good (at exit, and in tests).
    void fechar();

private:
    std::array<EventoGancho, kCapacidade> slots_{};
    std::atomic<std::uint64_t> escrita_{0}, leitura_{0};
    std::atomic<std::uint32_t> sinal_{0};
    std::atomic<bool> fechada_{false};
};

// The process-wide state of the hook.
struct EstadoGancho {
    std::uint32_t mascara_teclas = 0;    // hook thread only
    std::uint32_t teclas_engolidas = 0;  // hook thread only
    std::array<std::atomic<std::uint8_t>, 10> estado_dos_digitos{};
    std::atomic<std::uint32_t> ultima_tecla_real{0};
    std::atomic<std::uint64_t> duracao_maxima_do_gancho{0};  // ns
    std::atomic<std::uint32_t> eventos_perdidos{0};
    // The bar holds the system's Super+digit grab: no taskbar of the desktop
    // owns those keys, so the bar acts on them as with the taskbar changed.
    std::atomic<bool> super_digito_capturado{false};
    FilaGancho fila;
    std::mutex m_reinstalacoes;
    std::vector<Reinstalacao> reinstalacoes_pendentes;

    EstadoDigito digito(std::uint8_t n) const {
        return static_cast<EstadoDigito>(estado_dos_digitos[n - 1].load(std::memory_order_acquire));
    }
};

// One keyboard event as the hook receives it (plataforma::EventoTeclado's
// fields), with the moment the hook was entered.
struct EntradaGancho {
    SimboloDeTecla tecla = SimboloDeTecla::outra;
    bool baixa = true;
    std::uint32_t tempo = 0;
    bool injetada = false, propria = false;
    std::uint32_t codigo = 0;
    std::int64_t entrada_ns = 0;  // the monotonic clock in ns
};

// What the hook reads outside its own state.
struct AmbienteGancho {
    const std::atomic<bool>* barra_visivel = nullptr;
    const std::atomic<bool>* barra_windows_alterada = nullptr;
    // Whether the key is physically down now (only asked for a repeat of a
    // press the bar page acted on).
    std::function<bool(SimboloDeTecla tecla)> tecla_baixa;
    // The monotonic clock in ns, for the longest run.
    std::function<std::int64_t()> relogio_ns;
};

// The hook procedure: true when the event is swallowed.
bool gancho_teclado(EstadoGancho& g, const AmbienteGancho& amb, const EntradaGancho& e);

// After a fresh hook: resynchronise from the real keyboard; digits not held
// down go back to Solto.
void resincronizar_gancho(EstadoGancho& g, std::uint32_t teclas_baixas);

// A reinstallation result; never lost when the ring is full.
void anotar_reinstalacao(EstadoGancho& g, Reinstalacao r);

}  // namespace trelvo::janelas
