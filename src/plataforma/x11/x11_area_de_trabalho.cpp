#include "plataforma/x11/x11_area_de_trabalho.hpp"

#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "plataforma/x11/x11_comum.hpp"

namespace trelvo::plataforma {

namespace {

// A window's properties as the watchers use them; its desktop is compared
// with the current one when the answer is made.
struct Propriedades {
    bool maximizada = false;
    bool minimizada = false;
    std::optional<unsigned long> desktop;
    std::uint32_t pid = 0;
    std::string classe;
    std::vector<unsigned long> extensoes;
    bool area_de_trabalho = false;
};

// Map state and place in root coordinates.
struct Atributos {
    bool visivel = false;
    std::optional<Retangulo> retangulo;
};

// Windows remembered at most; past it the memory starts afresh.
constexpr std::size_t kMaxJanelas = 1024;

class LeitorX11 final : public AreaDeTrabalhoX11 {
public:
    LeitorX11(Display* d, bool acompanhar) : d_(d), raiz_(DefaultRootWindow(d)), acompanhar_(acompanhar) {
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
        a_tipo_ = x11::atomo(d, "_NET_WM_WINDOW_TYPE");
        a_tipo_desktop_ = x11::atomo(d, "_NET_WM_WINDOW_TYPE_DESKTOP");
    }
    ~LeitorX11() override { x11::fechar_conexao(d_); }

    std::uint64_t pedidos_enviados() override { return static_cast<std::uint64_t>(NextRequest(d_)) - 1; }

    std::optional<nucleo::IdJanela> janela_em_frente() override {
        std::optional<unsigned long> w;
        if (acompanhar_) {
            atualizar();
            if (!ativa_) ativa_ = x11::ler_cardinal(d_, raiz_, a_ativa_);
            w = *ativa_;
        } else {
            w = x11::ler_cardinal(d_, raiz_, a_ativa_);
        }
        if (!w || *w == None) return std::nullopt;
        return static_cast<nucleo::IdJanela>(*w);
    }

    std::optional<InfoJanela> info(nucleo::IdJanela id) override {
        if (id == 0) return std::nullopt;
        const Window w = static_cast<Window>(id);
        if (!acompanhar_) {
            const auto a = ler_atributos(w);
            if (!a) return std::nullopt;
            return montar(id, *a, ler_propriedades(w), x11::ler_cardinal(d_, raiz_, a_desktop_atual_));
        }
        atualizar();
        // A window already found gone (a window manager may leave a closed
        // window's id as the active one) is not asked for again until the
        // desktop changes.
        if (ausentes_.contains(w)) return std::nullopt;
        auto it = janelas_.find(w);
        if (it == janelas_.end()) {
            if (janelas_.size() >= kMaxJanelas) janelas_.clear();
            // Watched before the first read, so that no change after the
            // read goes unnoticed.
            XSelectInput(d_, w, StructureNotifyMask | PropertyChangeMask);
            it = janelas_.emplace(w, Lembrada{}).first;
        }
        auto& l = it->second;
        if (!l.atributos) {
            l.atributos = ler_atributos(w);
            if (!l.atributos) {
                janelas_.erase(it);
                if (ausentes_.size() >= kMaxJanelas) ausentes_.clear();
                ausentes_.insert(w);
                return std::nullopt;
            }
        }
        if (!l.propriedades) l.propriedades = ler_propriedades(w);
        return montar(id, *l.atributos, *l.propriedades, desktop_atual());
    }

    std::vector<InfoJanela> janelas_de_cima_para_baixo() override {
        std::vector<unsigned long> ids;
        if (acompanhar_) {
            atualizar();
            if (!pilha_) pilha_ = ler_pilha(pilha_da_arvore_);
            ids = *pilha_;
        } else {
            bool da_arvore = false;
            ids = ler_pilha(da_arvore);
        }
        std::vector<InfoJanela> out;
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (auto j = info(*it)) out.push_back(std::move(*j));
        return out;
    }

    std::optional<Retangulo> monitor_da_janela(nucleo::IdJanela id) override {
        const auto j = info(id);
        if (!j || !j->moldura) return std::nullopt;
        return monitor_de_maior_area(*j->moldura, monitores());
    }

    Retangulo monitor_primario() override { return monitores().front(); }

    std::string caminho_do_processo(std::uint32_t pid) override { return x11::caminho_do_processo(pid); }

    std::optional<Ponto> ponteiro() override {
        Window r = None, filho = None;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mascara = 0;
        if (!XQueryPointer(d_, raiz_, &r, &filho, &rx, &ry, &wx, &wy, &mascara)) return std::nullopt;
        return Ponto{rx, ry};
    }

    std::uint32_t pid_proprio() override { return static_cast<std::uint32_t>(::getpid()); }

    int descritor_de_avisos() override {
        if (!acompanhar_) return -1;
        atualizar();  // watching starts before the first wait
        return ConnectionNumber(d_);
    }

