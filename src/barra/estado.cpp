#include "barra/estado.hpp"

namespace trelvo::barra {

std::string_view texto_do_modo(nucleo::ModoEsconder m) { return nucleo::texto_enum(m); }

EstadoDaBarra& estado_da_barra() {
    static EstadoDaBarra e;
    return e;
}

}  // namespace trelvo::barra
