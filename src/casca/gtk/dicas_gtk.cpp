#include "casca/gtk/dicas_gtk.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include "casca/dicas.hpp"
#include "casca/gtk/comum.hpp"

namespace trelvo::casca::gtk {

namespace {

// Where a tooltip that must not show waits: off every monitor.
constexpr int kForaDosMonitores = -100000;

// Where a window of ours asked to be (LugarPedido), and the band a tooltip may take from its own
// window's corner (RetanguloDaDica): what a Wayland client can know of them.
constexpr const char* kLugarPedido = "trelvo-lugar-pedido";
constexpr const char* kNaDona = "trelvo-dica-na-dona";
// How far from the pointer's hot spot a tooltip may start: the pointer's picture.
constexpr int kCursor = 32;

RetanguloDaDica de_gdk(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }

bool e_dica(GtkWidget* w) {
    return GTK_IS_WINDOW(w) && gtk_window_get_type_hint(GTK_WINDOW(w)) == GDK_WINDOW_TYPE_HINT_TOOLTIP;
}

// Puts the tooltip window `dica` (its GDK window `janela`), now proposed at
// `proposta`, where lugar_da_dica says, or off every monitor when nowhere.
void colocar(GtkWidget* dica, GdkWindow* janela, const RetanguloDaDica& proposta) {
    GdkDisplay* d = gdk_window_get_display(janela);
    GdkSeat* assento = gdk_display_get_default_seat(d);
    GdkDevice* ponteiro = assento ? gdk_seat_get_pointer(assento) : nullptr;
    if (!ponteiro) return;
    int px = 0, py = 0;
    gdk_device_get_position(ponteiro, nullptr, &px, &py);
    GdkRectangle m{};
    gdk_monitor_get_geometry(gdk_display_get_monitor_at_point(d, px, py), &m);
    // The program's other windows on show; the tooltip's own window is the
    // one under the pointer and may be covered.
    GtkWindow* dona = gtk_window_get_transient_for(GTK_WINDOW(dica));
    std::vector<RetanguloDaDica> outras;
    GList* lista = gtk_window_list_toplevels();
    for (GList* i = lista; i; i = i->next) {
        auto* w = static_cast<GtkWidget*>(i->data);
        if (w == dica || GTK_WINDOW(w) == dona || !gtk_widget_get_mapped(w) || e_dica(w)) continue;
        GdkRectangle r{};
        gdk_window_get_frame_extents(gtk_widget_get_window(w), &r);
        outras.push_back(de_gdk(r));
    }
    g_list_free(lista);
    const auto lugar = lugar_da_dica(de_gdk(m), px, py, proposta, outras);
    const int x = lugar ? lugar->x : kForaDosMonitores;
    const int y = lugar ? lugar->y : kForaDosMonitores;
    if (x != proposta.x || y != proposta.y) gdk_window_move(janela, x, y);
}

struct LugarPedido {
    int x = 0, y = 0;
};

// Where a window of ours asked to be, at its size now; none for one that never asked (the
// transparent surface that takes the clicks beside a panel).
std::optional<RetanguloDaDica> lugar_pedido(GtkWidget* w) {
    const auto* l = static_cast<const LugarPedido*>(g_object_get_data(G_OBJECT(w), kLugarPedido));
    if (!l) return std::nullopt;
    int largura = 0, altura = 0;
    gtk_window_get_size(GTK_WINDOW(w), &largura, &altura);
    return RetanguloDaDica{l->x, l->y, largura, altura};
}

// Under Wayland, hides each tooltip on show whose place another of our windows on show covers
// (dica_sob_outra); a tooltip shown again later is checked again when it maps.
void tirar_as_cobertas_agora() {
    std::vector<GtkWidget*> cobertas;
    GList* lista = gtk_window_list_toplevels();
    for (GList* i = lista; i; i = i->next) {
        auto* dica = static_cast<GtkWidget*>(i->data);
        if (!e_dica(dica) || !gtk_widget_get_mapped(dica)) continue;
        GtkWindow* dona = gtk_window_get_transient_for(GTK_WINDOW(dica));
        const auto lugar_da_dona = dona ? lugar_pedido(GTK_WIDGET(dona)) : std::nullopt;
        const auto* na_dona = static_cast<const RetanguloDaDica*>(g_object_get_data(G_OBJECT(dica), kNaDona));
        if (!lugar_da_dona || !na_dona) continue;
        std::vector<RetanguloDaDica> outras;
        for (GList* k = lista; k; k = k->next) {
            auto* w = static_cast<GtkWidget*>(k->data);
            if (w == dica || GTK_WINDOW(w) == dona || !gtk_widget_get_mapped(w) || e_dica(w)) continue;
            if (const auto l = lugar_pedido(w)) outras.push_back(*l);
        }
        if (dica_sob_outra(*lugar_da_dona, *na_dona, outras)) cobertas.push_back(dica);
    }
    g_list_free(lista);
    for (GtkWidget* dica : cobertas) gtk_widget_hide(dica);
}

// From a window's own map or configure: checked once the toolkit is done with that event.
void tirar_as_cobertas() {
    static guint pendente = 0;  // main thread
    if (pendente) return;
    pendente = g_idle_add(
        +[](gpointer) -> gboolean {
            pendente = 0;
            tirar_as_cobertas_agora();
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

// The toolkit placed a window with only the work area in view: a tooltip
// is placed again. Runs for every placement of every window.
gboolean ao_posicionar(GSignalInvocationHint*, guint n, const GValue* valores, gpointer) {
    if (n < 3) return TRUE;
    auto* janela = static_cast<GdkWindow*>(g_value_get_object(&valores[0]));
    const auto* final_ = static_cast<const GdkRectangle*>(g_value_get_pointer(&valores[2]));
    gpointer dono = nullptr;
    if (janela) gdk_window_get_user_data(janela, &dono);
    if (!dono || !e_dica(GTK_WIDGET(dono))) return TRUE;
    // Under Wayland nothing says where the popup went (the layer shell passes no rectangle):
    // the compositor puts it below the pointer, or above when that is off the output, centred
    // on it or slid sideways. Counted from its own window's corner, the band it can take.
    if (!GDK_IS_X11_WINDOW(janela)) {
        GtkWindow* dona = gtk_window_get_transient_for(GTK_WINDOW(dono));
        GdkWindow* jdona = dona ? gtk_widget_get_window(GTK_WIDGET(dona)) : nullptr;
        GdkSeat* assento = gdk_display_get_default_seat(gdk_window_get_display(janela));
        GdkDevice* ponteiro = assento ? gdk_seat_get_pointer(assento) : nullptr;
        if (jdona && ponteiro) {
            int px = 0, py = 0;
            gdk_window_get_device_position(jdona, ponteiro, &px, &py, nullptr);
            const int l = gdk_window_get_width(janela), a = gdk_window_get_height(janela);
            g_object_set_data_full(
                G_OBJECT(dono), kNaDona, new RetanguloDaDica{px - l, py - a - kCursor, 2 * l, 2 * (a + kCursor)},
                +[](gpointer r) { delete static_cast<RetanguloDaDica*>(r); });
            tirar_as_cobertas();
        }
        return TRUE;
    }
    if (!final_) return TRUE;
    colocar(GTK_WIDGET(dono), janela, de_gdk(*final_));
    return TRUE;  // stay for every later placement
}

// One of the program's windows was mapped or moved or resized on screen (a
// spare panel moved in from where it was parked maps nothing new): a tooltip
// on show that it now overlaps is placed again, away from it or off the
// monitor. The tooltip's own window does not count, as when it was placed.
gboolean ao_mudar_janela(GSignalInvocationHint*, guint n, const GValue* valores, gpointer) {
    if (n < 1) return TRUE;
    auto* w = static_cast<GtkWidget*>(g_value_get_object(&valores[0]));
    if (!w || !gtk_widget_is_toplevel(w) || !GTK_IS_WINDOW(w) || !gtk_widget_get_mapped(w)) return TRUE;
    GdkWindow* gw = gtk_widget_get_window(w);
    if (!gw) return TRUE;
    // No Wayland compositor tells where a window is: every tooltip on show is checked against
    // where our windows asked to be, whether `w` is one of those windows or a tooltip (which the
    // toolkit places with no regard for them, and which cannot be moved once shown).
    if (!GDK_IS_X11_WINDOW(gw)) {
        tirar_as_cobertas();
        return TRUE;
    }
    if (e_dica(w)) return TRUE;
    // Asking the server where the window is only while a tooltip is on show.
    std::optional<GdkRectangle> r;
    GList* lista = gtk_window_list_toplevels();
    for (GList* i = lista; i; i = i->next) {
        auto* dica = static_cast<GtkWidget*>(i->data);
        if (!e_dica(dica) || !gtk_widget_get_mapped(dica)) continue;
        if (gtk_window_get_transient_for(GTK_WINDOW(dica)) == GTK_WINDOW(w)) continue;
        if (!r) gdk_window_get_frame_extents(gw, &r.emplace());
        GdkWindow* jd = gtk_widget_get_window(dica);
        GdkRectangle rd{};
        gdk_window_get_frame_extents(jd, &rd);
        if (gdk_rectangle_intersect(&*r, &rd, nullptr)) colocar(dica, jd, de_gdk(rd));
    }
    g_list_free(lista);
    return TRUE;
}

// Where the press that silenced a web view's tooltip was, in the view's coordinates.
struct Calada {
    double x = 0, y = 0;
};
constexpr const char* kCalada = "trelvo-dica-calada";
// How far the pointer moves from the press before a tooltip may show again.
constexpr double kMovimento = 4;

}  // namespace

void calar_dica_no_clique(GtkWidget* vista) {
    g_signal_connect(vista, "button-press-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent* e, gpointer) -> gboolean {
                         g_object_set_data_full(
                             G_OBJECT(w), kCalada, new Calada{e->button.x, e->button.y},
                             +[](gpointer c) { delete static_cast<Calada*>(c); });
                         return FALSE;
                     }),
                     nullptr);
    g_signal_connect(vista, "leave-notify-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) -> gboolean {
                         g_object_set_data(G_OBJECT(w), kCalada, nullptr);
                         return FALSE;
                     }),
                     nullptr);
    g_signal_connect(vista, "motion-notify-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent* e, gpointer) -> gboolean {
                         const auto* c = static_cast<const Calada*>(g_object_get_data(G_OBJECT(w), kCalada));
                         if (c && std::hypot(e->motion.x - c->x, e->motion.y - c->y) > kMovimento)
                             g_object_set_data(G_OBJECT(w), kCalada, nullptr);
                         return FALSE;
                     }),
                     nullptr);
    // Ahead of the engine's own handler: while silenced, no tooltip at all.
    g_signal_connect(vista, "query-tooltip",
                     G_CALLBACK(+[](GtkWidget* w, gint, gint, gboolean, GtkTooltip*, gpointer) -> gboolean {
                         if (!g_object_get_data(G_OBJECT(w), kCalada)) return FALSE;
                         g_signal_stop_emission_by_name(w, "query-tooltip");
                         return FALSE;
                     }),
                     nullptr);
}

void lembrar_lugar_pedido(GtkWindow* w, int x, int y) {
    g_object_set_data_full(
        G_OBJECT(w), kLugarPedido, new LugarPedido{x, y}, +[](gpointer l) { delete static_cast<LugarPedido*>(l); });
}

void guiar_dicas() {
    static const bool feito = [] {
        // Emitted right after the toolkit moved the window, before it is shown.
        g_signal_add_emission_hook(g_signal_lookup("moved-to-rect", GDK_TYPE_WINDOW), 0, ao_posicionar, nullptr,
                                   nullptr);
        // A toplevel's own map and every move or resize the server reports.
        for (const char* sinal : {"map-event", "configure-event"})
            g_signal_add_emission_hook(g_signal_lookup(sinal, GTK_TYPE_WIDGET), 0, ao_mudar_janela, nullptr, nullptr);
        return true;
    }();
    (void)feito;
}

}  // namespace trelvo::casca::gtk