    bool tomar_avisos() override {
        if (!acompanhar_) return false;
        atualizar();
        return std::exchange(houve_aviso_, false);
    }

private:
    struct Lembrada {
        std::optional<Atributos> atributos;
        std::optional<Propriedades> propriedades;
    };

    std::optional<Atributos> ler_atributos(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a)) return std::nullopt;
        Atributos r;
        r.visivel = a.map_state == IsViewable;
        r.retangulo = x11::retangulo_na_raiz(d_, w);
        return r;
    }

    Propriedades ler_propriedades(Window w) {
        Propriedades p;
        const auto estado = x11::ler_cardinais(d_, w, a_estado_);
        auto tem = [&](Atom x) { return std::find(estado.begin(), estado.end(), x) != estado.end(); };
        p.maximizada = tem(a_max_v_) && tem(a_max_h_);
        p.minimizada = tem(a_oculta_);
        if (const auto ws = x11::ler_cardinais(d_, w, a_wm_state_); !ws.empty() && ws[0] == IconicState)
            p.minimizada = true;
        p.desktop = x11::ler_cardinal(d_, w, a_desktop_);
        p.pid = static_cast<std::uint32_t>(x11::ler_cardinal(d_, w, a_pid_).value_or(0));
        XClassHint dica{nullptr, nullptr};
        if (XGetClassHint(d_, w, &dica)) {
            if (dica.res_class) p.classe = dica.res_class;
            if (dica.res_name) XFree(dica.res_name);
            if (dica.res_class) XFree(dica.res_class);
        }
        p.extensoes = x11::ler_cardinais(d_, w, a_extensoes_);
        const auto tipos = x11::ler_cardinais(d_, w, a_tipo_);
        p.area_de_trabalho = std::find(tipos.begin(), tipos.end(), a_tipo_desktop_) != tipos.end();
        return p;
    }

    static InfoJanela montar(nucleo::IdJanela id, const Atributos& a, const Propriedades& p,
                             std::optional<unsigned long> desktop_atual) {
        InfoJanela j;
        j.id = id;
        j.visivel = a.visivel;
        j.maximizada = p.maximizada;
        j.minimizada = p.minimizada;
        j.encoberta = p.desktop && desktop_atual && *p.desktop != 0xFFFFFFFFul && *p.desktop != *desktop_atual;
        j.pid = p.pid;
        j.classe = p.classe;
        j.area_de_trabalho = p.area_de_trabalho;
        j.retangulo = a.retangulo;
        if (j.retangulo) {
            Retangulo m = *j.retangulo;
            if (const auto& e = p.extensoes; e.size() >= 4) {
                m.esquerda -= static_cast<std::int32_t>(e[0]);
                m.direita += static_cast<std::int32_t>(e[1]);
                m.topo -= static_cast<std::int32_t>(e[2]);
                m.base += static_cast<std::int32_t>(e[3]);
            }
            j.moldura = m;
        }
        return j;
    }

    // Bottom to top. `da_arvore`: read from the window tree, not from the
    // manager's list.
    std::vector<unsigned long> ler_pilha(bool& da_arvore) {
        std::vector<unsigned long> ids = x11::ler_cardinais(d_, raiz_, a_pilha_);
        da_arvore = ids.empty();
        if (da_arvore) {
            // No stacking list (no window manager, or one such as xfwm4 that
            // does not always publish it): the root's children, bottom to
            // top, each a frame standing for the client inside it.
            for (Window w : filhas(raiz_)) ids.push_back(cliente_de(w));
        }
        return ids;
    }

    std::optional<unsigned long> desktop_atual() {
        if (!desktop_atual_) desktop_atual_ = x11::ler_cardinal(d_, raiz_, a_desktop_atual_);
        return *desktop_atual_;
    }

    const std::vector<Retangulo>& monitores() {
        if (acompanhar_) atualizar();
        if (!acompanhar_ || !monitores_) monitores_ = x11::monitores(d_);
        return *monitores_;
    }

