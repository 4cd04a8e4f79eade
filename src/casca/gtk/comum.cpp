#include "casca/gtk/comum.hpp"

namespace trelvo::casca::gtk {

std::thread::id g_thread_principal;
std::optional<GdkRGBA> g_ultimo_fundo_de_pagina;

bool esquema_escuro_das_views() {
    auto variante_escura = [](const char* tema) {
        return tema &&
               (g_str_has_suffix(tema, "-dark") || g_str_has_suffix(tema, "-Dark") || g_str_has_suffix(tema, ":dark"));
    };
    if (variante_escura(g_getenv("GTK_THEME"))) return true;
    GtkSettings* s = gtk_settings_get_default();
    if (!s) return false;
    gboolean prefere_escuro = FALSE;
    gchar* tema = nullptr;
    g_object_get(s, "gtk-application-prefer-dark-theme", &prefere_escuro, "gtk-theme-name", &tema, nullptr);
    const bool escuro = prefere_escuro || variante_escura(tema);
    g_free(tema);
    return escuro;
}

std::optional<GdkRGBA> rgba_de(const std::optional<FundoInicial>& f) {
    if (!f) return std::nullopt;
    const bool escuro = f->escuro_escolhido ? *f->escuro_escolhido : esquema_escuro_das_views();
    const Cor& c = escuro ? f->escuro : f->claro;
    return GdkRGBA{c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0};
}

Monitor monitor_de(GdkMonitor* mon) {
    GdkRectangle r;
    gdk_monitor_get_geometry(mon, &r);
    int s = gdk_monitor_get_scale_factor(mon);
    return Monitor{r.x * s, r.y * s, r.width * s, r.height * s, static_cast<double>(s)};
}

GdkPixbuf* pixbuf_de(const Imagem& img) {
    if (img.largura <= 0 || img.altura <= 0 ||
        img.rgba.size() != static_cast<std::size_t>(img.largura) * img.altura * 4)
        return nullptr;
    GBytes* b = g_bytes_new(img.rgba.data(), img.rgba.size());
    GdkPixbuf* p = gdk_pixbuf_new_from_bytes(b, GDK_COLORSPACE_RGB, TRUE, 8, img.largura, img.altura, img.largura * 4);
    g_bytes_unref(b);
    return p;
}

}  // namespace trelvo::casca::gtk
