#pragma once
// Keeps the program's tooltips on screen and off its other windows
// (casca/dicas.hpp): every tooltip window the toolkit places is placed again,
// and so is one on show that another of its windows comes to overlap.

#include <gtk/gtk.h>

namespace trelvo::casca::gtk {

// Once, on the main thread, after the toolkit started.
void guiar_dicas();

// A press on the web view `vista` keeps its tooltip away until the pointer moves on or leaves: a
// busy page answers the hover that came just before a quick click only after the press, and that
// late answer would show the tooltip over what the click opened, left there while the pointer rests.
void calar_dica_no_clique(GtkWidget* vista);

// Where the window `w` asked to be (logical), kept for its tooltips under Wayland, where no
// client is told where its windows are: a tooltip is taken away when another of the program's
// windows on show covers its place there. Main thread.
void lembrar_lugar_pedido(GtkWindow* w, int x, int y);

}  // namespace trelvo::casca::gtk
