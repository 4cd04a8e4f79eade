#include "nucleo/despacho/comandos_internos.hpp"

#include "nucleo/despacho/atalho.hpp"
#include "nucleo/despacho/comandos_config.hpp"
#include "nucleo/log.hpp"

namespace trelvo {

namespace {

constexpr std::size_t kMaxArea = 32;
constexpr std::size_t kMaxMensagem = 500;

ModoEsconder modo_esconder(const std::string& texto) {
    return enum_de_texto<ModoEsconder>(texto).value_or(ModoEsconder::Nunca);
}

}  // namespace

std::string origem_do_widget(std::string_view widget) {
    std::string area;
    for (char c : widget) {
        if (area.size() == kMaxArea) break;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (ok) area += c;
    }
    return "widget:" + area;
}

std::string cortar_mensagem(std::string_view msg) {
    // Counts characters, not bytes: continuation bytes of UTF-8 do not start one.
    std::size_t caracteres = 0;
    for (std::size_t i = 0; i < msg.size(); ++i) {
        const auto b = static_cast<unsigned char>(msg[i]);
        if ((b & 0xC0) != 0x80) {
            if (caracteres == kMaxMensagem) return std::string(msg.substr(0, i));
            ++caracteres;
        }
    }
    return std::string(msg);
}

void widget_log(std::string_view widget, std::string_view nivel, std::string_view msg) {
    registrar_log(nivel, origem_do_widget(widget), cortar_mensagem(msg));
}

Json idioma_windows_valor(const IdiomaWindows& i) {
    Json j = Json::object();
    j["interface"] = i.interface;
    j["formato"] = i.formato;
    j["hora24"] = i.hora24 ? Json(*i.hora24) : Json(nullptr);
    j["segundos"] = i.segundos;
    return j;
}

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
        return idioma_windows_valor(ctx.ler_idioma ? ctx.ler_idioma() : IdiomaWindows{});
    });
}

void instalar_comandos_do_nucleo(Despachante& d, const ContextoComandos& ctx) {
    instalar_comandos_internos(d, ctx);
    instalar_comandos_config(d, ctx);
}

}  // namespace trelvo
