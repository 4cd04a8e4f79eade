#include "barra/estado.hpp"

namespace trelvo {

std::string_view texto_do_modo(ModoEsconder m) { return texto_enum(m); }

Resultado<ModoEsconder> ler_modo_esconder(const Json& valor) {
    if (valor.is_string()) {
        if (auto m = enum_de_texto<ModoEsconder>(valor.get_ref<const std::string&>())) return *m;
    }
    return erro("modo de ocultar inválido: " + valor.dump() + " (esperado \"nunca\", \"sempre\" ou \"cobrindo\")");
}

EstadoDaBarra& estado_da_barra() {
    static EstadoDaBarra e;
    return e;
}

}  // namespace trelvo
