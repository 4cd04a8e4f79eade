#include "plataforma/sessao.hpp"

#include <cstdlib>

#include "nucleo/log.hpp"

namespace trelvo::plataforma {

namespace {

constexpr const char* kSemCamadas =
    "o compositor Wayland não oferece camadas (layer-shell): a barra roda pelo XWayland, sem reservar a borda "
    "nem ficar acima das janelas nativas";
constexpr const char* kSemLista =
    "o compositor Wayland não oferece a lista de janelas (foreign-toplevel): só as janelas X11 (XWayland) "
    "aparecem na faixa";
constexpr const char* kSemListaKwin =
    "o KWin só oferece a lista de janelas (org_kde_plasma_window_management) a programas cuja entrada .desktop o "
    "declara em X-KDE-Wayland-Interfaces: só as janelas X11 (XWayland) aparecem na faixa";
constexpr const char* kSoLista =
    "o compositor Wayland só oferece a lista de janelas (ext-foreign-toplevel-list): ativar, minimizar e "
    "fechar janelas nativas indisponíveis";
constexpr const char* kSemAtalhos =
    "o compositor Wayland não deixa um cliente tomar teclas: atalhos globais (Super+número) só pelo portal de "
    "atalhos globais do desktop";
constexpr const char* kSemPixels =
    "vidro e miniaturas das janelas nativas indisponíveis no Wayland: um cliente não lê os pixels de outras janelas";
constexpr const char* kSemPid =
    "janelas nativas do Wayland não informam o processo (só o IPC do sway o diz): encerrar tarefa indisponível "
    "para as outras";
constexpr const char* kX11Pedido =
    "GDK_BACKEND pede o X11: a barra roda pelo XWayland, sem reservar a borda nem ficar acima das janelas nativas";
constexpr const char* kInacessivel = "compositor Wayland inacessível: a barra roda pelo X11";

}  // namespace

Sessao decidir_sessao(const AmbienteDaSessao& ambiente, const std::optional<GlobaisWayland>& globais) {
    Sessao s;
    s.x11 = !ambiente.display.empty();
    if (ambiente.wayland_display.empty()) return s;
    if (!globais) {
        s.limites.emplace_back(kInacessivel);
        return s;
    }
    s.wayland = true;
    // Without layer surfaces GTK's Wayland backend could only make ordinary
    // windows the compositor places itself; XWayland does no worse and keeps
    // the X11 facilities. Without XWayland there is nothing else to run on.
    s.gdk_wayland = globais->camadas || !s.x11;
    // GTK's own variable names the backends it may try, in order.
    if (s.x11 && !ambiente.gdk_backend.empty() && ambiente.gdk_backend.rfind("wayland", 0) != 0) {
        s.gdk_wayland = false;
        s.limites.emplace_back(kX11Pedido);
    } else if (!globais->camadas) {
        s.limites.emplace_back(kSemCamadas);
    }
    if (globais->toplevels_wlr) s.toplevels = FonteDeToplevels::wlr;
    else if (globais->janelas_kde) s.toplevels = FonteDeToplevels::kde;
    else if (globais->lista_ext) s.toplevels = FonteDeToplevels::ext;
    else if (globais->shell_gtk) s.toplevels = FonteDeToplevels::gnome;
    if (s.toplevels == FonteDeToplevels::nenhuma) s.limites.emplace_back(globais->kwin ? kSemListaKwin : kSemLista);
    if (s.toplevels == FonteDeToplevels::ext) s.limites.emplace_back(kSoLista);
    s.limites.emplace_back(kSemAtalhos);
    s.limites.emplace_back(kSemPixels);
    if (s.toplevels == FonteDeToplevels::wlr || s.toplevels == FonteDeToplevels::ext) s.limites.emplace_back(kSemPid);
    return s;
}

const Sessao& sessao_atual() {
    static const Sessao s = [] {
        const auto ler = [](const char* nome) {
            const char* v = std::getenv(nome);
            return std::string(v ? v : "");
        };
        const AmbienteDaSessao a{ler("WAYLAND_DISPLAY"), ler("DISPLAY"), ler("GDK_BACKEND")};
        Sessao r = decidir_sessao(a, a.wayland_display.empty() ? std::nullopt : consultar_compositor());
        for (const auto& l : r.limites) nucleo::registrar_aviso_uma_vez("sessao:" + l, "sessao", l);
        return r;
    }();
    return s;
}

}  // namespace trelvo::plataforma
