#include "barra/procedimento.hpp"

#include "nucleo/log.hpp"

namespace trelvo::barra {

void fixar_posicao(PosicaoJanela& pos, const plataforma::Caixa& r) {
    if (r.largura <= 0) return;  // no placement yet
    if (!(pos.flags & kSwpNoMove)) {
        pos.x = r.x;
        pos.y = r.y;
    }
    if (!(pos.flags & kSwpNoSize)) {
        pos.cx = r.largura;
        pos.cy = r.altura;
    }
}

bool mudanca_de_ajuste_relevante(std::uint64_t wparam, const std::optional<std::string>& texto) {
    if (wparam == kSpiSetDeskWallpaper) return true;
    return texto && (*texto == "ImmersiveColorSet" || *texto == "Control Panel\\Desktop");
}

namespace {

std::string texto_da_caixa(const plataforma::Caixa& c) {
    return std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.largura) + "x" +
           std::to_string(c.altura);
}

void acordar_vidro_se_acompanhando(const GanchosDaBarra& g) {
    if (g.vidro_acompanhando && g.vidro_acompanhando() && g.acordar_vidro) g.acordar_vidro();
}

void registrar_de_novo(ContextoProcedimento& ctx, nucleo::IdJanela janela) {
    auto& e = *ctx.estado;
    auto& a = *ctx.ambiente;
    a.janela->registrar_gancho_do_shell(janela);
    plataforma::RegistroAppbar reg;
    reg.janela = janela;
    reg.mensagem = e.mensagem_appbar.load();
    a.shell->nova(reg);
}

}  // namespace

std::int64_t procedimento_da_barra(ContextoProcedimento& ctx, nucleo::IdJanela janela, const MensagemBarra& m,
                                   const std::function<std::int64_t()>& padrao) {
    auto& e = *ctx.estado;
    auto& a = *ctx.ambiente;
    const auto& g = ctx.ganchos;
    auto seguir = [&]() -> std::int64_t { return padrao ? padrao() : 0; };

    if (m.id == 0) return seguir();

    if (m.id == mensagem_fechar_para_instalador(e, *a.janela)) {
        const auto r = g.pedir_saida ? g.pedir_saida() : GanchosDaBarra::Saida::sem_aplicacao;
        if (r == GanchosDaBarra::Saida::falhou && g.sair_ja) g.sair_ja(0);
        return 0;
    }

    if (m.id == e.mensagem_appbar.load()) {
        nucleo::registrar_log(
            "info", "barra-windows",
            "appbar: notificação " + std::to_string(m.wparam) + " lparam " + std::to_string(m.lparam));
        if (m.wparam == kAbnPosChanged) {
            posicionar_barra(e, a, janela);
        } else if (m.wparam == kAbnFullScreenApp) {
            if (m.lparam != 0) e.geracao_tela_cheia_do_shell.fetch_add(1);
            e.tela_cheia_do_shell.store(m.lparam != 0);
            if (ctx.area) atualizar_tela_cheia(e, a, *ctx.area, g.emitir, janela);
        }
        return 0;
    }

    if (m.id == e.mensagem_taskbar_created.load()) {
        nucleo::registrar_log("info", "barra-windows", "appbar: Explorer reiniciou; registrando de novo");
        registrar_de_novo(ctx, janela);
        // The old shell's "on" notice will never be followed by its "off".
        e.tela_cheia_do_shell.store(false);
        if (ctx.area) atualizar_tela_cheia(e, a, *ctx.area, g.emitir, janela);
        posicionar_barra(e, a, janela);
        if (g.reaplicar_barra_windows) g.reaplicar_barra_windows();
        return seguir();
    }

    if (m.id == e.mensagem_shellhook.load()) {
        if (g.anotar_atencao) {
            if (m.wparam == kHshellWindowActivated || m.wparam == kHshellRudeAppActivated)
                g.anotar_atencao(static_cast<nucleo::IdJanela>(m.lparam), false);
            else if (m.wparam == kHshellFlash) g.anotar_atencao(static_cast<nucleo::IdJanela>(m.lparam), true);
        }
        return 0;
    }

    switch (m.id) {
        case kWmActivate:
            a.shell->ativar(janela);
            return seguir();
        case kWmSysColorChange:
        case kWmThemeChanged:
            acordar_vidro_se_acompanhando(g);
            return seguir();
        case kWmEndSession:
            if (m.wparam != 0 && g.restaurar_barra_windows) g.restaurar_barra_windows();
            return seguir();
        case kWmSettingChange:
            if (mudanca_de_ajuste_relevante(m.wparam, m.texto)) acordar_vidro_se_acompanhando(g);
            return seguir();
        case kWmWindowPosChanging:
            if (m.posicao) fixar_posicao(*m.posicao, e.retangulo_da_janela.ler());
            return seguir();
        case kWmWindowPosChanged:
            a.shell->posicao_da_janela_mudou(janela);
            if (g.remapear_janelas_sobre_barra) g.remapear_janelas_sobre_barra(janela);
            return seguir();
        case kWmDisplayChange:
        case kWmDpiChanged: {
            const auto r = seguir();
            posicionar_barra(e, a, janela);
            acordar_vidro_se_acompanhando(g);
            return r;
        }
        default:
            return seguir();
    }
}

