#include "plataforma/gtk/aparencia_gtk.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <utility>

namespace trelvo::plataforma {

namespace {

std::uint8_t canal(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

using Aviso = std::shared_ptr<const std::function<void()>>;

void ao_mudar(GObject*, GParamSpec*, gpointer dados) { (**static_cast<Aviso*>(dados))(); }
void ao_mudar_composicao(GdkScreen*, gpointer dados) { (**static_cast<Aviso*>(dados))(); }
void soltar_aviso(gpointer dados, GClosure*) { delete static_cast<Aviso*>(dados); }

class AparenciaGtk final : public AparenciaDoSistema {
public:
    AparenciaGtk() = default;
    AparenciaGtk(const AparenciaGtk&) = delete;
    AparenciaGtk& operator=(const AparenciaGtk&) = delete;
    // What was followed is no longer called: a compositing manager leaving
    // after its follower ended (the program on its way out) reaches nobody.
    // GLib frees each handler's copy once no emission runs it.
    ~AparenciaGtk() override {
        for (auto& [objeto, id] : ligacoes_) {
            if (!objeto) continue;  // finalised already, its handlers with it
            g_signal_handler_disconnect(objeto, id);
            g_object_remove_weak_pointer(objeto, reinterpret_cast<gpointer*>(&objeto));
        }
    }

    std::optional<CoresDeDestaque> cores_de_destaque() override {
        GdkScreen* tela = gdk_screen_get_default();
        if (!tela) return std::nullopt;
        GtkStyleContext* ctx = gtk_style_context_new();
        GtkWidgetPath* caminho = gtk_widget_path_new();
        gtk_widget_path_append_type(caminho, GTK_TYPE_WINDOW);
        gtk_style_context_set_path(ctx, caminho);
        gtk_style_context_set_screen(ctx, tela);
        GdkRGBA c;
        const bool achou = gtk_style_context_lookup_color(ctx, "theme_selected_bg_color", &c);
        gtk_widget_path_unref(caminho);
        g_object_unref(ctx);
        if (!achou) return std::nullopt;
        // The desktop has one accent, for light and dark backgrounds alike.
        const CorRgb cor{canal(c.red), canal(c.green), canal(c.blue)};
        return CoresDeDestaque{cor, cor};
    }

    // The desktop has no transparency-effects setting.
    std::optional<bool> transparencia() override { return std::nullopt; }

    nucleo::Status acompanhar(std::function<void()> mudou) override {
        GtkSettings* s = gtk_settings_get_default();
        if (!s) return nucleo::erro("sem as configurações do GTK");
        const auto f = std::make_shared<const std::function<void()>>(std::move(mudou));
        ligar(G_OBJECT(s), "notify::gtk-theme-name", G_CALLBACK(ao_mudar), f);
        ligar(G_OBJECT(s), "notify::gtk-application-prefer-dark-theme", G_CALLBACK(ao_mudar), f);
        // A compositing manager that starts or quits (GDK watches the owner
        // of _NET_WM_CM_Sn through XFixes) turns the material on or off.
        if (GdkScreen* tela = gdk_screen_get_default())
            ligar(G_OBJECT(tela), "composited-changed", G_CALLBACK(ao_mudar_composicao), f);
        return nucleo::Status::sucesso();
    }

private:
    void ligar(GObject* objeto, const char* sinal, GCallback cb, const Aviso& f) {
        const gulong id = g_signal_connect_data(objeto, sinal, cb, new Aviso(f), soltar_aviso, GConnectFlags{});
        // std::list keeps each weak pointer's address while more are added.
        auto& l = ligacoes_.emplace_back(objeto, id);
        g_object_add_weak_pointer(objeto, reinterpret_cast<gpointer*>(&l.first));
    }

    std::list<std::pair<GObject*, gulong>> ligacoes_;
};

}  // namespace

std::shared_ptr<AparenciaDoSistema> criar_aparencia_gtk() { return std::make_shared<AparenciaGtk>(); }

}  // namespace trelvo::plataforma
