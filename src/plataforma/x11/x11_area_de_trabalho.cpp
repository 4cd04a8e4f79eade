#include "plataforma/x11/x11_area_de_trabalho.hpp"

#include <unistd.h>

#include <algorithm>

#include "plataforma/x11/x11_comum.hpp"

namespace trelvo {

namespace {

class AreaDeTrabalhoX11 final : public AreaDeTrabalho {
public:
    explicit AreaDeTrabalhoX11(Display* d) : d_(d), raiz_(DefaultRootWindow(d)) {
        a_ativa_ = x11::atomo(d, "_NET_ACTIVE_WINDOW");
        a_estado_ = x11::atomo(d, "_NET_WM_STATE");
        a_oculta_ = x11::atomo(d, "_NET_WM_STATE_HIDDEN");
        a_max_v_ = x11::atomo(d, "_NET_WM_STATE_MAXIMIZED_VERT");
        a_max_h_ = x11::atomo(d, "_NET_WM_STATE_MAXIMIZED_HORZ");
        a_pid_ = x11::atomo(d, "_NET_WM_PID");
        a_desktop_ = x11::atomo(d, "_NET_WM_DESKTOP");
        a_desktop_atual_ = x11::atomo(d, "_NET_CURRENT_DESKTOP");
        a_extensoes_ = x11::atomo(d, "_NET_FRAME_EXTENTS");
        a_pilha_ = x11::atomo(d, "_NET_CLIENT_LIST_STACKING");
        a_wm_state_ = x11::atomo(d, "WM_STATE");
    }
    ~AreaDeTrabalhoX11() override { x11::fechar_conexao(d_); }

    std::optional<IdJanela> janela_em_frente() override {
        const auto w = x11::ler_cardinal(d_, raiz_, a_ativa_);
        if (!w || *w == None) return std::nullopt;
        return static_cast<IdJanela>(*w);
    }

    std::optional<InfoJanela> info(IdJanela id) override {
        const Window w = static_cast<Window>(id);
        XWindowAttributes a;
        if (id == 0 || !XGetWindowAttributes(d_, w, &a)) return std::nullopt;
        InfoJanela j;
        j.id = id;
        j.visivel = a.map_state == IsViewable;
        const auto estado = x11::ler_cardinais(d_, w, a_estado_);
        auto tem = [&](Atom x) { return std::find(estado.begin(), estado.end(), x) != estado.end(); };
        j.maximizada = tem(a_max_v_) && tem(a_max_h_);
        j.minimizada = tem(a_oculta_);
        if (const auto ws = x11::ler_cardinais(d_, w, a_wm_state_); !ws.empty() && ws[0] == IconicState)
            j.minimizada = true;
        const auto desk = x11::ler_cardinal(d_, w, a_desktop_);
        const auto atual = x11::ler_cardinal(d_, raiz_, a_desktop_atual_);
        j.encoberta = desk && atual && *desk != 0xFFFFFFFFul && *desk != *atual;
        j.pid = static_cast<std::uint32_t>(x11::ler_cardinal(d_, w, a_pid_).value_or(0));
        XClassHint dica{nullptr, nullptr};
        if (XGetClassHint(d_, w, &dica)) {
            if (dica.res_class) j.classe = dica.res_class;
            if (dica.res_name) XFree(dica.res_name);
            if (dica.res_class) XFree(dica.res_class);
        }
        j.retangulo = x11::retangulo_na_raiz(d_, w);
        if (j.retangulo) {
            Retangulo m = *j.retangulo;
            if (const auto e = x11::ler_cardinais(d_, w, a_extensoes_); e.size() >= 4) {
                m.esquerda -= static_cast<std::int32_t>(e[0]);
                m.direita += static_cast<std::int32_t>(e[1]);
                m.topo -= static_cast<std::int32_t>(e[2]);
                m.base += static_cast<std::int32_t>(e[3]);
            }
            j.moldura = m;
        }
        return j;
    }

    std::vector<InfoJanela> janelas_de_cima_para_baixo() override {
        std::vector<unsigned long> ids = x11::ler_cardinais(d_, raiz_, a_pilha_);
        if (ids.empty()) {
            // No window manager: the root's children, bottom to top.
            Window r = None, pai = None, *filhos = nullptr;
            unsigned n = 0;
            if (XQueryTree(d_, raiz_, &r, &pai, &filhos, &n)) {
                ids.assign(filhos, filhos + n);
                if (filhos) XFree(filhos);
            }
        }
        std::vector<InfoJanela> out;
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (auto j = info(*it)) out.push_back(std::move(*j));
        return out;
    }

    std::optional<Retangulo> monitor_da_janela(IdJanela id) override {
        const auto j = info(id);
        if (!j || !j->moldura) return std::nullopt;
        const auto& r = *j->moldura;
        return monitor_de_maior_area(r, x11::monitores(d_));
    }

    Retangulo monitor_primario() override { return x11::monitores(d_).front(); }

    std::string caminho_do_processo(std::uint32_t pid) override { return x11::caminho_do_processo(pid); }

    std::optional<Ponto> ponteiro() override {
        Window r = None, filho = None;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mascara = 0;
        if (!XQueryPointer(d_, raiz_, &r, &filho, &rx, &ry, &wx, &wy, &mascara)) return std::nullopt;
        return Ponto{rx, ry};
    }

    std::uint32_t pid_proprio() override { return static_cast<std::uint32_t>(::getpid()); }

private:
    Display* d_;
    Window raiz_;
    Atom a_ativa_, a_estado_, a_oculta_, a_max_v_, a_max_h_, a_pid_, a_desktop_, a_desktop_atual_, a_extensoes_,
        a_pilha_, a_wm_state_;
};

}  // namespace

std::unique_ptr<AreaDeTrabalho> abrir_area_de_trabalho_x11() {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<AreaDeTrabalhoX11>(d);
}

}  // namespace trelvo
