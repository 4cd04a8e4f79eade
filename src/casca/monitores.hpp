#pragma once
// Which monitor a window is on, from the monitors' rectangles alone: the shell keeps its windows'
// monitors up to date on every configure without asking the display server.
#include <cstddef>
#include <optional>
#include <span>

namespace trelvo::casca {

struct RetanguloNaTela {
    int x = 0, y = 0, largura = 0, altura = 0;
};

// The monitor (its index in `monitores`) a window whose rectangle is `janela` shows on: the one
// it overlaps most (the first of equals), else the one holding its centre, else the one nearest
// its centre (horizontal plus vertical distance). None without monitors.
std::optional<std::size_t> monitor_da_janela(std::span<const RetanguloNaTela> monitores, const RetanguloNaTela& janela);

// The zoom the web view gives its pages on a desktop whose text resolution is `xft_dpi` (GTK's
// gtk-xft-dpi: dots per inch × 1024, 0 or less when unset): text at 96 DPI is 1; smaller text, an
// unset or an absurd value count as 1.
double zoom_do_texto(int xft_dpi);

}  // namespace trelvo::casca
