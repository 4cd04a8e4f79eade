#include "janelas/gancho.hpp"

namespace trelvo::janelas {

std::uint32_t bit_da_tecla(SimboloDeTecla tecla) {
    using S = SimboloDeTecla;
    if (tecla >= S::super_esquerda && tecla <= S::alt_direito)
        return 1u << (static_cast<int>(tecla) - static_cast<int>(S::super_esquerda));
    const int d = plataforma::digito_do_simbolo(tecla);
    if (d == 0) return 1u << 18;
    if (d > 0) return 1u << (d + 8);
    return 0;
}

std::uint8_t digito_do_bit(std::uint32_t bit) {
    for (std::uint8_t n = 1; n <= 10; ++n)
        if (bit == bit_do_digito(n)) return n;
    return 0;
}

std::uint32_t bit_do_digito(std::uint8_t n) { return n >= 1 && n <= 10 ? 1u << (n + 8) : 0; }

bool FilaGancho::empurrar(const EventoGancho& e) {
    const auto w = escrita_.load(std::memory_order_relaxed);
    if (w - leitura_.load(std::memory_order_acquire) >= kCapacidade) return false;
    slots_[w % kCapacidade] = e;
    escrita_.store(w + 1, std::memory_order_release);
    sinal_.fetch_add(1, std::memory_order_release);
    sinal_.notify_one();
    return true;
}

bool FilaGancho::cheia() const {
    return escrita_.load(std::memory_order_relaxed) - leitura_.load(std::memory_order_acquire) >= kCapacidade;
}

std::optional<EventoGancho> FilaGancho::retirar() {
    const auto r = leitura_.load(std::memory_order_relaxed);
    if (escrita_.load(std::memory_order_acquire) == r) return std::nullopt;
    EventoGancho e = slots_[r % kCapacidade];
    leitura_.store(r + 1, std::memory_order_release);
    return e;
}

bool FilaGancho::esperar() {
    for (;;) {
        const auto s = sinal_.load(std::memory_order_acquire);
        if (escrita_.load(std::memory_order_acquire) != leitura_.load(std::memory_order_relaxed)) return true;
        if (fechada_.load(std::memory_order_acquire)) return false;
        sinal_.wait(s, std::memory_order_acquire);
    }
}

void FilaGancho::fechar() {
    fechada_.store(true, std::memory_order_release);
    sinal_.fetch_add(1, std::memory_order_release);
    sinal_.notify_all();
}

namespace {

void empurrar_ou_contar(EstadoGancho& g, const EventoGancho& e, bool& enfileirado) {
    enfileirado = g.fila.empurrar(e);
    if (!enfileirado) g.eventos_perdidos.fetch_add(1, std::memory_order_relaxed);
}

bool decidir(EstadoGancho& g, const AmbienteGancho& amb, const EntradaGancho& e) {
    const bool baixa = e.baixa;
    if (!e.propria) g.ultima_tecla_real.store(e.tempo, std::memory_order_relaxed);

    const std::uint32_t bit = bit_da_tecla(e.tecla);
    if (bit == 0) return false;
    const std::uint32_t antes = g.mascara_teclas;
    g.mascara_teclas = baixa ? (antes | bit) : (antes & ~bit);
    const bool estava = (antes & bit) != 0;
    // An injected release of a key already up repeats one the server passed
    // on before (xdotool releases a chord's modifier twice): it changes
    // nothing and no press was lost. A typed key never repeats its release.
    if (!baixa && !estava && e.injetada) return false;

    const std::uint8_t n = digito_do_bit(bit);
    if (n != 0) {
        auto& slot = g.estado_dos_digitos[n - 1];
        if (!baixa) {
            slot.store(static_cast<std::uint8_t>(EstadoDigito::Solto), std::memory_order_release);
        } else {
            // The page may act on this very press meanwhile: every failed
            // exchange decides again, so one press never acts twice.
            auto atual = slot.load(std::memory_order_acquire);
            for (;;) {
                if (atual == static_cast<std::uint8_t>(EstadoDigito::Acionado) && amb.tecla_baixa &&
                    amb.tecla_baixa(e.tecla))
                    return true;  // the repeat of a press the bar page already acted on
                if (slot.compare_exchange_weak(atual, static_cast<std::uint8_t>(EstadoDigito::Visto),
                                               std::memory_order_acq_rel))
                    break;
            }
        }
    }
    const bool engolidaAntes = (g.teclas_engolidas & bit) != 0;

    Tecla t;
    t.tecla = e.tecla;
    t.codigo = e.codigo;
    t.tempo = e.tempo;
    t.injetada = e.injetada;
    t.propria = e.propria;
    t.entrada_ns = e.entrada_ns;
    t.solta = !baixa;
    bool enfileirado = false;

    if (bit & kBitsSuper) {
        t.teclasSuperDaTecla = static_cast<std::uint8_t>(bit);
        t.soltaSemAperto = !baixa && !estava;
        empurrar_ou_contar(g, t, enfileirado);
        return false;
    }
    const bool win = (antes & kBitsSuper) != 0;
    if (n == 0 || (!win && !engolidaAntes)) {
        // Modifiers, and digits typed without the Super key.
        if (baixa || estava) return false;
        t.soltaSemAperto = true;
        empurrar_ou_contar(g, t, enfileirado);
        return false;
    }

    Decisao d;
    d.outro = (antes & kBitsCtrlAlt) != 0;
    d.shift = (antes & kBitsShift) != 0;
    d.visivel = amb.barra_visivel && amb.barra_visivel->load(std::memory_order_relaxed);
    d.substitui = (amb.barra_windows_alterada && amb.barra_windows_alterada->load(std::memory_order_relaxed)) ||
                  g.super_digito_capturado.load(std::memory_order_relaxed);
    const bool captura = baixa && !d.outro && !engolidaAntes && d.visivel && d.substitui;
    if (!baixa && engolidaAntes) g.teclas_engolidas &= ~bit;
    d.engolida = baixa && (captura || engolidaAntes);
    d.teclasSuper = static_cast<std::uint8_t>(antes & kBitsSuper);
    t.decisao = d;
    t.soltaSemAperto = !baixa && !estava;
    if (captura) t.atalhoCapturado = Captura{e.tempo, n, d.shift};
    empurrar_ou_contar(g, t, enfileirado);

    if (captura) {
        if (!enfileirado) return false;  // the ring is full: the desktop handles the shortcut itself
        g.teclas_engolidas |= bit;
        return true;
    }
    return baixa && engolidaAntes;
}

}  // namespace

bool gancho_teclado(EstadoGancho& g, const AmbienteGancho& amb, const EntradaGancho& e) {
    const bool engolida = decidir(g, amb, e);
    if (amb.relogio_ns) {
        const auto decorrido = amb.relogio_ns() - e.entrada_ns;
        const auto d = static_cast<std::uint64_t>(decorrido < 0 ? 0 : decorrido);
        auto maior = g.duracao_maxima_do_gancho.load(std::memory_order_relaxed);
        while (d > maior && !g.duracao_maxima_do_gancho.compare_exchange_weak(maior, d, std::memory_order_relaxed)) {}
    }
    return engolida;
}

void resincronizar_gancho(EstadoGancho& g, std::uint32_t teclas_baixas) {
    g.mascara_teclas = teclas_baixas;
    g.teclas_engolidas = 0;
    for (std::uint8_t n = 1; n <= 10; ++n)
        if (!(teclas_baixas & bit_do_digito(n)))
            g.estado_dos_digitos[n - 1].store(static_cast<std::uint8_t>(EstadoDigito::Solto),
                                              std::memory_order_release);
}

void anotar_reinstalacao(EstadoGancho& g, Reinstalacao r) {
    if (g.fila.empurrar(r)) return;
    g.eventos_perdidos.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lk(g.m_reinstalacoes);
    g.reinstalacoes_pendentes.push_back(r);
}

}  // namespace trelvo::janelas
