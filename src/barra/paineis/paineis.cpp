#include "barra/paineis/paineis.hpp"

#include "nucleo/despacho/despacho.hpp"
#include "nucleo/log.hpp"

namespace trelvo {

std::shared_ptr<ServicoPaineis> instalar_paineis(casca::Aplicacao& app, EstadoDaBarra& barra, OpcoesPaineis op) {
    if (auto existente = app.estado<ServicoPaineis>()) return existente;
    auto s = std::make_shared<ServicoPaineis>(app, barra, std::move(op));
    app.gerenciar(s);
    return app.estado<ServicoPaineis>();
}

std::shared_ptr<ServicoPaineis> paineis_do_app(const casca::Aplicacao& app) { return app.estado<ServicoPaineis>(); }

void preparar_painel_reserva(casca::Aplicacao& app, std::chrono::milliseconds atraso) {
    if (auto s = paineis_do_app(app)) s->preparar_painel_reserva(atraso);
}

Status abrir_janela_config(casca::Aplicacao& app, bool cidade) {
    auto s = paineis_do_app(app);
    if (!s) return erro("painéis não instalados");
    return s->abrir_janela_config(cidade);
}

void abrir_config_com_foco(casca::Aplicacao& app, std::atomic<bool>* abrindo_config) {
    struct Fim {
        std::atomic<bool>* f;
        ~Fim() {
            if (f) f->store(false);
        }
    } fim{abrindo_config};
    if (auto s = paineis_do_app(app))
        s->abrir_config_com_foco();
    else
        registrar_log("aviso", "bandeja", "abrir Configurações: painéis não instalados");
}

void instalar_comandos_paineis(Despachante& d, std::shared_ptr<ServicoPaineis> p) {
    auto rotulo = [](const ChamadaLida& c) { return c.janela ? c.janela->rotulo : std::string(); };

    d.instalar("cartao_aberto", [p](const ChamadaLida&) -> RespostaComando { return serializar_cartao(p->cartao_aberto()); });

    d.instalar("painel_abertura", [p, rotulo](const ChamadaLida& c) -> RespostaComando {
        auto a = p->abertura_pendente(rotulo(c));
        return a ? serializar_abertura(*a) : Json(nullptr);
    });

    d.instalar("abrir_painel", [p](const ChamadaLida& c) -> RespostaComando {
        PedidoPainel pedido;
        pedido.widget = c.args.texto("widget");
        pedido.centro = static_cast<std::int32_t>(c.args.inteiro("centro"));
        pedido.largura = c.args.numero("largura");
        pedido.altura = c.args.numero("altura");
        pedido.olhada = c.args.booleano_opcional("olhada").value_or(false);
        pedido.menu_app = c.args.json_opcional("menuApp");
        return p->abrir_painel(pedido);
    });

    d.instalar("fechar_painel", [p, rotulo](const ChamadaLida& c) -> RespostaComando {
        p->fechar_painel(rotulo(c), c.args.booleano_opcional("esc").value_or(false));
        return nullptr;
    });

    d.instalar("fechar_olhada", [p](const ChamadaLida&) -> RespostaComando {
        p->fechar_olhada();
        return nullptr;
    });

    d.instalar("mouse_no_painel", [p](const ChamadaLida& c) -> RespostaComando {
        p->mouse_no_painel(c.args.booleano("dentro"));
        return nullptr;
    });

    d.instalar("focar_barra", [p](const ChamadaLida&) -> RespostaComando { return p->focar_barra(); });

    d.instalar("ajustar_painel", [p, rotulo](const ChamadaLida& c) -> RespostaComando {
        auto r = p->ajustar_painel(rotulo(c), c.args.numero("altura"), c.args.numero_opcional("largura"));
        if (!r) return Erro{r.erro()};
        return Json(*r);
    });

    d.instalar("painel_pronto", [p, rotulo](const ChamadaLida& c) -> RespostaComando {
        p->painel_pronto(rotulo(c));
        return nullptr;
    });

    d.instalar("abrir_config", [p](const ChamadaLida& c) -> RespostaComando {
        return p->abrir_janela_config(c.args.booleano_opcional("cidade").value_or(false));
    });
}

}  // namespace trelvo
