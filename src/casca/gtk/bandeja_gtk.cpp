#include "casca/gtk/bandeja_gtk.hpp"

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::casca::gtk {

nucleo::Status BandejaGtk::construir() {
    // The XEmbed icon lives in an X11 tray only: on another display GTK has no window to draw it
    // in (and complains at each image), and the item on the session bus stands alone.
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
        icone_ = gtk_status_icon_new();
        if (!icone_) return nucleo::erro("não foi possível criar o ícone da bandeja");
        if (o_.imagem) aplicar_imagem(*o_.imagem);
        else gtk_status_icon_set_from_icon_name(icone_, "application-x-executable");
        gtk_status_icon_set_tooltip_text(icone_, o_.dica.c_str());
        g_signal_connect(icone_, "button-press-event", G_CALLBACK(cb_botao), this);
        g_signal_connect(icone_, "button-release-event", G_CALLBACK(cb_botao), this);
        g_signal_connect(icone_, "popup-menu", G_CALLBACK(cb_menu), this);
        gtk_status_icon_set_visible(icone_, TRUE);
    }
    montar_menu();
    iniciar_sni();
    return {};
}

// The session bus on a connection of our own (a lost bus then only ends the
// item, not the program), reached without blocking the main thread.
void BandejaGtk::iniciar_sni() {
    GError* e = nullptr;
    gchar* endereco = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &e);
    if (!endereco) {
        nucleo::registrar_aviso_uma_vez("bandeja-sem-barramento", "bandeja",
                                        std::string("sem barramento de sessão; a bandeja fica só no ícone XEmbed: ") +
                                            (e ? e->message : "sem endereço"));
        if (e) g_error_free(e);
        return;
    }
    cancelar_ = g_cancellable_new();
    g_dbus_connection_new_for_address(endereco,
                                      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                      nullptr, cancelar_, cb_conectado, this);
    g_free(endereco);
}

void BandejaGtk::cb_conectado(GObject*, GAsyncResult* res, gpointer p) {
    GError* e = nullptr;
    GDBusConnection* c = g_dbus_connection_new_for_address_finish(res, &e);
    if (!c) {
        const bool cancelado = g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (!cancelado)
            nucleo::registrar_aviso_uma_vez(
                "bandeja-sem-barramento", "bandeja",
                std::string("o barramento de sessão recusou a conexão; a bandeja fica só no "
                            "ícone XEmbed: ") +
                    e->message);
        g_error_free(e);
        return;  // cancelled: the tray is gone
    }
    g_dbus_connection_set_exit_on_close(c, FALSE);
    auto* b = static_cast<BandejaGtk*>(p);
    OpcoesItemSni o;
    o.id = b->o_.id;
    o.titulo = b->o_.dica;
    o.imagem = b->o_.imagem;
    o.menu = b->o_.menu;
    o.ao_clicar = b->o_.ao_clicar;
    o.ao_escolher = b->o_.ao_escolher;
    // One icon at a time: the watcher's host shows the item, the XEmbed icon
    // comes back when the watcher goes away.
    o.ao_mudar_registro = [b](bool registrado) {
        if (b->icone_) gtk_status_icon_set_visible(b->icone_, !registrado);
    };
    b->sni_ = std::make_unique<ItemSni>(c, std::move(o));
    g_object_unref(c);
    if (auto s = b->sni_->iniciar(); !s) {
        nucleo::registrar_aviso_uma_vez("bandeja-sni", "bandeja", s.erro());
        b->sni_.reset();
    }
}

nucleo::Status BandejaGtk::definir_menu(Menu menu) {
    return postar([menu = std::move(menu)](BandejaGtk& b) mutable {
        b.o_.menu = std::move(menu);
        b.montar_menu();
        if (b.sni_) b.sni_->definir_menu(b.o_.menu);
    });
}

nucleo::Status BandejaGtk::definir_dica(std::string dica) {
    return postar([dica = std::move(dica)](BandejaGtk& b) {
        b.o_.dica = dica;
        if (b.icone_) gtk_status_icon_set_tooltip_text(b.icone_, dica.c_str());
        if (b.sni_) b.sni_->definir_titulo(dica);
    });
}

void BandejaGtk::aplicar_imagem(const Imagem& img) {
    if (!icone_) return;
    if (GdkPixbuf* p = pixbuf_de(img)) {
        gtk_status_icon_set_from_pixbuf(icone_, p);
        g_object_unref(p);
    }
}

void BandejaGtk::montar_menu() {
    if (menu_) gtk_widget_destroy(menu_);
    menu_ = gtk_menu_new();
    for (const auto& item : o_.menu) {
        GtkWidget* w;
        if (item.separador) {
            w = gtk_separator_menu_item_new();
        } else {
            w = gtk_menu_item_new_with_label(item.texto.c_str());
            gtk_widget_set_sensitive(w, item.habilitado);
            g_object_set_data_full(G_OBJECT(w), "trelvo-id", g_strdup(item.id.c_str()), g_free);
            g_signal_connect(w, "activate", G_CALLBACK(cb_item), this);
        }
        gtk_widget_show(w);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_), w);
    }
}

gboolean BandejaGtk::cb_botao(GtkStatusIcon*, GdkEventButton* ev, gpointer p) {
    auto* b = static_cast<BandejaGtk*>(p);
    EventoBandeja e;
    e.botao = ev->button == 1   ? EventoBandeja::Botao::esquerdo
              : ev->button == 2 ? EventoBandeja::Botao::meio
                                : EventoBandeja::Botao::direito;
    e.tipo = ev->type == GDK_BUTTON_RELEASE  ? EventoBandeja::Tipo::solto
             : ev->type == GDK_2BUTTON_PRESS ? EventoBandeja::Tipo::duplo
                                             : EventoBandeja::Tipo::pressionado;
    if (ev->button > 3) return FALSE;
    if (b->o_.ao_clicar) nucleo::executar_protegido(kOrigemLog, [&] { b->o_.ao_clicar(e); });
    return FALSE;
}

void BandejaGtk::cb_menu(GtkStatusIcon* icone, guint botao, guint tempo, gpointer p) {
    auto* b = static_cast<BandejaGtk*>(p);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_menu_popup(GTK_MENU(b->menu_), nullptr, nullptr, gtk_status_icon_position_menu, icone, botao, tempo);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void BandejaGtk::cb_item(GtkMenuItem* item, gpointer p) {
    auto* b = static_cast<BandejaGtk*>(p);
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "trelvo-id"));
    std::string s = id ? id : "";
    if (b->o_.ao_escolher) nucleo::executar_protegido(kOrigemLog, [&] { b->o_.ao_escolher(s); });
}

}  // namespace trelvo::casca::gtk
