#include "janelas/gancho_do_programa.hpp"

#include <chrono>
#include <span>
#include <thread>

namespace trelvo::janelas {

namespace {

std::uint32_t id_da_thread() {
    return static_cast<std::uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

using S = SimboloDeTecla;
constexpr SimboloDeTecla kTeclasRastreadas[] = {
    S::super_esquerda, S::super_direita, S::shift_esquerdo, S::shift_direito, S::ctrl_esquerdo, S::ctrl_direito,
    S::alt_esquerdo,   S::alt_direito,   S::digito_1,       S::digito_2,      S::digito_3,      S::digito_4,
    S::digito_5,       S::digito_6,      S::digito_7,       S::digito_8,      S::digito_9,      S::digito_0};

}  // namespace

EstadoGancho& estado_do_gancho() {
    static EstadoGancho* g = new EstadoGancho();  // threads may read it while the process ends
    return *g;
}

std::uint32_t milissegundos_monotonicos() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

std::int64_t nanossegundos_monotonicos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::uint32_t estado_das_teclas(plataforma::Teclado& teclado) {
    const std::span<const SimboloDeTecla> teclas(kTeclasRastreadas);
    const std::uint32_t baixas = teclado.teclas_baixas(teclas);
    std::uint32_t m = 0;
    for (std::size_t i = 0; i < teclas.size(); ++i)
        if (baixas & (1u << i)) m |= bit_da_tecla(teclas[i]);
    return m;
}

// Sampled on every step of the shortcuts: both keys in one reading.
std::uint8_t teclas_super(plataforma::Teclado& teclado) {
    static constexpr SimboloDeTecla kSuper[] = {S::super_esquerda, S::super_direita};
    return static_cast<std::uint8_t>(teclado.teclas_baixas(kSuper) & 3);
}

plataforma::ProcedimentoGancho procedimento_do_gancho(EstadoGancho& g, AmbienteGancho amb) {
    return [&g, amb = std::move(amb)](const plataforma::EventoTeclado& e) {
        const std::int64_t entrada_ns = amb.relogio_ns ? amb.relogio_ns() : 0;
        return gancho_teclado(g, amb, {e.tecla, e.baixa, e.tempo, e.injetada, e.propria, e.codigo, entrada_ns});
    };
}

bool GanchoComRegistros::instalar(std::string& erro) {
    const auto inicio = milissegundos_monotonicos();
    const bool ok = base_->instalar(erro);
    const auto tid = id_da_thread();
    if (!ja_instalou_) {
        if (ok) {
            ja_instalou_ = true;
            if (!g_.fila.empurrar(Instalado{milissegundos_monotonicos(), tid, tid})) g_.eventos_perdidos.fetch_add(1);
        } else if (!g_.fila.empurrar(Texto{true, "gancho de teclado não instalou"})) {
            g_.eventos_perdidos.fetch_add(1);
        }
        instalado_ = ok;
        return ok;
    }
    Reinstalacao r;
    r.inicio_ms = inicio;
    r.tidInstalou = tid;
    r.tidBombeia = tid;
    // The base puts the new hook in before removing the old one; a refused
    // one leaves the old hook in force.
    r.anteriorRemovido = ok && instalado_;
    r.falhou = !ok;
    if (ok) resincronizar_gancho(g_, estado_das_teclas(teclado_));
    r.fim_ms = milissegundos_monotonicos();
    anotar_reinstalacao(g_, r);
    instalado_ = instalado_ || ok;
    return ok;
}

void GanchoComRegistros::remover() {
    base_->remover();
    if (!instalado_) return;
    instalado_ = false;
    if (!g_.fila.empurrar(Texto{false, "gancho de teclado removido"})) g_.eventos_perdidos.fetch_add(1);
}

}  // namespace trelvo::janelas
