#include "barra/estado.hpp"

namespace trelvo::barra {

std::string_view texto_do_modo(nucleo::ModoEsconder m) { return nucleo::texto_enum(m); }

EstadoDaJanelaDaBarra& estado_da_janela_da_barra() {
    static auto* e = new EstadoDaJanelaDaBarra();  // the bar's threads may still read it while the process ends
    return *e;
}

}  // namespace trelvo::barra
