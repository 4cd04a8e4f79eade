#include "plataforma/falsos/appbar_simulada.hpp"

#include <algorithm>

namespace trelvo::plataforma {

namespace {

std::string texto(const Retangulo& r) {
    return "(" + std::to_string(r.esquerda) + "," + std::to_string(r.topo) + "," + std::to_string(r.direita) + "," +
           std::to_string(r.base) + ")";
}

std::string texto_borda(std::uint32_t b) {
    return b == kBordaTopo ? "topo" : b == kBordaBase ? "base" : std::to_string(b);
}

}  // namespace

void AppbarSimulada::definir_barra_de_tarefas(std::uint32_t borda, std::int32_t espessura, bool auto_ocultar) {
    borda_tarefas_ = borda;
    espessura_tarefas_ = espessura;
    tarefas_auto_ = auto_ocultar;
}

void AppbarSimulada::nova(const RegistroAppbar& r) {
    if (barras_.count(r.janela)) {
        chamadas.push_back("nova janela=" + std::to_string(r.janela) + " recusada (já registrada)");
        return;
    }
    Barra b;
    b.ordem = proxima_ordem_++;
    barras_[r.janela] = b;
    chamadas.push_back("nova janela=" + std::to_string(r.janela));
}

// Pushes the proposal clear of the taskbar and of bars registered earlier on
// the same edge, and inside the screen horizontally.
void AppbarSimulada::ajustar(nucleo::IdJanela janela, RegistroAppbar& r) const {
    auto& ret = r.retangulo;
    ret.esquerda = std::max(ret.esquerda, tela_.esquerda);
    ret.direita = std::min(ret.direita, tela_.direita);
    const auto it = barras_.find(janela);
    const std::uint64_t minha_ordem = it == barras_.end() ? ~0ull : it->second.ordem;
    std::int32_t ocupado_topo = tela_.topo, ocupado_base = tela_.base;
    if (espessura_tarefas_ > 0 && !tarefas_auto_) {
        if (borda_tarefas_ == kBordaTopo) ocupado_topo += espessura_tarefas_;
        if (borda_tarefas_ == kBordaBase) ocupado_base -= espessura_tarefas_;
    }
    for (const auto& [id, b] : barras_) {
        if (id == janela || !b.posicionada || b.ordem > minha_ordem || b.borda != r.borda) continue;
        if (b.borda == kBordaTopo) ocupado_topo = std::max(ocupado_topo, b.retangulo.base);
        if (b.borda == kBordaBase) ocupado_base = std::min(ocupado_base, b.retangulo.topo);
    }
    if (r.borda == kBordaTopo && ret.topo < ocupado_topo) {
        ret.base += ocupado_topo - ret.topo;
        ret.topo = ocupado_topo;
    }
    if (r.borda == kBordaBase && ret.base > ocupado_base) {
        ret.topo -= ret.base - ocupado_base;
        ret.base = ocupado_base;
    }
}

void AppbarSimulada::consultar_posicao(RegistroAppbar& r) {
    const auto antes = r.retangulo;
    if (barras_.count(r.janela)) ajustar(r.janela, r);
    chamadas.push_back("consultar janela=" + std::to_string(r.janela) + " borda=" + texto_borda(r.borda) + " " +
                       texto(antes) + " -> " + texto(r.retangulo));
}

void AppbarSimulada::definir_posicao(RegistroAppbar& r) {
    const auto antes = r.retangulo;
    auto it = barras_.find(r.janela);
    if (it == barras_.end()) {
        chamadas.push_back("definir janela=" + std::to_string(r.janela) + " recusada (não registrada)");
        return;
    }
    ajustar(r.janela, r);
    const bool mudou = !it->second.posicionada || it->second.retangulo != r.retangulo || it->second.borda != r.borda;
    it->second.borda = r.borda;
    it->second.retangulo = r.retangulo;
    it->second.posicionada = true;
    chamadas.push_back("definir janela=" + std::to_string(r.janela) + " borda=" + texto_borda(r.borda) + " " +
                       texto(antes) + " -> " + texto(r.retangulo));
    if (mudou) avisar_outras(r.janela, Aviso::Tipo::reservas_mudaram);
}

void AppbarSimulada::posicao_da_janela_mudou(nucleo::IdJanela janela) {
    chamadas.push_back("janela mudou janela=" + std::to_string(janela));
}

void AppbarSimulada::remover(nucleo::IdJanela janela) {
    const bool havia = barras_.erase(janela) != 0;
    chamadas.push_back("remover janela=" + std::to_string(janela) + (havia ? "" : " (não registrada)"));
    if (havia) avisar_outras(janela, Aviso::Tipo::reservas_mudaram);
}

Retangulo AppbarSimulada::reserva(nucleo::IdJanela janela) const {
    auto it = barras_.find(janela);
    if (it == barras_.end() || !it->second.posicionada) return {};
    return it->second.retangulo;
}

Retangulo AppbarSimulada::area_de_trabalho() const {
    Retangulo a = tela_;
    if (espessura_tarefas_ > 0 && !tarefas_auto_) {
        if (borda_tarefas_ == kBordaTopo) a.topo += espessura_tarefas_;
        if (borda_tarefas_ == kBordaBase) a.base -= espessura_tarefas_;
    }
    for (const auto& [id, b] : barras_) {
        if (!b.posicionada) continue;
        if (b.borda == kBordaTopo) a.topo = std::max(a.topo, b.retangulo.base);
        if (b.borda == kBordaBase) a.base = std::min(a.base, b.retangulo.topo);
    }
    return a;
}

void AppbarSimulada::avisar_outras(nucleo::IdJanela exceto, Aviso::Tipo tipo) {
    for (const auto& [id, b] : barras_)
        if (id != exceto) avisos.push_back({id, tipo});
}

}  // namespace trelvo::plataforma
