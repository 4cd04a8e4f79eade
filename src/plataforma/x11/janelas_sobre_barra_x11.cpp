#include "plataforma/x11/janelas_sobre_barra_x11.hpp"

#include <algorithm>

#include "plataforma/x11/x11_comum.hpp"

namespace trelvo::plataforma::x11 {

namespace {

// The root's child that holds `w`; None when `w` is gone.
Window topo(Display* d, Window raiz, Window w) {
    for (int i = 0; i < 64 && w != None; ++i) {
        Window r = None, pai = None, *filhos = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &r, &pai, &filhos, &n)) return None;
        if (filhos) XFree(filhos);
        if (pai == raiz) return w;
        w = pai;
    }
    return None;
}

class ConsultaX11 final : public plataforma::ConsultaDeJanelas {
public:
    ConsultaX11(Display* d, Window barra) : d_(d), raiz_(DefaultRootWindow(d)), barra_(barra) {
        a_estado_wm_ = atomo(d_, "WM_STATE");
        a_area_ = atomo(d_, "_NET_WM_DESKTOP");
        a_area_atual_ = atomo(d_, "_NET_CURRENT_DESKTOP");
        a_estado_ = atomo(d_, "_NET_WM_STATE");
        a_escondida_ = atomo(d_, "_NET_WM_STATE_HIDDEN");
    }
    ~ConsultaX11() override { fechar_conexao(d_); }

    std::optional<Retangulo> retangulo(nucleo::IdJanela j) override {
        const Window w = static_cast<Window>(j);
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a) || a.map_state != IsViewable || a.c_class != InputOutput)
            return std::nullopt;
        if (w != barra_) {
            const auto estado = ler_cardinais(d_, cliente(w), a_estado_);
            if (std::find(estado.begin(), estado.end(), a_escondida_) != estado.end()) return std::nullopt;
        }
        return retangulo_na_raiz(d_, w);
    }

    bool encoberta(nucleo::IdJanela j) override {
        const auto area = ler_cardinal(d_, cliente(static_cast<Window>(j)), a_area_);
        const auto atual = ler_cardinal(d_, raiz_, a_area_atual_);
        // 0xFFFFFFFF: on every desktop.
        return area && atual && (*area & 0xFFFFFFFFul) != 0xFFFFFFFFul && *area != *atual;
    }

    bool de_nivel_superior(nucleo::IdJanela j) override {
        const Window w = static_cast<Window>(j);
        return w == barra_ || (w != raiz_ && topo(d_, raiz_, w) == w);
    }

    std::vector<nucleo::IdJanela> janelas_de_nivel_superior() override {
        std::vector<nucleo::IdJanela> r;
        Window rr = None, pai = None, *filhos = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d_, raiz_, &rr, &pai, &filhos, &n)) return r;
        const Window da_barra = topo(d_, raiz_, barra_);
        for (unsigned int k = 0; k < n; ++k) r.push_back(filhos[k] == da_barra ? barra_ : filhos[k]);
        if (filhos) XFree(filhos);
        return r;
    }

private:
    // The application's window inside a frame (the one with WM_STATE); the
    // window itself when none is found.
    Window cliente(Window w) {
        if (!ler_cardinais(d_, w, a_estado_wm_).empty()) return w;
        Window rr = None, pai = None, *filhos = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d_, w, &rr, &pai, &filhos, &n)) return w;
        Window achada = w;
        for (unsigned int k = 0; k < n && achada == w; ++k) {
            if (!ler_cardinais(d_, filhos[k], a_estado_wm_).empty()) {
                achada = filhos[k];
                continue;
            }
            Window r2 = None, p2 = None, *netos = nullptr;
            unsigned int m = 0;
            if (!XQueryTree(d_, filhos[k], &r2, &p2, &netos, &m)) continue;
            for (unsigned int i = 0; i < m; ++i)
                if (!ler_cardinais(d_, netos[i], a_estado_wm_).empty()) {
                    achada = netos[i];
                    break;
                }
            if (netos) XFree(netos);
        }
        if (filhos) XFree(filhos);
        return achada;
    }

    Display* d_;
    Window raiz_, barra_;
    Atom a_estado_wm_, a_area_, a_area_atual_, a_estado_, a_escondida_;
};

}  // namespace

std::unique_ptr<plataforma::ConsultaDeJanelas> criar_consulta_de_janelas_x11(nucleo::IdJanela barra) {
    Display* d = abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<ConsultaX11>(d, static_cast<Window>(barra));
}

}  // namespace trelvo::plataforma::x11
