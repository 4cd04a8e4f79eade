// The compositor's globals, for the session's choice.
#include <wayland-client.h>

#include <cstring>

#include "plataforma/sessao.hpp"
#include "plataforma/wayland/wayland_comum.hpp"

namespace trelvo::plataforma {

namespace {

void ao_global(void* dado, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    auto& g = *static_cast<GlobaisWayland*>(dado);
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) g.camadas = true;
    else if (std::strcmp(interface, "zwlr_foreign_toplevel_manager_v1") == 0) g.toplevels_wlr = true;
    else if (std::strcmp(interface, "ext_foreign_toplevel_list_v1") == 0) g.lista_ext = true;
    else if (std::strcmp(interface, "org_kde_plasma_window_management") == 0) g.janelas_kde = true;
    else if (std::strcmp(interface, "org_kde_plasma_shell") == 0) g.kwin = true;
    else if (std::strcmp(interface, "gtk_shell1") == 0) g.shell_gtk = true;
}
void ao_remover_global(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistro{ao_global, ao_remover_global};

}  // namespace

std::optional<GlobaisWayland> consultar_compositor() {
    wl_display* d = wl_display_connect(nullptr);
    if (!d) return std::nullopt;
    GlobaisWayland g;
    wl_registry* r = wl_display_get_registry(d);
    wl_registry_add_listener(r, &kRegistro, &g);
    const bool ok = wayland::ida_e_volta(d, wayland::kEsperaDaConexao);
    wl_registry_destroy(r);
    wl_display_disconnect(d);
    if (!ok) return std::nullopt;
    return g;
}

}  // namespace trelvo::plataforma
