// Another dock on a layer-shell compositor, as a bar such as waybar maps
// one: a strip in the top layer along an edge, reserving its thickness.
//   doca_wayland topo|base ESPESSURA
// It stays until its input ends (the test closes it).
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "topo") != 0 && std::strcmp(argv[1], "base") != 0)) {
        std::fprintf(stderr, "uso: doca_wayland topo|base ESPESSURA\n");
        return 2;
    }
    const int espessura = std::atoi(argv[2]);
    gdk_set_allowed_backends("wayland");
    if (!gtk_init_check(&argc, &argv) || !gtk_layer_is_supported()) {
        std::fprintf(stderr, "doca_wayland: sem compositor com layer-shell\n");
        return 1;
    }
    GtkWindow* w = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_layer_init_for_window(w);
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_TOP);
    gtk_layer_set_namespace(w, "doca-de-teste");
    const bool base = std::strcmp(argv[1], "base") == 0;
    gtk_layer_set_anchor(w, base ? GTK_LAYER_SHELL_EDGE_BOTTOM : GTK_LAYER_SHELL_EDGE_TOP, TRUE);
    gtk_layer_set_anchor(w, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
    gtk_layer_set_anchor(w, GTK_LAYER_SHELL_EDGE_RIGHT, TRUE);
    gtk_layer_set_exclusive_zone(w, espessura);
    gtk_widget_set_size_request(GTK_WIDGET(w), 1, espessura);
    gtk_widget_show_all(GTK_WIDGET(w));
    GIOChannel* entrada = g_io_channel_unix_new(0);
    g_io_add_watch(
        entrada, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        +[](GIOChannel* c, GIOCondition, gpointer) -> gboolean {
            gchar buf[64];
            gsize n = 0;
            if (g_io_channel_read_chars(c, buf, sizeof buf, &n, nullptr) == G_IO_STATUS_NORMAL && n > 0) return TRUE;
            gtk_main_quit();
            return FALSE;
        },
        nullptr);
    gtk_main();
    return 0;
}
