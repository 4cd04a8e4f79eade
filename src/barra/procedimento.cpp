#include "barra/procedimento.hpp"

#include "nucleo/log.hpp"

namespace trelvo::barra {

plataforma::Caixa posicao_fixada(const plataforma::Caixa& pedida, const plataforma::Caixa& colocada) {
    return colocada.largura <= 0 ? pedida : colocada;  // no placement yet: where it is
}

namespace {

std::string texto_da_caixa(const plataforma::Caixa& c) {
    return std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.largura) + "x" +
           std::to_string(c.altura);
}

void acordar_vidro_se_acompanhando(const GanchosDaBarra& g) {
    if (g.vidro_acompanhando && g.vidro_acompanhando() && g.acordar_vidro) g.acordar_vidro();
}

// The window system has already moved it: apply the pin rule to the new geometry and move
// it back when the rule changes it.
void fixar_onde_foi_colocada(ContextoProcedimento& ctx, nucleo::IdJanela janela, const plataforma::Caixa& caixa) {
    auto& e = *ctx.estado;
    const plataforma::Caixa fixada = posicao_fixada(caixa, e.retangulo_da_janela.ler());
    if (fixada == caixa) {
        ctx.fixacoes_sem_efeito = 0;
    } else if (e.barra_visivel.load()) {
        if (ctx.fixacoes_sem_efeito < kMaxFixacoesSemEfeito) {
            ++ctx.fixacoes_sem_efeito;
            nucleo::registrar_log(
                "info", "appbar",
                "barra fora do lugar em " + texto_da_caixa(caixa) + "; volta para " + texto_da_caixa(fixada));
            (void)ctx.ambiente->janela->mover_por_cima(janela, fixada);
        } else {
            nucleo::registrar_aviso_uma_vez("barra-fixar", "appbar",
                                            "o gerenciador de janelas não deixa a barra no lugar; ela fica onde ele "
                                            "a pôs, na largura do monitor a partir dali");
            // Kept where the manager put it and fitted to the monitor from there: pinned there from
            // now on, and a later move by the manager counts afresh.
            e.lugar_imposto.gravar({caixa.x, caixa.y, 1, 1});
            ctx.fixacoes_sem_efeito = 0;
            posicionar_barra(e, *ctx.ambiente, janela);
        }
    }
}

}  // namespace

void tratar_evento_da_barra(ContextoProcedimento& ctx, nucleo::IdJanela janela, const EventoDaBarra& ev) {
    using T = EventoDaBarra::Tipo;
    auto& e = *ctx.estado;
    auto& a = *ctx.ambiente;
    const auto& g = ctx.ganchos;
    switch (ev.tipo) {
        case T::fechar_para_instalador: {
            const auto r = g.pedir_saida ? g.pedir_saida() : GanchosDaBarra::Saida::sem_aplicacao;
            if (r == GanchosDaBarra::Saida::falhou && g.sair_ja) g.sair_ja(0);
            return;
        }
        case T::reservas_mudaram:
            nucleo::registrar_log("info", "appbar", "as reservas das outras docas mudaram");
            posicionar_barra(e, a, janela);
            return;
        case T::janela_ativada:
        case T::janela_pede_atencao:
            if (g.anotar_atencao) g.anotar_atencao(ev.janela, ev.tipo == T::janela_pede_atencao);
            return;
        case T::fim_de_sessao:
            if (g.restaurar_barra_windows) g.restaurar_barra_windows();
            return;
        case T::janela_moveu:
            fixar_onde_foi_colocada(ctx, janela, ev.caixa);
            a.shell->posicao_da_janela_mudou(janela);
            if (g.remapear_janelas_sobre_barra) g.remapear_janelas_sobre_barra(janela);
            return;
        case T::tela_mudou:
        case T::escala_mudou:
            posicionar_barra(e, a, janela);
            acordar_vidro_se_acompanhando(g);
            return;
    }
}

void tratar_evento_da_area_de_trabalho(ContextoProcedimento& ctx, nucleo::IdJanela janela,
                                       const plataforma::EventoDaAreaDeTrabalho& ev) {
    using T = plataforma::EventoDaAreaDeTrabalho::Tipo;
    using B = EventoDaBarra::Tipo;
    EventoDaBarra b;
    switch (ev.tipo) {
        case T::mensagem:
            if (ev.id == 0 || ev.id != mensagem_fechar_para_instalador(*ctx.estado, *ctx.ambiente->janela)) return;
            b.tipo = B::fechar_para_instalador;
            break;
        case T::ativada:
            b.tipo = B::janela_ativada;
            b.janela = ev.janela;
            break;
        case T::atencao:
            b.tipo = B::janela_pede_atencao;
            b.janela = ev.janela;
            break;
        case T::tela_mudou:
            b.tipo = B::tela_mudou;
            break;
        case T::reservas_mudaram:
            b.tipo = B::reservas_mudaram;
            break;
        case T::escala_mudou:
            b.tipo = B::escala_mudou;
            break;
        case T::fim_de_sessao:
            b.tipo = B::fim_de_sessao;
            break;
        case T::janela_moveu:
            b.tipo = B::janela_moveu;
            b.caixa = ev.caixa;
            break;
    }
    tratar_evento_da_barra(ctx, janela, b);
}

bool limpar_barra(EstadoDaJanelaDaBarra& estado, plataforma::ShellAppbar& shell, const GanchosDaBarra& ganchos) {
    const nucleo::IdJanela j = estado.janela_da_barra.exchange(0);
    if (j != 0) shell.remover(j);
    if (ganchos.desligar_oculta) ganchos.desligar_oculta();
    if (ganchos.restaurar_barra_windows) ganchos.restaurar_barra_windows();
    return j != 0;
}

}  // namespace trelvo::barra
