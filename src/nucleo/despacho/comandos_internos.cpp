#include "nucleo/despacho/comandos_internos.hpp"

#include "nucleo/despacho/atalho.hpp"
#include "nucleo/despacho/comandos_config.hpp"
#include "nucleo/log.hpp"

namespace trelvo {

namespace {

ModoEsconder modo_esconder(const std::string& texto) {
    return enum_de_texto<ModoEsconder>(texto).value_or(ModoEsconder::Nunca);
}

}  // namespace

void instalar_comandos_internos(Despachante& d, const ContextoComandos& ctx) {
    d.instalar("sair", [ctx](const ChamadaLida&) -> RespostaComando {
        ctx.app->sair(0);
        return nullptr;
    });

    d.instalar("nova_janela", [ctx](const ChamadaLida& c) -> RespostaComando {
        ctx.barra->fechar_painel_atual(false);
        (void)ctx.janelas->abrir_nova_janela(c.args.inteiro("id"));
        return nullptr;
    });

    d.instalar("agir_por_atalho", [ctx](const ChamadaLida& c) -> RespostaComando {
        auto r = agir_por_atalho(
            *ctx.janelas, [&] { ctx.barra->fechar_painel_atual(false); }, c.args.inteiros("ids"),
            c.args.texto_opcional("fixado"), c.args.booleano("nova"));
        return resultado_atalho_json(r);
    });

    d.instalar("aplicar_ocultar_barra", [ctx](const ChamadaLida& c) -> RespostaComando {
        // ocultaSemTeclaWindows was read (it must be a boolean) but the bar does not use it.
        const bool oculta = c.args.booleano("oculta");
        const ModoEsconder modo = modo_esconder(c.args.texto("modo"));
        auto barra = ctx.barra;
        (void)ctx.app->postar([barra, oculta, modo] { barra->aplicar_ocultacao(oculta, modo); });
        return nullptr;
    });

    d.instalar("programar_avisos_agenda", [ctx](const ChamadaLida& c) -> RespostaComando {
        if (!c.janela || c.janela->rotulo != "main") return Erro{std::string(kAvisoForaDaBarra)};
        if (!ctx.agenda) return Erro{texto_comando_indisponivel("programar_avisos_agenda")};
        return ctx.agenda->programar_avisos(c.args.json("pedidos"));
    });

    d.instalar("agenda_aviso_destino_teste", [](const ChamadaLida&) -> RespostaComando { return Json(false); });

    d.instalar("widget_log", [](const ChamadaLida& c) -> RespostaComando {
        widget_log(c.args.texto("widget"), c.args.texto("nivel"), c.args.texto("msg"));
        return nullptr;
    });

    d.instalar("idioma_windows", [ctx](const ChamadaLida&) -> RespostaComando {
        return idioma_windows_json(ctx.ler_idioma ? ctx.ler_idioma() : ler_idioma_windows());
    });
}

void instalar_comandos_do_nucleo(Despachante& d, const ContextoComandos& ctx) {
    instalar_comandos_internos(d, ctx);
    instalar_comandos_config(d, ctx);
}

}  // namespace trelvo
