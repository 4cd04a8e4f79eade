#include "sistema/conexoes/comandos.hpp"

#include <exception>

#include "nucleo/log.hpp"

namespace trelvo::sistema {

void instalar_comandos_conexoes(nucleo::Despachante& d, ServicosDeConexoes s) {
    auto c = s.conexoes;
    d.instalar<"conexoes">([c]() -> nucleo::RespostaComando {
        // Reading never fails: a body that breaks answers every field null.
        try {
            return nucleo::Json(c->ler_conexoes());
        } catch (const std::exception& e) {
            nucleo::registrar_log("erro", "sistema", std::string("conexoes falhou: ") + e.what());
        }
        return nucleo::Json(Conexoes{});
    });
    d.instalar<"conexoes_definir">([c](const nucleo::Chamada<"conexoes_definir">& ch) -> nucleo::RespostaComando {
        auto r = c->definir_radio(ch.arg<"qual">(), ch.arg<"ligar">());
        if (!r) return r.falha();
        return nucleo::Json(*r);
    });
    d.instalar<"modo_aviao">([c](const nucleo::Chamada<"modo_aviao">& ch) -> nucleo::RespostaComando {
        auto r = c->definir_modo_aviao(ch.arg<"ligar">());
        if (!r) return r.falha();
        return *r ? nucleo::Json(**r) : nucleo::Json(nullptr);
    });
    d.instalar<"conexoes_ajustes">([c](const nucleo::Chamada<"conexoes_ajustes">& ch) -> nucleo::RespostaComando {
        return c->abrir_ajustes(ch.arg<"qual">());
    });
    d.instalar<"notificacoes">(
        [f = s.notificacoes](const nucleo::Chamada<"notificacoes">& ch) -> nucleo::RespostaComando {
            try {
                return nucleo::Json(ler_notificacoes(f, ch.arg<"widget">(), ch.arg<"pedir">().value_or(false)));
            } catch (const std::exception& e) {
                nucleo::registrar_log("erro", "sistema", std::string("notificacoes falhou: ") + e.what());
            }
            return nucleo::Json(EstadoNotificacoes{SituacaoNotificacoes::indisponivel, {}});
        });
    auto p = s.papel;
    d.instalar<"papel_aplicar">([p](const nucleo::Chamada<"papel_aplicar">& ch) -> nucleo::RespostaComando {
        return p->aplicar_papel_de_parede(ch.arg<"url">());
    });
    d.instalar<"papel_miniatura">([p](const nucleo::Chamada<"papel_miniatura">& ch) -> nucleo::RespostaComando {
        auto r = p->miniatura_do_papel(ch.arg<"url">());
        if (!r) return r.falha();
        return nucleo::Json(std::move(*r));
    });
}

}  // namespace trelvo::sistema
