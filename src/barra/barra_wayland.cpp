#include "barra/barra_wayland.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "casca/ponteiro.hpp"
#include "nucleo/log.hpp"
#include "plataforma/wayland/sway_ipc.hpp"

namespace trelvo::barra {

namespace {

double escala_de(const casca::Janela& j) {
    auto e = j.escala();
    return e.ok() && *e >= 1.0 ? *e : 1.0;
}

// The program's own toplevels (its settings window) carry its name as
// their app_id, as GTK gives them.
bool toplevel_proprio(const plataforma::wayland::Toplevel& t) {
    return !t.app_id.empty() && t.app_id == program_invocation_short_name;
}

}  // namespace

void ShellAppbarCamada::definir_posicao(plataforma::RegistroAppbar& r) {
    const std::pair<std::uint32_t, std::int32_t> reserva{r.borda, r.retangulo.altura()};
    const bool outra = reserva_ && *reserva_ != reserva;
    reserva_ = reserva;
    // Read before the surface's next commit, which is when sway moves them.
    std::vector<plataforma::wayland::FlutuanteSway> antes;
    if (outra && adiar_) antes = plataforma::wayland::ler_flutuantes_proprios_no_sway();
    if (auto s = janela_->definir_reserva(r.retangulo.altura() / escala_de(*janela_)); !s)
        nucleo::registrar_aviso_uma_vez("appbar-camada", "appbar", "a barra não reserva a borda: " + s.erro());
    if (antes.empty()) return;
    // The move comes a frame or two later: looked at a few times, and put back once (the tree
    // shows a move asked for only once the window has taken it). A busy sway that didn't answer
    // is asked again at the next look.
    auto feito = std::make_shared<bool>(false);
    for (const auto ms : {100, 300, 700, 1500, 3000})
        adiar_(std::chrono::milliseconds(ms), [antes, feito] {
            if (*feito) return;
            auto movidas = plataforma::wayland::repor_flutuantes_no_sway(antes);
            if (!movidas)
                nucleo::registrar_aviso_uma_vez("flutuantes-sway", "appbar",
                                                "as janelas flutuantes não voltaram ao lugar: " + movidas.erro());
            *feito = movidas && *movidas > 0;
        });
}

void ShellAppbarCamada::remover(nucleo::IdJanela) { (void)janela_->definir_reserva(0); }

plataforma::InfoJanela AreaDeTrabalhoWayland::info_de(const plataforma::wayland::Toplevel& t) {
    plataforma::InfoJanela i;
    i.id = t.id;
    i.visivel = !t.minimizada;
    i.minimizada = t.minimizada;
    i.maximizada = t.maximizada;
    i.pid = toplevel_proprio(t) ? pid_proprio() : kPidDeOutroCliente;
    i.classe = t.app_id;
    if (t.tela_cheia) i.moldura = monitor_primario();
    return i;
}

std::optional<nucleo::IdJanela> AreaDeTrabalhoWayland::janela_em_frente() {
    if (!toplevels_) return std::nullopt;
    const nucleo::IdJanela j = toplevels_->ativa();
    if (j == 0) return std::nullopt;
    return j;
}

std::optional<plataforma::InfoJanela> AreaDeTrabalhoWayland::info(nucleo::IdJanela janela) {
    if (!toplevels_) return std::nullopt;
    const auto t = toplevels_->ler(janela);
    if (!t) return std::nullopt;
    return info_de(*t);
}

std::vector<plataforma::InfoJanela> AreaDeTrabalhoWayland::janelas_de_cima_para_baixo() {
    // No stacking order and no geometry: only what fills the screen can be
    // known to cover the bar; the one in front first.
    std::vector<plataforma::InfoJanela> r;
    if (!toplevels_) return r;
    for (const auto& t : toplevels_->lista()) {
        if (!t.tela_cheia) continue;
        if (t.ativa) r.insert(r.begin(), info_de(t));
        else r.push_back(info_de(t));
    }
    return r;
}

std::optional<plataforma::Retangulo> AreaDeTrabalhoWayland::monitor_da_janela(nucleo::IdJanela) {
    // The bar's monitor for every window: a client isn't told which output
    // another client's window is on in a way the bar can place.
    return monitor_primario();
}

plataforma::Retangulo AreaDeTrabalhoWayland::monitor_primario() {
    auto m = barra_->monitor_atual();
    if (!m.ok() || !*m) m = barra_->monitor_primario();
    if (m.ok() && *m && (*m)->largura > 0) return {(*m)->x, (*m)->y, (*m)->x + (*m)->largura, (*m)->y + (*m)->altura};
    return {};
}

std::optional<plataforma::Ponto> AreaDeTrabalhoWayland::ponteiro() {
    // The compositor tells a client of the pointer over its own surfaces only: over the bar's
    // (the strip left at the edge while it is hidden takes the pointer as it reaches the edge),
    // where it is; elsewhere, away from any edge the bar is revealed from.
    if (const auto p = casca::ponteiro_sobre(barra_->rotulo()))
        if (const auto pos = barra_->posicao_externa(); pos.ok())
            return plataforma::Ponto{pos->x + p->x, pos->y + p->y};
    constexpr std::int32_t kLonge = -1'000'000;
    return plataforma::Ponto{kLonge, kLonge};
}

std::uint32_t AreaDeTrabalhoWayland::pid_proprio() { return static_cast<std::uint32_t>(::getpid()); }

namespace {
class EmFrenteWayland final : public plataforma::JanelaEmFrente {
public:
    explicit EmFrenteWayland(std::shared_ptr<plataforma::wayland::Toplevels> t) : t_(std::move(t)) {}
    nucleo::IdJanela em_frente() override { return t_ ? t_->ativa() : 0; }

private:
    std::shared_ptr<plataforma::wayland::Toplevels> t_;
};
}  // namespace

std::shared_ptr<plataforma::JanelaEmFrente> criar_janela_em_frente_wayland(
    std::shared_ptr<plataforma::wayland::Toplevels> t) {
    return std::make_shared<EmFrenteWayland>(std::move(t));
}

OpcoesBarraLinux opcoes_da_barra_wayland(std::shared_ptr<casca::Janela> janela,
                                         std::shared_ptr<plataforma::wayland::Toplevels> toplevels, Adiar adiar) {
    OpcoesBarraLinux op;
    op.criar_shell = [janela, adiar] { return std::make_unique<ShellAppbarCamada>(janela, adiar); };
    op.abrir_area = [janela, toplevels] { return std::make_unique<AreaDeTrabalhoWayland>(toplevels, janela); };
    op.criar_janela_x11 = [] { return std::unique_ptr<plataforma::JanelaDaBarra>(); };
    op.ouvir_area_de_trabalho = false;
    return op;
}

}  // namespace trelvo::barra
