#include "plataforma/x11/raiz_gdk.hpp"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include "plataforma/x11/x11_comum.hpp"

namespace trelvo::plataforma::x11 {

namespace {

using plataforma::EventoJanela;

constexpr GdkEventMask kMascara = static_cast<GdkEventMask>(GDK_SUBSTRUCTURE_MASK | GDK_PROPERTY_CHANGE_MASK);

class FiltroGdk final : public FiltroDaRaiz {
public:
    FiltroGdk(Display* d, GdkWindow* raiz, Window barra, plataforma::AvisosDasJanelas avisos)
        : d_(d), raiz_gdk_(raiz), raiz_(GDK_WINDOW_XID(raiz)), barra_(barra), avisos_(std::move(avisos)) {
        a_ativa_ = atomo(d_, "_NET_ACTIVE_WINDOW");
        a_fundo_ = atomo(d_, "_XROOTPMAP_ID");
        a_area_atual_ = atomo(d_, "_NET_CURRENT_DESKTOP");
        achar_topo_da_barra();
        const GdkEventMask antes = gdk_window_get_events(raiz_gdk_);
        acrescentada_ = static_cast<GdkEventMask>(kMascara & ~antes);
        gdk_window_set_events(raiz_gdk_, static_cast<GdkEventMask>(antes | kMascara));
        gdk_window_add_filter(nullptr, &FiltroGdk::filtrar, this);
        // The new mask would wait in GTK's output buffer until the main loop
        // next flushes it, and what other clients did meanwhile would never
        // reach us: the listening is in force once this returns.
        XSync(d_, False);
        // GDK follows the owner of _NET_WM_CM_S<n> through XFixes and keeps
        // the answer, so neither the start nor a change asks the server.
        tela_ = gdk_window_get_screen(raiz_gdk_);
        if (tela_ && avisos_.composicao_mudou) {
            composicao_ =
                g_signal_connect(tela_, "composited-changed", G_CALLBACK(&FiltroGdk::ao_mudar_composicao), this);
            avisos_.composicao_mudou(gdk_screen_is_composited(tela_) != FALSE);
        }
    }
    ~FiltroGdk() override {
        if (composicao_) g_signal_handler_disconnect(tela_, composicao_);
        gdk_window_remove_filter(nullptr, &FiltroGdk::filtrar, this);
        gdk_window_set_events(raiz_gdk_, static_cast<GdkEventMask>(gdk_window_get_events(raiz_gdk_) & ~acrescentada_));
    }

private:
    static void ao_mudar_composicao(GdkScreen* tela, gpointer dados) {
        static_cast<FiltroGdk*>(dados)->avisos_.composicao_mudou(gdk_screen_is_composited(tela) != FALSE);
    }

    static GdkFilterReturn filtrar(GdkXEvent* xev, GdkEvent*, gpointer dados) {
        static_cast<FiltroGdk*>(dados)->tratar(*static_cast<const XEvent*>(xev));
        return GDK_FILTER_CONTINUE;
    }

    // The bar's window is usually a direct child of the root; a manager that
    // frames it moves the frame instead.
    void achar_topo_da_barra() {
        topo_da_barra_ = barra_;
        Window w = barra_;
        for (int i = 0; i < 64 && w != None; ++i) {
            Window r = None, pai = None, *filhos = nullptr;
            unsigned int n = 0;
            gdk_x11_display_error_trap_push(gdk_display_get_default());
            const int ok = XQueryTree(d_, w, &r, &pai, &filhos, &n);
            gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
            if (!ok) return;
            if (filhos) XFree(filhos);
            if (pai == raiz_) {
                topo_da_barra_ = w;
                return;
            }
            w = pai;
        }
    }

    void janela(EventoJanela ev, Window w) {
        if (w == topo_da_barra_ || w == barra_) {
            if (avisos_.barra_mudou) avisos_.barra_mudou();
            return;
        }
        if (avisos_.evento) avisos_.evento(ev, static_cast<nucleo::IdJanela>(w));
    }

    void tratar(const XEvent& e) {
        switch (e.type) {
            case MapNotify:
                if (e.xmap.event == raiz_) janela(EventoJanela::mostrada, e.xmap.window);
                break;
            case UnmapNotify:
                if (e.xunmap.event == raiz_) janela(EventoJanela::escondida, e.xunmap.window);
                break;
            case DestroyNotify:
                if (e.xdestroywindow.event == raiz_) janela(EventoJanela::destruida, e.xdestroywindow.window);
                break;
            case ConfigureNotify:
                if (e.xconfigure.event == raiz_) janela(EventoJanela::movida, e.xconfigure.window);
                break;
            case GravityNotify:
                if (e.xgravity.event == raiz_) janela(EventoJanela::movida, e.xgravity.window);
                break;
            case CirculateNotify:
                if (e.xcirculate.event == raiz_) janela(EventoJanela::movida, e.xcirculate.window);
                break;
            case ReparentNotify: {
                if (e.xreparent.event != raiz_) break;
                const Window w = e.xreparent.window;
                if (w == barra_ || w == topo_da_barra_) {
                    achar_topo_da_barra();
                    if (avisos_.barra_mudou) avisos_.barra_mudou();
                    break;
                }
                // Taken into a frame: the frame stands for it from now on.
                janela(e.xreparent.parent == raiz_ ? EventoJanela::mostrada : EventoJanela::destruida, w);
                break;
            }
            case PropertyNotify:
                if (e.xproperty.window != raiz_) break;
                if (e.xproperty.atom == a_ativa_) {
                    if (avisos_.evento) avisos_.evento(EventoJanela::em_frente, static_cast<nucleo::IdJanela>(raiz_));
                } else if (e.xproperty.atom == a_fundo_ || e.xproperty.atom == a_area_atual_) {
                    if (avisos_.fundo_mudou) avisos_.fundo_mudou();
                }
                break;
            default:
                break;
        }
    }

    Display* d_;
    GdkWindow* raiz_gdk_;
    Window raiz_, barra_, topo_da_barra_ = None;
    plataforma::AvisosDasJanelas avisos_;
    Atom a_ativa_ = None, a_fundo_ = None, a_area_atual_ = None;
    GdkEventMask acrescentada_ = static_cast<GdkEventMask>(0);
    GdkScreen* tela_ = nullptr;
    gulong composicao_ = 0;
};

}  // namespace

std::unique_ptr<FiltroDaRaiz> instalar_filtro_da_raiz(nucleo::IdJanela barra, plataforma::AvisosDasJanelas avisos) {
    GdkDisplay* g = gdk_display_get_default();
    if (!g || !GDK_IS_X11_DISPLAY(g)) return nullptr;
    GdkWindow* raiz = gdk_get_default_root_window();
    if (!raiz) return nullptr;
    return std::make_unique<FiltroGdk>(GDK_DISPLAY_XDISPLAY(g), raiz, static_cast<Window>(barra), std::move(avisos));
}

}  // namespace trelvo::plataforma::x11
