#include "aplicacao/comandos_internos.hpp"

#include "aplicacao/atalho.hpp"
#include "aplicacao/comandos_config.hpp"
#include "nucleo/log.hpp"

namespace trelvo {

void instalar_comandos_internos(Despachante& d, const ContextoComandos& ctx) {
    d.instalar<"sair">([ctx]() -> RespostaComando {
        ctx.app->sair(0);
        return nullptr;
    });

    d.instalar<"nova_janela">([ctx](const Chamada<"nova_janela">& c) -> RespostaComando {
        ctx.barra->fechar_painel_atual(false);
        (void)ctx.janelas->abrir_nova_janela(id_janela_de_json(c.arg<"id">()));
        return nullptr;
    });

    d.instalar<"agir_por_atalho">([ctx](const Chamada<"agir_por_atalho">& c) -> RespostaComando {
        std::vector<IdJanela> ids;
        for (std::int64_t id : c.arg<"ids">()) ids.push_back(id_janela_de_json(id));
        auto r = agir_por_atalho(
            *ctx.janelas, [&] { ctx.barra->fechar_painel_atual(false); }, ids, c.arg<"fixado">(), c.arg<"nova">());
        return resultado_atalho_json(r);
    });

    d.instalar<"aplicar_ocultar_barra">([ctx](const Chamada<"aplicar_ocultar_barra">& c) -> RespostaComando {
        // ocultaSemTeclaWindows was read (it must be a boolean) but the bar does not use it.
        const bool oculta = c.arg<"oculta">();
        const ModoEsconder modo = c.arg<"modo">();
        auto barra = ctx.barra;
        (void)ctx.app->postar([barra, oculta, modo] { barra->aplicar_ocultacao(oculta, modo); });
        return nullptr;
    });

    d.instalar<"programar_avisos_agenda">([ctx](const Chamada<"programar_avisos_agenda">& c) -> RespostaComando {
        if (c.janela().rotulo != "main") return Erro{std::string(kAvisoForaDaBarra)};
        if (!ctx.agenda) return Erro{texto_comando_indisponivel("programar_avisos_agenda")};
        return ctx.agenda->programar_avisos(c.arg<"pedidos">());
    });

    // The reminder family's destination check: the command's answer is false,
    // whatever the window and its argument (which the table checks).
    d.instalar<"agenda_aviso_destino_teste">([]() -> RespostaComando { return Json(false); });

    d.instalar<"widget_log">([](const Chamada<"widget_log">& c) -> RespostaComando {
        widget_log(c.arg<"widget">(), c.arg<"nivel">(), c.arg<"msg">());
        return nullptr;
    });

    d.instalar<"idioma_windows">([ctx]() -> RespostaComando {
        return idioma_windows_json(ctx.ler_idioma ? ctx.ler_idioma() : ler_idioma_windows());
    });
}

void instalar_comandos_do_nucleo(Despachante& d, const ContextoComandos& ctx) {
    instalar_comandos_internos(d, ctx);
    instalar_comandos_config(d, ctx);
}

}  // namespace trelvo
