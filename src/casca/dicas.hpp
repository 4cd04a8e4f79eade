#pragma once
// Where a tooltip of the program's windows goes. The toolkit keeps a tooltip
// inside the desktop's work area, which leaves out the bar itself: a tooltip
// of the bar at the bottom lands below the screen, and one of the bar at the
// top falls over the panel the bar just opened.
#include <optional>
#include <span>

namespace trelvo::casca {

struct RetanguloDaDica {
    int x = 0, y = 0, largura = 0, altura = 0;
    friend bool operator==(const RetanguloDaDica&, const RetanguloDaDica&) = default;
};

// The place for a tooltip the toolkit put at `proposta`, with the pointer at
// (px, py): the proposal, else the same box above the pointer, else below
// it, each slid sideways into the monitor; the first wholly on the monitor
// that covers none of `outras` (the program's other windows on show).
// None when no place qualifies: the tooltip is not shown.
std::optional<RetanguloDaDica> lugar_da_dica(const RetanguloDaDica& monitor, int px, int py,
                                             const RetanguloDaDica& proposta, std::span<const RetanguloDaDica> outras);

// Under Wayland no client is told where its windows are, and a tooltip on
// show cannot be moved: each of our windows is where it asked to be (`dona`,
// the tooltip's own window; `outras`, the others on show), and the tooltip
// is `dica_na_dona`, counted from its own window's corner. True when one of
// `outras` covers part of the tooltip's place: the tooltip is taken away.
bool dica_sob_outra(const RetanguloDaDica& dona, const RetanguloDaDica& dica_na_dona,
                    std::span<const RetanguloDaDica> outras);

}  // namespace trelvo::casca
