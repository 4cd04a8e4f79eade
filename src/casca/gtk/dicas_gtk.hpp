#pragma once
// Keeps the program's tooltips on screen and off its other windows
// (casca/dicas.hpp): every tooltip window the toolkit places is placed again,
// and so is one on show that another of its windows comes to overlap.

namespace trelvo::casca::gtk {

// Once, on the main thread, after the toolkit started.
void guiar_dicas();

}  // namespace trelvo::casca::gtk
