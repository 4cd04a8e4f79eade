#include "plataforma/gancho_teclado.hpp"

#include "nucleo/log.hpp"

namespace trelvo::plataforma {

namespace {
void avisar() {
    nucleo::registrar_aviso_uma_vez("teclado", "atalhos", "estado do teclado e injeção de teclas indisponíveis");
}
}  // namespace

bool TecladoIndisponivel::tecla_baixa(std::uint32_t) {
    avisar();
    return false;
}

std::uint32_t TecladoIndisponivel::injetar_tecla_neutra() {
    avisar();
    return 0;
}

}  // namespace trelvo::plataforma
