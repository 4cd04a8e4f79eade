#pragma once
// The tooltip windows the X server shows, for end-to-end tests that check where a tooltip sits.
// Include after the project's headers: Xlib's macros (Status, None) would clash with their names.
#include <array>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace teste {

// Every viewable top-level window typed as a tooltip: {x, y, width, height} each.
inline std::vector<std::array<int, 4>> dicas_x11() {
    std::vector<std::array<int, 4>> r;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return r;
    const Atom tipo = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dica = XInternAtom(d, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Window raiz = 0, pai = 0, *filhos = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &raiz, &pai, &filhos, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, filhos[i], &a) || a.map_state != IsViewable) continue;
            Atom t = 0;
            int formato = 0;
            unsigned long itens = 0, resto = 0;
            unsigned char* v = nullptr;
            if (XGetWindowProperty(d, filhos[i], tipo, 0, 1, False, XA_ATOM, &t, &formato, &itens, &resto, &v) ==
                    Success &&
                v) {
                if (itens == 1 && *reinterpret_cast<Atom*>(v) == dica) r.push_back({a.x, a.y, a.width, a.height});
                XFree(v);
            }
        }
        if (filhos) XFree(filhos);
    }
    XCloseDisplay(d);
    return r;
}

}  // namespace teste
