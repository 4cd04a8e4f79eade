#pragma once
// The docks on a test's X display, read as another program would: those on screen and those the
// bar hid (they carry its mark), among the top-level windows and the children of frames.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstddef>
#include <vector>

namespace teste {

// Windows vanish between two calls: the helpers' errors are not the test's failure.
inline int ignorar_erro_x(Display*, XErrorEvent*) { return 0; }

template <typename Ver>
std::vector<Window> janelas_de_cima(Display* d, const Ver& ver) {
    std::vector<Window> r;
    Window raiz = 0, mae = 0;
    Window* filhos = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &raiz, &mae, &filhos, &n)) return r;
    for (unsigned int i = 0; i < n; ++i) {
        if (ver(filhos[i])) r.push_back(filhos[i]);
        Window* netos = nullptr;
        unsigned int m = 0;
        if (XQueryTree(d, filhos[i], &raiz, &mae, &netos, &m)) {
            for (unsigned int k = 0; k < m; ++k)
                if (ver(netos[k])) r.push_back(netos[k]);
            if (netos) XFree(netos);
        }
    }
    if (filhos) XFree(filhos);
    return r;
}

// The 32-bit items of a property; empty when missing.
inline std::vector<unsigned long> itens_x(Display* d, Window w, const char* propriedade) {
    std::vector<unsigned long> v;
    Atom real = 0;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* t = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, propriedade, False), 0, 64, False, AnyPropertyType, &real, &formato, &n,
                           &resto, &t) == Success &&
        t && formato == 32)
        v.assign(reinterpret_cast<const unsigned long*>(t), reinterpret_cast<const unsigned long*>(t) + n);
    if (t) XFree(t);
    return v;
}

// Mapped docks; of that process only when `pid` is given.
inline std::size_t docas_visiveis(Display* d, unsigned long pid = 0) {
    const unsigned long doca = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    return janelas_de_cima(d,
                           [&](Window w) {
                               bool eh = false;
                               for (unsigned long t : itens_x(d, w, "_NET_WM_WINDOW_TYPE")) eh = eh || t == doca;
                               if (!eh) return false;
                               if (pid) {
                                   const auto p = itens_x(d, w, "_NET_WM_PID");
                                   if (p.empty() || p.front() != pid) return false;
                               }
                               XWindowAttributes a;
                               return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
                           })
        .size();
}

// Windows the bar hid.
inline std::size_t docas_ocultas(Display* d) {
    return janelas_de_cima(d, [&](Window w) { return !itens_x(d, w, "_TRELVO_DOCA_OCULTA").empty(); }).size();
}

}  // namespace teste
