#include "barra/paineis/paineis.hpp"

#include "nucleo/despacho/despacho.hpp"
#include "nucleo/log.hpp"

namespace trelvo::barra {

std::shared_ptr<ServicoPaineis> instalar_paineis(casca::Aplicacao& app, EstadoDaJanelaDaBarra& barra,
                                                 OpcoesPaineis op) {
    if (auto existente = app.estado<ServicoPaineis>()) return existente;
    auto s = std::make_shared<ServicoPaineis>(app, barra, std::move(op));
    app.gerenciar(s);
    return app.estado<ServicoPaineis>();
}

std::shared_ptr<ServicoPaineis> paineis_do_app(const casca::Aplicacao& app) { return app.estado<ServicoPaineis>(); }

void preparar_painel_reserva(casca::Aplicacao& app, std::chrono::milliseconds atraso) {
    if (auto s = paineis_do_app(app)) s->preparar_painel_reserva_depois(atraso);
}

nucleo::Status abrir_janela_config(casca::Aplicacao& app, bool cidade) {
    auto s = paineis_do_app(app);
    if (!s) return nucleo::erro("painéis não instalados");
    return s->abrir_janela_config(cidade);
}

void abrir_config_com_foco(casca::Aplicacao& app, std::atomic<bool>* abrindo_config) {
    auto fim = [abrindo_config] {
        if (abrindo_config) abrindo_config->store(false);
    };
    if (auto s = paineis_do_app(app)) {
        s->abrir_config_com_foco(std::move(fim));
        return;
    }
    nucleo::registrar_log("aviso", "bandeja", "abrir Configurações: painéis não instalados");
    fim();
}

void instalar_comandos_paineis(nucleo::Despachante& d, std::shared_ptr<ServicoPaineis> p) {
    d.instalar<"cartao_aberto">([p]() -> nucleo::RespostaComando { return nucleo::Json(p->cartao_aberto()); });

    d.instalar<"painel_abertura">([p](const nucleo::Chamada<"painel_abertura">& c) -> nucleo::RespostaComando {
        auto a = p->abertura_pendente(c.janela().rotulo);
        if (!a) p->pagina_sem_assunto(c.janela().rotulo);
        return nucleo::json_ou_nulo(a);
    });

    d.instalar<"abrir_painel">([p](const nucleo::Chamada<"abrir_painel">& c) -> nucleo::RespostaComando {
        PedidoPainel pedido;
        pedido.widget = c.arg<"widget">();
        pedido.centro = c.arg<"centro">();
        pedido.largura = c.arg<"largura">();
        pedido.altura = c.arg<"altura">();
        pedido.olhada = c.arg<"olhada">().value_or(false);
        pedido.menu_app = c.arg<"menuApp">();
        return p->abrir_painel(pedido);
    });

    d.instalar<"fechar_painel">([p](const nucleo::Chamada<"fechar_painel">& c) -> nucleo::RespostaComando {
        p->fechar_painel(c.janela().rotulo, c.arg<"esc">().value_or(false));
        return nullptr;
    });

    d.instalar<"fechar_olhada">([p]() -> nucleo::RespostaComando {
        p->fechar_olhada();
        return nullptr;
    });

    d.instalar<"mouse_no_painel">([p](const nucleo::Chamada<"mouse_no_painel">& c) -> nucleo::RespostaComando {
        p->mouse_no_painel(c.arg<"dentro">());
        return nullptr;
    });

    d.instalar<"focar_barra">([p]() -> nucleo::RespostaComando { return p->focar_barra(); });

    d.instalar<"ajustar_painel">([p](const nucleo::Chamada<"ajustar_painel">& c) -> nucleo::RespostaComando {
        auto r = p->ajustar_painel(c.janela().rotulo, c.arg<"altura">(), c.arg<"largura">());
        if (!r) return r.falha();
        return nucleo::Json(*r);
    });

    d.instalar<"painel_pronto">([p](const nucleo::Chamada<"painel_pronto">& c) -> nucleo::RespostaComando {
        if (auto st = p->painel_pronto(c.janela().rotulo, c.arg<"altura">(), c.arg<"largura">()); !st)
            return st.falha();
        return nullptr;
    });

    d.instalar<"abrir_config">([p](const nucleo::Chamada<"abrir_config">& c) -> nucleo::RespostaComando {
        return p->abrir_janela_config(c.arg<"cidade">().value_or(false));
    });
}

}  // namespace trelvo::barra
