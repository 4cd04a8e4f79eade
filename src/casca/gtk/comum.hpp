#pragma once
// What the GTK shell's classes share: the toolkit headers, the log origin and
// error texts, the main thread, and conversions between our records and GDK's.
#include <X11/Xlib.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>
// Xlib defines Status as a macro; ours is a class.
#undef Status

#include <atomic>
#include <optional>
#include <thread>

#include "casca/casca.hpp"
#include "casca/gtk.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::casca::gtk {

inline constexpr const char* kOrigemLog = "casca";
inline constexpr const char* kJanelaDestruida = "janela destruída";

// The native id of a window without an X window (GDK's Wayland backend):
// one of our own, above every X id and below the ids of other clients'
// Wayland toplevels, new for each window.
inline nucleo::IdJanela id_sem_x11() {
    static std::atomic<nucleo::IdJanela> proximo{(nucleo::IdJanela{1} << 40) + 1};
    return proximo.fetch_add(1);
}
inline constexpr const char* kEncerrada = "aplicação encerrada";

// Set by iniciar_gtk.
extern std::thread::id g_thread_principal;

// The last background colour read from a page of a window that follows its
// page's background (main thread): a new such window starts with it, so that
// it is not white before its own page has loaded.
extern std::optional<GdkRGBA> g_ultimo_fundo_de_pagina;

// Whether the web views' pages see a dark colour scheme: WebKit takes it from
// GTK, from the application's dark preference or a dark variant of the theme.
bool esquema_escuro_das_views();
std::optional<GdkRGBA> rgba_de(const std::optional<FundoInicial>& f);
Monitor monitor_de(GdkMonitor* mon);
// A new pixbuf of the image (the caller unrefs it); null when the image is malformed.
GdkPixbuf* pixbuf_de(const Imagem& img);

}  // namespace trelvo::casca::gtk
