#include "plataforma/gio/favoritos_gnome.hpp"

#include <gio/gio.h>

#include "plataforma/gio/gsettings_seguro.hpp"

namespace trelvo::plataforma {

namespace {

class FavoritosGnome final : public FavoritosDoDesktop {
public:
    FavoritosGnome() : g_(abrir_gsettings("org.gnome.shell", "favorite-apps")) {}
    ~FavoritosGnome() override {
        // The handler's function goes with its closure, once no call of it runs.
        if (aviso_) {
            g_signal_handlers_disconnect_matched(aviso_, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                                 reinterpret_cast<gpointer>(&mudou), nullptr);
            g_object_unref(aviso_);
        }
        if (g_) g_object_unref(g_);
    }
    // Signals go to the asking thread's main context, so the notices come
    // from a GSettings of their own: the reads stay on the watcher's thread.
    bool ao_mudar(std::function<void()> f) override {
        if (!g_ || aviso_ || !f) return false;
        aviso_ = abrir_gsettings("org.gnome.shell", "favorite-apps");
        if (!aviso_) return false;
        g_signal_connect_data(
            aviso_, "changed::favorite-apps", G_CALLBACK(&mudou), new std::function<void()>(std::move(f)),
            [](gpointer p, GClosure*) { delete static_cast<std::function<void()>*>(p); }, GConnectFlags{});
        // GSettings only tells of a key read since a handler was connected.
        g_variant_unref(g_settings_get_value(aviso_, "favorite-apps"));
        return true;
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
    static void mudou(GSettings*, gchar*, gpointer f) { (*static_cast<std::function<void()>*>(f))(); }

    GSettings* g_;
    GSettings* aviso_ = nullptr;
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
