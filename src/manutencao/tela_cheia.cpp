#include "manutencao/tela_cheia.hpp"

#include "barra/vigia.hpp"

namespace trelvo::manutencao {

bool aplicativo_em_tela_cheia(bool flag_da_barra, std::optional<bool> notificacao, plataforma::AreaDeTrabalho* area) {
    if (flag_da_barra) return true;
    if (notificacao.value_or(false)) return true;
    if (!area) return false;
    const auto frente = area->janela_em_frente();
    if (!frente) return false;
    const auto info = area->info(*frente);
    if (!info || info->maximizada) return false;
    const auto monitor = area->monitor_da_janela(*frente);
    if (!barra::janela_de_aplicativo(*info, area->pid_proprio())) return false;
    const auto r = info->moldura ? info->moldura : info->retangulo;
    if (!r || !monitor) return false;
    return r->esquerda <= monitor->esquerda && r->topo <= monitor->topo && r->direita >= monitor->direita &&
           r->base >= monitor->base;
}

}  // namespace trelvo::manutencao
