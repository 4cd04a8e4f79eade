#include "sistema/midia/comandos.hpp"

#include <exception>

#include "nucleo/log.hpp"

namespace trelvo::sistema {

void instalar_comandos_midia(nucleo::Despachante& d, std::shared_ptr<MidiaDoSistema> midia) {
    d.instalar<"midia_agora">([midia]() -> nucleo::RespostaComando {
        // Never an error: a reading that fails shows as nothing playing.
        try {
            return nucleo::json_ou_nulo(midia->ler_midia_agora());
        } catch (const std::exception& e) {
            nucleo::registrar_log("erro", "midia", std::string("midia_agora falhou: ") + e.what());
        } catch (...) {
            nucleo::registrar_log("erro", "midia", "midia_agora falhou");
        }
        return nullptr;
    });
    d.instalar<"midia_comando">([midia](const nucleo::Chamada<"midia_comando">& c) -> nucleo::RespostaComando {
        return midia->enviar_comando_de_midia(c.arg<"acao">());
    });
}

}  // namespace trelvo::sistema
