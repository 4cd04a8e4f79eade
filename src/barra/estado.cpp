#include "barra/estado.hpp"

namespace trelvo {

std::string_view texto_do_modo(ModoEsconder m) {
    switch (m) {
        case ModoEsconder::sempre: return "sempre";
        case ModoEsconder::cobrindo: return "cobrindo";
        default: return "nunca";
    }
}

Resultado<ModoEsconder> ler_modo_esconder(const Json& valor) {
    if (valor.is_string()) {
        const auto& s = valor.get_ref<const std::string&>();
        if (s == "nunca") return ModoEsconder::nunca;
        if (s == "sempre") return ModoEsconder::sempre;
        if (s == "cobrindo") return ModoEsconder::cobrindo;
    }
    return erro("modo de ocultar inválido: " + valor.dump() + " (esperado \"nunca\", \"sempre\" ou \"cobrindo\")");
}

EstadoDaBarra& estado_da_barra() {
    static EstadoDaBarra e;
    return e;
}

}  // namespace trelvo
