#pragma once
// The bar as an X11 dock: its window type, its reserved edge (struts) and its
// placement. The header is free of Xlib so the callers stay portable.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

// _NET_WM_STRUT_PARTIAL for a reservation along the top or bottom edge of a
// root window of the given size: left, right, top, bottom, then the start
// and end of each edge. The first four are _NET_WM_STRUT.
std::array<long, 12> struts_da_reserva(const Retangulo& reserva, std::uint32_t borda, std::int32_t largura_raiz,
                                       std::int32_t altura_raiz);

// The reservation of an edge once the other docks' struts are kept clear;
// each strut is a _NET_WM_STRUT_PARTIAL of another window.
Retangulo afastar_de_outras_reservas(Retangulo proposta, std::uint32_t borda,
                                     const std::vector<std::array<long, 12>>& outras, std::int32_t altura_raiz);

// A reservation along `borda` that no window's strut explains: a panel the
// compositor draws itself (GNOME Shell's top bar) only shrinks the work area
// it publishes. `area` is the work area over `monitor`, `struts` those of
// every dock, the bar's own included. The work area's edge past all of them,
// as a strut over the monitor's span; none when the struts explain it.
std::optional<std::array<long, 12>> reserva_sem_janela(const Retangulo& area, const Retangulo& monitor,
                                                       std::uint32_t borda,
                                                       const std::vector<std::array<long, 12>>& struts,
                                                       std::int32_t altura_raiz);

// Whether the window manager reserves screen edges for docks: the root's
// _NET_SUPPORTED lists _NET_WM_STRUT_PARTIAL or _NET_WM_STRUT (weston's
// XWayland manager lists neither). None without a display, or where no
// manager says what it supports. Uses a private connection.
std::optional<bool> gerenciador_reserva_bordas();

// The shell side on X11: no negotiation partner, so a proposal is only kept
// clear of other docks and of the work area's reservations no dock explains
// (remembered while the bar's own strut covers them); setting a position
// writes the struts, removal clears them. Uses a private connection.
std::unique_ptr<ShellAppbar> criar_shell_appbar_x11();

// The bar window on X11. `display` is an Xlib Display* to act through, or
// nullptr to open a private one; `escala` gives the integer scale factor
// (DPI = 96 x scale). A move fixes the window's size in its size hints (so no
// older hint clamps it), waits until the server has it, then calls
// `pedido_enviado` with the rectangle asked for (the listener's
// `pedido_da_barra`).
std::unique_ptr<JanelaDaBarra> criar_janela_da_barra_x11(void* display, std::function<int()> escala = {},
                                                         std::function<void(const Caixa&)> pedido_enviado = {});

}  // namespace trelvo::plataforma