void tratar_evento_da_area_de_trabalho(ContextoProcedimento& ctx, nucleo::IdJanela janela,
                                       const plataforma::EventoDaAreaDeTrabalho& ev) {
    using T = plataforma::EventoDaAreaDeTrabalho::Tipo;
    auto& e = *ctx.estado;
    MensagemBarra m;
    switch (ev.tipo) {
        case T::mensagem:
            m = {ev.id, ev.wparam, ev.lparam, std::nullopt, nullptr};
            break;
        case T::ativada:
            m = {e.mensagem_shellhook.load(), kHshellWindowActivated, static_cast<std::int64_t>(ev.janela),
                 std::nullopt, nullptr};
            break;
        case T::atencao:
            m = {e.mensagem_shellhook.load(), kHshellFlash, static_cast<std::int64_t>(ev.janela), std::nullopt,
                 nullptr};
            break;
        case T::tela_mudou:
            m.id = kWmDisplayChange;
            break;
        case T::reservas_mudaram:
            // As another application bar's move: the bar docks again beside what is left.
            m = {e.mensagem_appbar.load(), kAbnPosChanged, 0, std::nullopt, nullptr};
            break;
        case T::escala_mudou:
            m.id = kWmDpiChanged;
            break;
        case T::fim_de_sessao:
            m.id = kWmEndSession;
            m.wparam = 1;
            break;
        case T::janela_moveu: {
            // The window system has already moved it: apply the pin rule to
            // the new geometry and move it back when the rule changes it.
            PosicaoJanela pedido{ev.caixa.x, ev.caixa.y, ev.caixa.largura, ev.caixa.altura, 0};
            PosicaoJanela fixada = pedido;
            procedimento_da_barra(ctx, janela, {kWmWindowPosChanging, 0, 0, std::nullopt, &fixada}, nullptr);
            if (fixada == pedido) {
                ctx.fixacoes_sem_efeito = 0;
            } else if (e.barra_visivel.load()) {
                if (ctx.fixacoes_sem_efeito < kMaxFixacoesSemEfeito) {
                    ++ctx.fixacoes_sem_efeito;
                    nucleo::registrar_log("info", "appbar",
                                          "barra fora do lugar em " + texto_da_caixa(ev.caixa) + "; volta para " +
                                              texto_da_caixa({fixada.x, fixada.y, fixada.cx, fixada.cy}));
                    (void)ctx.ambiente->janela->mover_por_cima(janela, {fixada.x, fixada.y, fixada.cx, fixada.cy});
                } else {
                    nucleo::registrar_aviso_uma_vez(
                        "barra-fixar", "appbar",
                        "o gerenciador de janelas não deixa a barra no lugar; ela fica onde ele quer");
                }
            }
            m.id = kWmWindowPosChanged;
            break;
        }
    }
    if (m.id == 0) return;
    procedimento_da_barra(ctx, janela, m, nullptr);
}

bool limpar_barra(EstadoDaJanelaDaBarra& estado, plataforma::ShellAppbar& shell, const GanchosDaBarra& ganchos) {
    const nucleo::IdJanela j = estado.janela_da_barra.exchange(0);
    if (j != 0) shell.remover(j);
    if (ganchos.desligar_oculta) ganchos.desligar_oculta();
    if (ganchos.restaurar_barra_windows) ganchos.restaurar_barra_windows();
    return j != 0;
}

}  // namespace trelvo::barra
