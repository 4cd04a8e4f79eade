#pragma once
#include <functional>
#include <memory>
#include <string>

#include "casca/gtk/comum.hpp"
#include "casca/gtk/fila_principal.hpp"
#include "casca/sni.hpp"

namespace trelvo::casca::gtk {

// The tray icon and its menu: a StatusNotifierItem wherever the session has
// a watcher, else (and while it has none) the XEmbed icon.
class BandejaGtk : public Bandeja {
public:
    BandejaGtk(std::shared_ptr<FilaPrincipal> fila, OpcoesBandeja o) : fila_(std::move(fila)), o_(std::move(o)) {}
    ~BandejaGtk() override {
        if (cancelar_) {
            g_cancellable_cancel(cancelar_);
            g_object_unref(cancelar_);
        }
        sni_.reset();
        if (menu_) gtk_widget_destroy(menu_);
        if (icone_) g_object_unref(icone_);
    }

    nucleo::Status construir();

    const std::string& id() const override { return o_.id; }
    nucleo::Status definir_menu(Menu menu) override;
    nucleo::Status definir_dica(std::string dica) override;
    nucleo::Status definir_imagem(Imagem imagem) override {
        return postar([imagem = std::move(imagem)](BandejaGtk& b) {
            b.o_.imagem = imagem;
            b.aplicar_imagem(imagem);
            if (b.sni_) b.sni_->definir_imagem(imagem);
        });
    }

private:
    nucleo::Status postar(std::function<void(BandejaGtk&)> op) {
        // The tray lives as long as the application; the queue is dropped with it.
        if (!fila_->postar([this, op = std::move(op)] { op(*this); })) return nucleo::erro(kEncerrada);
        return {};
    }
    void aplicar_imagem(const Imagem& img);
    void montar_menu();
    void iniciar_sni();
    static void cb_conectado(GObject*, GAsyncResult* res, gpointer p);
    static gboolean cb_botao(GtkStatusIcon*, GdkEventButton* ev, gpointer p);
    static void cb_menu(GtkStatusIcon* icone, guint botao, guint tempo, gpointer p);
    static void cb_item(GtkMenuItem* item, gpointer p);

    std::shared_ptr<FilaPrincipal> fila_;
    OpcoesBandeja o_;
    GtkStatusIcon* icone_ = nullptr;
    GtkWidget* menu_ = nullptr;
    GCancellable* cancelar_ = nullptr;
    std::unique_ptr<ItemSni> sni_;
};

}  // namespace trelvo::casca::gtk
