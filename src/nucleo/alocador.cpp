#include "nucleo/alocador.hpp"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "nucleo/log.hpp"

namespace trelvo::nucleo {

void limitar_arenas_do_alocador() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizer's allocator has no arenas and ignores the ask.
#else
    if (mallopt(M_ARENA_MAX, kArenasDoAlocador) != 1)
        registrar_log("aviso", "memoria", "o alocador não aceitou o limite de arenas");
#endif
}

int arenas_do_alocador() {
    char* texto = nullptr;
    std::size_t n = 0;
    FILE* f = open_memstream(&texto, &n);
    if (!f) return 0;
    const bool ok = malloc_info(0, f) == 0;
    std::fclose(f);
    int arenas = 0;
    if (ok) {
        const std::string_view v(texto, n);
        for (auto i = v.find("<heap nr="); i != std::string_view::npos; i = v.find("<heap nr=", i + 1)) ++arenas;
    }
    std::free(texto);
    return arenas;
}

}  // namespace trelvo::nucleo