    // Takes in the server's notices and forgets what they made stale. The
    // first call starts watching the root window.
    void atualizar() {
        if (!raiz_vigiada_) {
            XSelectInput(d_, raiz_, PropertyChangeMask | StructureNotifyMask | SubstructureNotifyMask);
            int base_erro = 0;
            if (XRRQueryExtension(d_, &base_randr_, &base_erro))
                XRRSelectInput(d_, raiz_, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
            else base_randr_ = -1;
            raiz_vigiada_ = true;
        }
        // XPending reads what already arrived without asking the server.
        while (XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
            tratar(e);
        }
    }

    void tratar(XEvent& e) {
        if (base_randr_ >= 0 && e.type >= base_randr_ && e.type < base_randr_ + RRNumberEvents) {
            XRRUpdateConfiguration(&e);
            monitores_.reset();
            houve_aviso_ = true;
            return;
        }
        switch (e.type) {
            case PropertyNotify: {
                const Atom a = e.xproperty.atom;
                if (e.xproperty.window == raiz_) {
                    if (a == a_ativa_) ativa_.reset();
                    if (a == a_desktop_atual_) desktop_atual_.reset();
                    if (a == a_pilha_) pilha_.reset();
                    if (a == a_ativa_ || a == a_pilha_) ausentes_.clear();
                    // Other properties of the root (a wallpaper, resources) answer nothing here.
                    if (a == a_ativa_ || a == a_desktop_atual_ || a == a_pilha_) houve_aviso_ = true;
                    return;
                }
                if (a == a_wm_state_ && pilha_da_arvore_) {
                    pilha_.reset();
                    houve_aviso_ = true;
                }
                // A title or an icon changing answers nothing here either.
                if (a == a_estado_ || a == a_wm_state_ || a == a_desktop_ || a == a_pid_ || a == XA_WM_CLASS ||
                    a == a_extensoes_ || a == a_tipo_) {
                    if (auto it = janelas_.find(e.xproperty.window); it != janelas_.end()) {
                        it->second.propriedades.reset();
                        houve_aviso_ = true;
                    }
                }
                return;
            }
            case DestroyNotify:
                if (janelas_.erase(e.xdestroywindow.window) > 0) houve_aviso_ = true;
                if (e.xdestroywindow.event == raiz_) sob_a_raiz_mudou();
                return;
            case ConfigureNotify:
            case MapNotify:
            case UnmapNotify:
            case ReparentNotify:
            case GravityNotify:
            case CirculateNotify:
            case CreateNotify: {
                // `xany.window` is the window the notice was selected on.
                if (e.xany.window == raiz_) {
                    if (e.type == ConfigureNotify && e.xconfigure.window == raiz_) {
                        XRRUpdateConfiguration(&e);
                        monitores_.reset();
                    }
                    sob_a_raiz_mudou();
                } else if (auto it = janelas_.find(e.xany.window); it != janelas_.end()) {
                    it->second.atributos.reset();
                    houve_aviso_ = true;
                }
                return;
            }
            default:
                return;
        }
    }

    // A frame moved, was (un)mapped, restacked, created or gone: every place
    // and map state read through it may have changed.
    void sob_a_raiz_mudou() {
        houve_aviso_ = true;
        // A window created since may carry an id found gone before (a new
        // client can be handed the resource range of one that left).
        ausentes_.clear();
        for (auto& [w, l] : janelas_) l.atributos.reset();
        if (pilha_da_arvore_) pilha_.reset();
    }

    std::vector<Window> filhas(Window w) {
        std::vector<Window> v;
        Window r = None, pai = None, *f = nullptr;
        unsigned n = 0;
        if (XQueryTree(d_, w, &r, &pai, &f, &n) && f) v.assign(f, f + n);
        if (f) XFree(f);
        return v;
    }
    bool tem_wm_state(Window w) { return !x11::ler_cardinais(d_, w, a_wm_state_).empty(); }
    // The managed window a top-level window stands for: itself when it is
    // one, else the first one marked with WM_STATE below it (a frame's
    // client), else the window itself (nothing manages it).
    Window cliente_de(Window w) {
        if (tem_wm_state(w)) return w;
        std::vector<Window> nivel{w};
        for (int profundidade = 0; profundidade < 3 && !nivel.empty(); ++profundidade) {
            std::vector<Window> abaixo;
            for (Window p : nivel)
                for (Window f : filhas(p)) {
                    if (tem_wm_state(f)) return f;
                    abaixo.push_back(f);
                }
            nivel = std::move(abaixo);
        }
        return w;
    }

    Display* d_;
    Window raiz_;
    const bool acompanhar_;
    Atom a_tipo_ = None, a_tipo_desktop_ = None;
    Atom a_ativa_, a_estado_, a_oculta_, a_max_v_, a_max_h_, a_pid_, a_desktop_, a_desktop_atual_, a_extensoes_,
        a_pilha_, a_wm_state_;

    // What is remembered between calls (only when acompanhar_).
    bool raiz_vigiada_ = false;
    bool houve_aviso_ = false;  // a notice made something stale since tomar_avisos
    int base_randr_ = -1;
    std::optional<std::optional<unsigned long>> ativa_;
    std::optional<std::optional<unsigned long>> desktop_atual_;
    std::optional<std::vector<unsigned long>> pilha_;
    bool pilha_da_arvore_ = false;
    std::optional<std::vector<Retangulo>> monitores_;
    std::unordered_map<Window, Lembrada> janelas_;
    std::unordered_set<Window> ausentes_;  // read and found gone
};

std::unique_ptr<AreaDeTrabalhoX11> abrir(bool acompanhar) {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<LeitorX11>(d, acompanhar);
}

}  // namespace

std::unique_ptr<AreaDeTrabalhoX11> abrir_area_de_trabalho_x11() { return abrir(false); }

std::unique_ptr<AreaDeTrabalhoX11> abrir_area_de_trabalho_x11_acompanhada() { return abrir(true); }

}  // namespace trelvo::plataforma
