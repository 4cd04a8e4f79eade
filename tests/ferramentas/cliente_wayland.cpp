// A native Wayland window for tests: an xdg toplevel of a plain colour.
//   cliente_wayland APP_ID TITULO [maximizada]
// Prints, each on a line of its own (flushed), "ativa" or "inativa" each time
// the compositor changes whether it is activated, and "tamanho L A" each
// time it asks for another size (a maximised window gets the work area); it
// runs until the compositor asks it to close (it prints "fechada"), it is
// killed or its connection ends. The compositor's own word on
// which window has the focus and which part of the screen is free.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

constexpr int kLargura = 480, kAltura = 320;

struct Estado {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* base = nullptr;
    wl_surface* superficie = nullptr;
    wl_buffer* buffer = nullptr;
    bool configurada = false;
    bool pendente_ativa = false;
    int ativa = -1;  // as last printed
    bool fechar = false;
    std::int32_t largura = 0, altura = 0, largura_dita = -1, altura_dita = -1;
};

void ao_global(void* dado, wl_registry* r, std::uint32_t nome, const char* interface, std::uint32_t) {
    auto& e = *static_cast<Estado*>(dado);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        e.compositor = static_cast<wl_compositor*>(wl_registry_bind(r, nome, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        e.shm = static_cast<wl_shm*>(wl_registry_bind(r, nome, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        e.base = static_cast<xdg_wm_base*>(wl_registry_bind(r, nome, &xdg_wm_base_interface, 1));
}
void ao_remover(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistro{ao_global, ao_remover};

void ao_ping(void*, xdg_wm_base* b, std::uint32_t serial) { xdg_wm_base_pong(b, serial); }
const xdg_wm_base_listener kBase{ao_ping};

void ao_configurar_topo(void* dado, xdg_toplevel*, std::int32_t l, std::int32_t a, wl_array* estados) {
    auto& e = *static_cast<Estado*>(dado);
    e.largura = l;
    e.altura = a;
    e.pendente_ativa = false;
    const std::size_t n = estados ? estados->size / sizeof(std::uint32_t) : 0;
    const auto* v = n ? static_cast<const std::uint32_t*>(estados->data) : nullptr;
    for (std::size_t i = 0; i < n; ++i)
        if (v[i] == XDG_TOPLEVEL_STATE_ACTIVATED) e.pendente_ativa = true;
}
void ao_fechar(void* dado, xdg_toplevel*) {
    static_cast<Estado*>(dado)->fechar = true;
    std::printf("fechada\n");
    std::fflush(stdout);
}
void ao_limites(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void ao_capacidades(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kTopo{ao_configurar_topo, ao_fechar, ao_limites, ao_capacidades};

void ao_configurar(void* dado, xdg_surface* s, std::uint32_t serial) {
    auto& e = *static_cast<Estado*>(dado);
    xdg_surface_ack_configure(s, serial);
    if (!e.configurada) {
        e.configurada = true;
        wl_surface_attach(e.superficie, e.buffer, 0, 0);
        wl_surface_damage(e.superficie, 0, 0, kLargura, kAltura);
    }
    wl_surface_commit(e.superficie);
    if (e.largura > 0 && (e.largura != e.largura_dita || e.altura != e.altura_dita)) {
        e.largura_dita = e.largura;
        e.altura_dita = e.altura;
        std::printf("tamanho %d %d\n", e.largura, e.altura);
    }
    const int ativa = e.pendente_ativa ? 1 : 0;
    if (ativa != e.ativa) {
        e.ativa = ativa;
        std::printf("%s\n", ativa ? "ativa" : "inativa");
    }
    std::fflush(stdout);
}
const xdg_surface_listener kSuperficie{ao_configurar};

wl_buffer* criar_buffer(wl_shm* shm) {
    const int tamanho = kLargura * kAltura * 4;
    const int fd = memfd_create("cliente-wayland", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, tamanho) != 0) return nullptr;
    void* p = mmap(nullptr, static_cast<std::size_t>(tamanho), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* px = static_cast<std::uint32_t*>(p);
    for (int i = 0; i < kLargura * kAltura; ++i) px[i] = 0xff3070b0;
    munmap(p, static_cast<std::size_t>(tamanho));
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, tamanho);
    wl_buffer* b = wl_shm_pool_create_buffer(pool, 0, kLargura, kAltura, kLargura * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "maximizada") != 0)) {
        std::fprintf(stderr, "uso: cliente_wayland APP_ID TITULO [maximizada]\n");
        return 2;
    }
    wl_display* d = wl_display_connect(nullptr);
    if (!d) {
        std::fprintf(stderr, "cliente_wayland: sem compositor\n");
        return 1;
    }
    Estado e;
    wl_registry* r = wl_display_get_registry(d);
    wl_registry_add_listener(r, &kRegistro, &e);
    wl_display_roundtrip(d);
    if (!e.compositor || !e.shm || !e.base) {
        std::fprintf(stderr, "cliente_wayland: faltam globais\n");
        return 1;
    }
    xdg_wm_base_add_listener(e.base, &kBase, &e);
    e.buffer = criar_buffer(e.shm);
    if (!e.buffer) return 1;
    e.superficie = wl_compositor_create_surface(e.compositor);
    xdg_surface* xs = xdg_wm_base_get_xdg_surface(e.base, e.superficie);
    xdg_surface_add_listener(xs, &kSuperficie, &e);
    xdg_toplevel* topo = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(topo, &kTopo, &e);
    xdg_toplevel_set_app_id(topo, argv[1]);
    xdg_toplevel_set_title(topo, argv[2]);
    if (argc == 4) xdg_toplevel_set_maximized(topo);
    wl_surface_commit(e.superficie);
    while (!e.fechar && wl_display_dispatch(d) >= 0) {}
    return 0;
}
