#include "ia/comandos.hpp"

#include <exception>

#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/eventos.hpp"
#include "nucleo/log.hpp"

namespace trelvo::ia {

ModuloIa::ModuloIa(OpcoesComandosIa op) : op_(std::move(op)), uso_(op_.uso) {}

LocaisInstalacao ModuloIa::locais() const {
    LocaisInstalacao l;
    l.lugares = op_.uso.lugares ? op_.uso.lugares() : lugares_do_ambiente();
    if (op_.executavel) l.executavel = op_.executavel();
    return l;
}

void ModuloIa::atualizar_linha_instalada() const { ia::atualizar_linha_instalada(locais()); }

void ModuloIa::emitir(std::string evento, nucleo::Json payload) const {
    if (op_.emitir) op_.emitir(std::move(evento), std::move(payload));
}

std::shared_ptr<ModuloIa> instalar_comandos(nucleo::Despachante& d, OpcoesComandosIa op) {
    auto m = std::make_shared<ModuloIa>(std::move(op));

    d.instalar<"ia_uso">([m](const nucleo::Chamada<"ia_uso">& c) -> nucleo::RespostaComando {
        // The table accepts only the two services.
        const auto servico = servico_ia_do_texto(c.arg<"servico">()).value_or(ServicoIa::codex);
        const bool forcar = c.arg<"forcar">();
        const bool parada = c.arg<"parada">();
        ServicoUsoIa::Coleta r;
        try {
            r = m->uso().coletar_uso_ia(servico, forcar, parada);
        } catch (const std::exception& e) {
            // A failed collection answers the empty reply, as an idle widget does.
            nucleo::registrar_log("erro", "ia", std::string("ia_uso falhou: ") + e.what());
            return nucleo::Json(UsoIa{});
        }
        if (r.reinicios_mudaram) m->emitir(nucleo::evento<"ia-reinicios-semanais">(), nullptr);
        return nucleo::Json(r.uso);
    });

    d.instalar<"ia_reinicios_semanais">(
        [m]() -> nucleo::RespostaComando { return nucleo::Json(m->uso().reinicios_semanais()); });

    d.instalar<"ia_claude_ligar">([m]() -> nucleo::RespostaComando { return ia_claude_ligar(m->locais()); });

    d.instalar<"ia_claude_desligar">([m]() -> nucleo::RespostaComando { return ia_claude_desligar(m->locais()); });

    return m;
}

}  // namespace trelvo::ia
