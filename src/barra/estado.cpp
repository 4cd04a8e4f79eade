#include "barra/estado.hpp"

namespace trelvo {

std::string_view texto_do_modo(ModoEsconder m) { return texto_enum(m); }

EstadoDaBarra& estado_da_barra() {
    static EstadoDaBarra e;
    return e;
}

}  // namespace trelvo
