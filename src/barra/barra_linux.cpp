#include "barra/barra_linux.hpp"

#include <cmath>

#include "nucleo/log.hpp"
#include "plataforma/x11/x11_area_de_trabalho.hpp"
#include "plataforma/x11/x11_barra.hpp"
#include "plataforma/x11/x11_gdk.hpp"
#include "plataforma/x11/x11_ouvinte.hpp"

namespace trelvo::barra {

double JanelaDaBarraCasca::escala() const {
    auto e = janela_->escala();
    return e.ok() && *e >= 1.0 ? *e : 1.0;
}

std::int32_t JanelaDaBarraCasca::dpi(nucleo::IdJanela) {
    auto e = janela_->escala();
    if (!e.ok() || !std::isfinite(*e) || *e <= 0) return 0;
    return static_cast<std::int32_t>(std::lround(96.0 * *e));
}

plataforma::Retangulo JanelaDaBarraCasca::tela_primaria() {
    auto m = janela_->monitor_primario();
    if (m.ok() && *m && (*m)->largura > 0 && (*m)->altura > 0) {
        const auto& v = **m;
        return {v.x, v.y, v.x + v.largura, v.y + v.altura};
    }
    return x11_ ? x11_->tela_primaria() : plataforma::Retangulo{};
}

bool JanelaDaBarraCasca::mover_por_cima(nucleo::IdJanela j, const plataforma::Caixa& c) {
    if (anunciar_) anunciar_(c);
    // The shell takes logical pixels.
    const double s = escala();
    const bool pos = janela_->definir_posicao(c.x / s, c.y / s).ok();
    const bool tam = janela_->definir_tamanho(c.largura / s, c.altura / s).ok();
    const bool topo = janela_->definir_sempre_no_topo(true).ok();
    if (x11_ && postar_) {
        // Queued behind the shell's own steps; a failed post leaves the
        // placement to the shell alone.
        (void)postar_([x11 = std::weak_ptr<plataforma::JanelaDaBarra>(x11_), sincronizar = sincronizar_casca_, j, c] {
            if (sincronizar) sincronizar();
            if (auto x = x11.lock()) (void)x->mover_por_cima(j, c);
        });
    }
    return pos && tam && topo;
}

bool JanelaDaBarraCasca::arredondar_cantos(nucleo::IdJanela j, bool redondos) {
    return x11_ ? x11_->arredondar_cantos(j, redondos) : false;
}

void JanelaDaBarraCasca::marcar_como_barra(nucleo::IdJanela j) {
    if (x11_) x11_->marcar_como_barra(j);
}

std::uint32_t JanelaDaBarraCasca::registrar_mensagem(const std::string& nome) {
    if (x11_) return x11_->registrar_mensagem(nome);
    auto [it, novo] = mensagens_.emplace(nome, 0xC000u + static_cast<std::uint32_t>(mensagens_.size()));
    return it->second;
}

void JanelaDaBarraCasca::registrar_gancho_do_shell(nucleo::IdJanela j) {
    if (x11_) x11_->registrar_gancho_do_shell(j);
}

void BarraLinux::remover_da_borda() {
    if (ctx_.estado && shell_) limpar_barra(*ctx_.estado, *shell_, {});
}

BarraLinux::~BarraLinux() {
    if (vigia_) vigia_->parar();
    if (pulso_) pulso_->parar();
}

namespace {

// The bar's window as the steps see it: the shell's window, placed through
// X11 too, each placement announced to the desktop's listener first.
std::unique_ptr<JanelaDaBarraCasca> janela_da_barra(casca::Aplicacao& app, std::shared_ptr<casca::Janela> janela,
                                                    const OpcoesBarraLinux& op,
                                                    std::weak_ptr<plataforma::OuvinteDaAreaDeTrabalho> ouvinte) {
    std::unique_ptr<plataforma::JanelaDaBarra> x11;
    if (op.criar_janela_x11) {
        x11 = op.criar_janela_x11();
    } else {
        x11 = plataforma::criar_janela_da_barra_x11(nullptr, {}, [ouvinte](const plataforma::Caixa& c) {
            if (auto o = ouvinte.lock()) o->pedido_da_barra(c);
        });
    }
    std::function<void()> sincronizar;
    if (op.instalar_gdk) sincronizar = [] { plataforma::sincronizar_conexao_gdk(); };
    return std::make_unique<JanelaDaBarraCasca>(
        std::move(janela), std::move(x11), [&app](std::function<void()> f) { return app.no_principal(std::move(f)); },
        std::move(sincronizar),
        [ouvinte](const plataforma::Caixa& c) {
            if (auto o = ouvinte.lock()) o->pedido_a_caminho(c);
        });
}

}  // namespace

void BarraLinux::iniciar_trabalhos(casca::Aplicacao& app, EstadoDaJanelaDaBarra& estado, nucleo::IdJanela id,
                                   const OpcoesBarraLinux& op, const AbrirArea& abrir) {
    nucleo::Relogio& relogio = op.relogio ? *op.relogio : nucleo::relogio_padrao();
    PassoDeAtalhos* passo = op.passo;
    if (!passo) {
        passo_proprio_ = std::make_unique<PassoDeAtalhosEspera>(relogio);
        passo = passo_proprio_.get();
    }
    const auto emitir = ctx_.ganchos.emitir;
    // The watcher asks about the same windows every 300 ms: its view keeps
    // the answers until the server says they changed.
    auto abrir_acompanhada =
        op.abrir_area ? op.abrir_area : [] { return plataforma::abrir_area_de_trabalho_x11_acompanhada(); };
    vigia_ = std::make_unique<TrabalhoDoVigia>(
        estado, abrir_acompanhada, relogio, emitir,
        [&app, this, &estado, id] {
            (void)app.no_principal([this, &estado, id] {
                if (estado.janela_da_barra.load() != 0 && ctx_.area)
                    atualizar_tela_cheia(estado, ambiente_, *ctx_.area, ctx_.ganchos.emitir, id);
            });
        },
        [&app, this, &estado] {
            (void)app.no_principal([this, &estado] {
                if (const auto j = estado.janela_da_barra.load()) posicionar_barra(estado, ambiente_, j);
            });
        });
    pulso_ = std::make_unique<TrabalhoDoPulso>(estado, abrir, *passo, relogio, emitir);
}

nucleo::Resultado<std::unique_ptr<BarraLinux>> iniciar_barra_linux(casca::Aplicacao& app,
                                                                   std::shared_ptr<casca::Janela> janela,
                                                                   EstadoDaJanelaDaBarra& estado, bool na_base,
                                                                   OpcoesBarraLinux op) {
    if (!janela) return nucleo::erro("barra não encontrada");
    const auto nativa = janela->janela_nativa();
    if (!nativa.ok() || *nativa == 0) return nucleo::erro("barra sem janela nativa");
    const nucleo::IdJanela id = *nativa;

    std::unique_ptr<BarraLinux> b(new BarraLinux());
    b->shell_ = op.criar_shell ? op.criar_shell() : plataforma::criar_shell_appbar_x11();
    if (!b->shell_) {
        nucleo::registrar_aviso_uma_vez("appbar-x11", "appbar",
                                        "área de trabalho indisponível; a barra não reserva a borda");
        return nucleo::erro("área de trabalho indisponível");
    }
    BarraLinux* bp = b.get();
    auto tratar = [bp, id](const plataforma::EventoDaAreaDeTrabalho& e) {
        // Posted before the bar asked for a new place: not about that place.
        if (bp->ouvinte_ && !bp->ouvinte_->relato_em_dia(e)) return;
        tratar_evento_da_area_de_trabalho(bp->ctx_, id, e);
    };
    // Listening before the first placement, so that its answer is seen.
    if (op.ouvir_area_de_trabalho) {
        auto o = plataforma::iniciar_ouvinte_x11(id, [&app, tratar](const plataforma::EventoDaAreaDeTrabalho& e) {
            (void)app.no_principal([tratar, e] { tratar(e); });
        });
        b->ouvinte_ = std::shared_ptr<plataforma::OuvinteDaAreaDeTrabalho>(std::move(o));
    }
    b->janela_ = janela_da_barra(app, janela, op, b->ouvinte_);
    auto abrir = op.abrir_area ? op.abrir_area : [] { return plataforma::abrir_area_de_trabalho_x11(); };
    b->area_ = abrir();
    b->ambiente_ = {b->shell_.get(), b->janela_.get()};

    if (!op.ganchos.emitir)
        op.ganchos.emitir = [&app](const std::string& ev, bool v) { app.emitir(ev, nucleo::Json(v)); };
    b->ctx_.estado = &estado;
    b->ctx_.ambiente = &b->ambiente_;
    b->ctx_.area = b->area_.get();
    b->ctx_.ganchos = op.ganchos;

    registrar_appbar(estado, b->ambiente_, id, na_base);

    if (op.instalar_gdk) {
        plataforma::instalar_filtro_gdk(tratar);
        plataforma::instalar_fim_de_sessao(
            [tratar] { tratar(plataforma::EventoDaAreaDeTrabalho::Tipo::fim_de_sessao); }, [&app] { app.sair(0); });
    }

    b->iniciar_trabalhos(app, estado, id, op, abrir);
    return b;
}

}  // namespace trelvo::barra
