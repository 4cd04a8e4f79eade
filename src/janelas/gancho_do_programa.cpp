#include "janelas/gancho_do_programa.hpp"

#include <chrono>
#include <span>
#include <thread>

namespace trelvo::janelas {

namespace {

std::uint32_t id_da_thread() {
    return static_cast<std::uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

constexpr std::uint32_t kTeclasRastreadas[] = {kVkLWin,  kVkRWin,  kVkLShift, kVkRShift, kVkLControl, kVkRControl,
                                               kVkLMenu, kVkRMenu, '1',       '2',       '3',         '4',
                                               '5',      '6',      '7',       '8',       '9',         '0'};

}  // namespace

EstadoGancho& estado_do_gancho() {
    static EstadoGancho* g = new EstadoGancho();  // threads may read it while the process ends
    return *g;
}

std::uint32_t tick_do_sistema() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

std::int64_t contador_de_desempenho() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::uint32_t estado_das_teclas(plataforma::Teclado& teclado) {
    const std::span<const std::uint32_t> vks(kTeclasRastreadas);
    const std::uint32_t baixas = teclado.teclas_baixas(vks);
    std::uint32_t m = 0;
    for (std::size_t i = 0; i < vks.size(); ++i)
        if (baixas & (1u << i)) m |= bit_da_tecla(vks[i], 0, 0);
    return m;
}

// Sampled on every step of the shortcuts: both keys in one reading.
std::uint8_t teclas_windows(plataforma::Teclado& teclado) {
    static constexpr std::uint32_t kWindows[] = {kVkLWin, kVkRWin};
    return static_cast<std::uint8_t>(teclado.teclas_baixas(kWindows) & 3);
}

plataforma::ProcedimentoGancho procedimento_do_gancho(EstadoGancho& g, AmbienteGancho amb) {
    return [&g, amb = std::move(amb)](const plataforma::EventoTeclado& e) {
        EntradaGancho x;
        x.qpc = amb.contador ? amb.contador() : 0;
        x.mensagem = e.mensagem;
        x.vk = e.vk;
        x.scan = e.scan;
        x.flags = e.flags;
        x.tempo = e.tempo;
        x.extra = e.extra;
        return gancho_teclado(g, amb, x);
    };
}

void anotar_prioridade_do_gancho(EstadoGancho& g, std::uint32_t erro) {
    if (!g.fila.empurrar(Texto{erro != 0 ? 1u : 0u, erro, "gancho prioridade da thread HIGHEST"}))
        g.eventos_perdidos.fetch_add(1);
}

bool GanchoComRegistros::instalar(std::string& erro) {
    const auto inicio = tick_do_sistema();
    const bool ok = base_->instalar(erro);
    const auto tid = id_da_thread();
    if (!ja_instalou_) {
        if (ok) {
            ja_instalou_ = true;
            if (!g_.fila.empurrar(Instalado{tick_do_sistema(), tid, tid})) g_.eventos_perdidos.fetch_add(1);
        } else if (!g_.fila.empurrar(Texto{1, 0, "gancho de teclado não instalou"})) {
            g_.eventos_perdidos.fetch_add(1);
        }
        instalado_ = ok;
        return ok;
    }
    Reinstalacao r;
    r.tickInicio = inicio;
    r.tidInstalou = tid;
    r.tidBombeia = tid;
    // The base puts the new hook in before removing the old one; a refused
    // one leaves the old hook in force.
    r.anteriorRemovido = ok && instalado_;
    r.houveFalha = ok ? 0 : 1;
    if (ok) resincronizar_gancho(g_, estado_das_teclas(teclado_));
    r.tickFim = tick_do_sistema();
    anotar_reinstalacao(g_, r);
    instalado_ = instalado_ || ok;
    return ok;
}

void GanchoComRegistros::remover() {
    base_->remover();
    if (!instalado_) return;
    instalado_ = false;
    if (!g_.fila.empurrar(Texto{0, 0, "gancho de teclado removido"})) g_.eventos_perdidos.fetch_add(1);
}

}  // namespace trelvo::janelas
