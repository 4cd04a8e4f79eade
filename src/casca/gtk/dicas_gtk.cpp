#include "casca/gtk/dicas_gtk.hpp"

#include <vector>

#include "casca/dicas.hpp"
#include "casca/gtk/comum.hpp"

namespace trelvo::casca::gtk {

namespace {

// Where a tooltip that must not show waits: off every monitor.
constexpr int kFora = -100000;

RetanguloDaDica de_gdk(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }

// The toolkit placed a window with only the work area in view: a tooltip
// is placed again. Runs for every placement of every window.
gboolean ao_posicionar(GSignalInvocationHint*, guint n, const GValue* valores, gpointer) {
    if (n < 3) return TRUE;
    auto* janela = static_cast<GdkWindow*>(g_value_get_object(&valores[0]));
    const auto* final_ = static_cast<const GdkRectangle*>(g_value_get_pointer(&valores[2]));
    gpointer dono = nullptr;
    if (janela) gdk_window_get_user_data(janela, &dono);
    if (!final_ || !dono || !GTK_IS_WINDOW(dono) ||
        gtk_window_get_type_hint(GTK_WINDOW(dono)) != GDK_WINDOW_TYPE_HINT_TOOLTIP)
        return TRUE;
    auto* dica = GTK_WIDGET(dono);
    const auto proposta = de_gdk(*final_);
    GdkDisplay* d = gdk_window_get_display(janela);
    GdkSeat* assento = gdk_display_get_default_seat(d);
    GdkDevice* ponteiro = assento ? gdk_seat_get_pointer(assento) : nullptr;
    if (!ponteiro) return TRUE;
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
        if (w == dica || GTK_WINDOW(w) == dona || !gtk_widget_get_mapped(w)) continue;
        if (gtk_window_get_type_hint(GTK_WINDOW(w)) == GDK_WINDOW_TYPE_HINT_TOOLTIP) continue;
        GdkRectangle r{};
        gdk_window_get_frame_extents(gtk_widget_get_window(w), &r);
        outras.push_back(de_gdk(r));
    }
    g_list_free(lista);
    const auto lugar = lugar_da_dica(de_gdk(m), px, py, proposta, outras);
    const int x = lugar ? lugar->x : kFora;
    const int y = lugar ? lugar->y : kFora;
    if (x != proposta.x || y != proposta.y) gdk_window_move(janela, x, y);
    return TRUE;  // stay for every later placement
}

}  // namespace

void guiar_dicas() {
    static const bool feito = [] {
        // Emitted right after the toolkit moved the window, before it is shown.
        g_signal_add_emission_hook(g_signal_lookup("moved-to-rect", GDK_TYPE_WINDOW), 0, ao_posicionar, nullptr,
                                   nullptr);
        return true;
    }();
    (void)feito;
}

}  // namespace trelvo::casca::gtk
