#include "plataforma/gancho_teclado.hpp"

#include <iterator>

#include "nucleo/log.hpp"

namespace trelvo::plataforma {

namespace {
void avisar() {
    nucleo::registrar_aviso_uma_vez("teclado", "atalhos", "estado do teclado e injeção de teclas indisponíveis");
}
}  // namespace

std::string_view nome_da_tecla(SimboloDeTecla t) {
    static constexpr std::string_view kNomes[] = {"outra",
                                                  "neutra",
                                                  "super_esquerda",
                                                  "super_direita",
                                                  "shift_esquerdo",
                                                  "shift_direito",
                                                  "ctrl_esquerdo",
                                                  "ctrl_direito",
                                                  "alt_esquerdo",
                                                  "alt_direito",
                                                  "0",
                                                  "1",
                                                  "2",
                                                  "3",
                                                  "4",
                                                  "5",
                                                  "6",
                                                  "7",
                                                  "8",
                                                  "9"};
    const auto i = static_cast<std::size_t>(t);
    return i < std::size(kNomes) ? kNomes[i] : kNomes[0];
}

bool TecladoIndisponivel::tecla_baixa(SimboloDeTecla) {
    avisar();
    return false;
}

std::uint32_t TecladoIndisponivel::injetar_tecla_neutra() {
    avisar();
    return 0;
}

}  // namespace trelvo::plataforma
