#include "sistema/conexoes/comandos.hpp"

#include <exception>

#include "nucleo/log.hpp"

namespace trelvo {

void instalar_comandos(Despachante& d, ServicosDeConexoes s) {
    auto c = s.conexoes;
    d.instalar<"conexoes">([c]() -> RespostaComando {
        // Reading never fails: a body that breaks answers every field null.
        try {
            return serializar_conexoes(c->ler_conexoes());
        } catch (const std::exception& e) {
            registrar_log("erro", "sistema", std::string("conexoes falhou: ") + e.what());
        }
        return serializar_conexoes({});
    });
    d.instalar<"conexoes_definir">([c](const Chamada<"conexoes_definir">& ch) -> RespostaComando {
        auto r = c->definir_radio(ch.arg<"qual">(), ch.arg<"ligar">());
        if (!r) return erro(r.erro());
        return serializar_conexoes(*r);
    });
    d.instalar<"modo_aviao">([c](const Chamada<"modo_aviao">& ch) -> RespostaComando {
        auto r = c->definir_modo_aviao(ch.arg<"ligar">());
        if (!r) return erro(r.erro());
        return *r ? Json(**r) : Json(nullptr);
    });
    d.instalar<"conexoes_ajustes">(
        [c](const Chamada<"conexoes_ajustes">& ch) -> RespostaComando { return c->abrir_ajustes(ch.arg<"qual">()); });
    d.instalar<"notificacoes">([f = s.notificacoes](const Chamada<"notificacoes">& ch) -> RespostaComando {
        try {
            return serializar_notificacoes(ler_notificacoes(f, ch.arg<"widget">(), ch.arg<"pedir">().value_or(false)));
        } catch (const std::exception& e) {
            registrar_log("erro", "sistema", std::string("notificacoes falhou: ") + e.what());
        }
        return serializar_notificacoes({"indisponivel", {}});
    });
    auto p = s.papel;
    d.instalar<"papel_aplicar">([p](const Chamada<"papel_aplicar">& ch) -> RespostaComando {
        return p->aplicar_papel_de_parede(ch.arg<"url">());
    });
    d.instalar<"papel_miniatura">([p](const Chamada<"papel_miniatura">& ch) -> RespostaComando {
        auto r = p->miniatura_do_papel(ch.arg<"url">());
        if (!r) return erro(r.erro());
        return Json(std::move(*r));
    });
}

}  // namespace trelvo
