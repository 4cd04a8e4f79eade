#include "aplicacao/comandos_internos.hpp"

#include "aplicacao/atalho.hpp"
#include "aplicacao/comandos_config.hpp"
#include "nucleo/log.hpp"

namespace trelvo::aplicacao {

void instalar_comandos_internos(nucleo::Despachante& d, const ContextoComandos& ctx) {
    d.instalar<"sair">([ctx]() -> nucleo::RespostaComando {
        ctx.app->sair(0);
        return nullptr;
    });

    d.instalar<"nova_janela">([ctx](const nucleo::Chamada<"nova_janela">& c) -> nucleo::RespostaComando {
        ctx.barra->fechar_painel_atual(false);
        (void)ctx.janelas->abrir_nova_janela(nucleo::id_janela_de_json(c.arg<"id">()));
        return nullptr;
    });

    d.instalar<"agir_por_atalho">([ctx](const nucleo::Chamada<"agir_por_atalho">& c) -> nucleo::RespostaComando {
        std::vector<nucleo::IdJanela> ids;
        for (std::int64_t id : c.arg<"ids">()) ids.push_back(nucleo::id_janela_de_json(id));
        auto r = agir_por_atalho(
            *ctx.janelas, [&] { ctx.barra->fechar_painel_atual(false); }, ids, c.arg<"fixado">(), c.arg<"nova">());
        return nucleo::Json(r);
    });

    d.instalar<"aplicar_ocultar_barra">(
        [ctx](const nucleo::Chamada<"aplicar_ocultar_barra">& c) -> nucleo::RespostaComando {
            // ocultaSemTeclaWindows was read (it must be a boolean) but the bar does not use it.
            const bool oculta = c.arg<"oculta">();
            const nucleo::ModoEsconder modo = c.arg<"modo">();
            auto barra = ctx.barra;
            (void)ctx.app->postar([barra, oculta, modo] { barra->aplicar_ocultacao(oculta, modo); });
            return nullptr;
        });

    d.instalar<"programar_avisos_agenda">(
        [ctx](const nucleo::Chamada<"programar_avisos_agenda">& c) -> nucleo::RespostaComando {
            if (c.janela().rotulo != "main") return nucleo::Erro{std::string(kAvisoForaDaBarra)};
            if (!ctx.agenda) return nucleo::Erro{nucleo::texto_comando_indisponivel("programar_avisos_agenda")};
            return ctx.agenda->programar_avisos(c.arg<"pedidos">());
        });

    // The reminder family's destination check: the command's answer is false,
    // whatever the window and its argument (which the table checks).
    d.instalar<"agenda_aviso_destino_teste">([]() -> nucleo::RespostaComando { return nucleo::Json(false); });

    d.instalar<"widget_log">([](const nucleo::Chamada<"widget_log">& c) -> nucleo::RespostaComando {
        nucleo::widget_log(c.arg<"widget">(), c.arg<"nivel">(), c.arg<"msg">());
        return nullptr;
    });

    d.instalar<"idioma_windows">([ctx]() -> nucleo::RespostaComando {
        return nucleo::Json(ctx.ler_idioma ? ctx.ler_idioma() : ler_idioma_windows());
    });
}

void instalar_comandos(nucleo::Despachante& d, const ContextoComandos& ctx) {
    instalar_comandos_internos(d, ctx);
    instalar_comandos_config(d, ctx);
}

}  // namespace trelvo::aplicacao
