// A pointer for a compositor without pointer devices (sway's headless
// backend), through wlroots' virtual pointer:
//   ponteiro_virtual manter              keeps a pointer on the seat until killed,
//                                        so that clients have one to receive clicks
//   ponteiro_virtual clicar X Y L A      moves to (X, Y) of an L x A layout and
//                                        clicks the left button there
//   ponteiro_virtual seguir L A          reads lines "mover X Y" and "clicar X Y"
//                                        (an L x A layout) until its input ends:
//                                        one device for the whole run, so that a
//                                        hover lasts between the lines
// Exits 0 once the compositor has taken the events.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globais {
    wl_seat* assento = nullptr;
    zwlr_virtual_pointer_manager_v1* gerente = nullptr;
};

void ao_global(void* dado, wl_registry* r, std::uint32_t nome, const char* interface, std::uint32_t) {
    auto& g = *static_cast<Globais*>(dado);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g.assento)
        g.assento = static_cast<wl_seat*>(wl_registry_bind(r, nome, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g.gerente = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(r, nome, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void ao_remover(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistro{ao_global, ao_remover};

constexpr std::uint32_t kBotaoEsquerdo = 0x110;  // BTN_LEFT

void mover(zwlr_virtual_pointer_v1* p, std::uint32_t x, std::uint32_t y, std::uint32_t l, std::uint32_t a) {
    zwlr_virtual_pointer_v1_motion_absolute(p, 0, x, y, l, a);
    zwlr_virtual_pointer_v1_frame(p);
}

void clicar(zwlr_virtual_pointer_v1* p) {
    zwlr_virtual_pointer_v1_button(p, 1, kBotaoEsquerdo, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(p);
    zwlr_virtual_pointer_v1_button(p, 2, kBotaoEsquerdo, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(p);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string modo = argc > 1 ? argv[1] : "";
    if (modo != "manter" && !(modo == "clicar" && argc == 6) && !(modo == "seguir" && argc == 4)) {
        std::fprintf(stderr, "uso: ponteiro_virtual manter | clicar X Y LARGURA ALTURA | seguir LARGURA ALTURA\n");
        return 2;
    }
    wl_display* d = wl_display_connect(nullptr);
    if (!d) {
        std::fprintf(stderr, "ponteiro_virtual: sem compositor\n");
        return 1;
    }
    Globais g;
    wl_registry* r = wl_display_get_registry(d);
    wl_registry_add_listener(r, &kRegistro, &g);
    wl_display_roundtrip(d);
    if (!g.gerente) {
        std::fprintf(stderr, "ponteiro_virtual: o compositor não oferece ponteiros virtuais\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* p = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.gerente, g.assento);
    if (modo == "manter") {
        wl_display_roundtrip(d);
        while (wl_display_dispatch(d) != -1) {}
        return 0;
    }
    const auto n = [&](int i) { return static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)); };
    bool ok = true;
    if (modo == "clicar") {
        mover(p, n(2), n(3), n(4), n(5));
        clicar(p);
        ok = wl_display_roundtrip(d) != -1;
    } else {
        std::string linha;
        while (ok && std::getline(std::cin, linha)) {
            std::istringstream in(linha);
            std::string o_que;
            std::uint32_t x = 0, y = 0;
            if (!(in >> o_que >> x >> y) || (o_que != "mover" && o_que != "clicar")) {
                std::fprintf(stderr, "ponteiro_virtual: linha desconhecida: %s\n", linha.c_str());
                continue;
            }
            mover(p, x, y, n(2), n(3));
            if (o_que == "clicar") clicar(p);
            ok = wl_display_roundtrip(d) != -1;
        }
    }
    zwlr_virtual_pointer_v1_destroy(p);
    wl_display_roundtrip(d);
    wl_display_disconnect(d);
    return ok ? 0 : 1;
}
