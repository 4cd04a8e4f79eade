#include "app/aviso_agenda.hpp"

#include "nucleo/log.hpp"

namespace trelvo::app {

DesfechoAviso modo_aviso_agenda(const Argumentos& args, DestinosDeAviso& destinos, std::int64_t agora_ms) {
    if (args.size() != 3) return DesfechoAviso::Terminar;
    auto id = id_do_endereco_aviso(args[2]);
    if (!id) return DesfechoAviso::Terminar;
    auto destino = destinos.tomar(*id);
    if (!destino || destino->expira <= agora_ms) return DesfechoAviso::Terminar;
    if (!destino->acao) return DesfechoAviso::IniciarNormal;
    nucleo::Status s = destinos.entrar_na_reuniao(*destino->acao);
    if (!s) nucleo::registrar_log("aviso", "agenda", "falha ao entrar na reunião: " + s.erro());
    return DesfechoAviso::Terminar;
}

}  // namespace trelvo::app
