#include "plataforma/gio/favoritos_gnome.hpp"

#include <gio/gio.h>

#include "plataforma/gio/gsettings_seguro.hpp"

namespace trelvo::plataforma {

namespace {

class FavoritosGnome final : public FavoritosDoDesktop {
public:
    FavoritosGnome() : g_(abrir_gsettings("org.gnome.shell", "favorite-apps")) {}
    ~FavoritosGnome() override {
        if (g_) g_object_unref(g_);
    }
    std::optional<std::vector<std::string>> ler() override {
        if (!g_) return std::nullopt;
        std::vector<std::string> out;
        gchar** v = g_settings_get_strv(g_, "favorite-apps");
        for (gchar** p = v; p && *p; ++p) out.emplace_back(*p);
        g_strfreev(v);
        return out;
    }

private:
    GSettings* g_;
};

}  // namespace

std::unique_ptr<FavoritosDoDesktop> criar_favoritos_gnome() { return std::make_unique<FavoritosGnome>(); }

std::string tema_de_icones_gsettings() {
    GSettings* g = abrir_gsettings("org.gnome.desktop.interface", "icon-theme");
    if (!g) return {};
    gchar* v = g_settings_get_string(g, "icon-theme");
    std::string out = v ? v : "";
    g_free(v);
    g_object_unref(g);
    return out;
}

}  // namespace trelvo::plataforma
