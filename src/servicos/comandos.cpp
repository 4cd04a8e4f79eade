#include "servicos/comandos.hpp"

#include "servicos/ativacao.hpp"
#include "servicos/oauth.hpp"
#include "servicos/paginas.hpp"
#include "servicos/segredos.hpp"
#include "servicos/shopify.hpp"
#include "servicos/widget_http.hpp"

namespace trelvo::servicos {

void instalar_comandos(nucleo::Despachante& d, std::shared_ptr<ContextoServicos> ctx) {
    d.instalar<"segredo_definir">([ctx](const nucleo::Chamada<"segredo_definir">& c) -> nucleo::RespostaComando {
        return executar_segredo_definir(*ctx->cofre, c.arg<"widget">(), c.arg<"nome">(), c.arg<"valor">());
    });
    d.instalar<"segredo_existe">([ctx](const nucleo::Chamada<"segredo_existe">& c) -> nucleo::RespostaComando {
        return nucleo::Json(executar_segredo_existe(*ctx->cofre, c.arg<"widget">(), c.arg<"nome">()));
    });
    d.instalar<"segredo_apagar">([ctx](const nucleo::Chamada<"segredo_apagar">& c) -> nucleo::RespostaComando {
        return executar_segredo_apagar(*ctx->cofre, c.arg<"widget">(), c.arg<"nome">());
    });
    d.instalar<"abrir_pagina">([ctx](const nucleo::Chamada<"abrir_pagina">& c) -> nucleo::RespostaComando {
        return abrir_pagina(ctx->enderecos, c.arg<"url">(), ctx->abrir_destino);
    });
    d.instalar<"abrir_reuniao">([ctx](const nucleo::Chamada<"abrir_reuniao">& c) -> nucleo::RespostaComando {
        return entrar_na_reuniao(c.arg<"url">(), ctx->abrir_destino);
    });
    // The sample toast the scheduler asks for when the bar starts stays
    // unshown: a toast at every start would only be noise.
    d.instalar<"agenda_aviso_teste">([]() -> nucleo::RespostaComando { return nullptr; });
    // Nothing of the history is exposed or cleared from the page.
    d.instalar<"agenda_aviso_historico">([]() -> nucleo::RespostaComando { return nullptr; });
    d.instalar<"widget_http">([ctx](const nucleo::Chamada<"widget_http">& c) -> nucleo::RespostaComando {
        PedidoWidgetHttp p;
        p.widget = c.arg<"widget">();
        p.url = c.arg<"url">();
        p.urlSegredo = c.arg<"urlSegredo">();
        p.validadeSeg = c.arg<"validadeSeg">();
        p.revalidarDesde = c.arg<"revalidarDesde">();
        p.segredo = c.arg<"segredo">();
        p.corpo = c.arg<"corpo">();
        p.validar = c.arg<"validar">().value_or(false);
        auto r = executar_widget_http(*ctx, p);
        if (!r) return r.falha();
        return nucleo::Json(*r);
    });
    d.instalar<"oauth_conectar">([ctx](const nucleo::Chamada<"oauth_conectar">& c) -> nucleo::RespostaComando {
        auto r = executar_oauth_conectar(*ctx, c.arg<"widget">(), c.arg<"idioma">());
        if (!r) return r.falha();
        return std::move(r.valor());
    });
    d.instalar<"shopify_pedidos">([ctx](const nucleo::Chamada<"shopify_pedidos">& c) -> nucleo::RespostaComando {
        auto r = buscar_pedidos_shopify(*ctx, c.arg<"loja">(), c.arg<"cliente">(), c.arg<"desde">());
        if (!r) return r.falha();
        return nucleo::Json(*r);
    });
    // The sign-in address is built and opened inside the flow only: the
    // page never gets a state it could replay.
    d.instalar<"oauth_url_login">([](const nucleo::Chamada<"oauth_url_login">&) -> nucleo::RespostaComando {
        return nucleo::Erro{std::string(kSoNaDepuracao)};
    });
}

}  // namespace trelvo::servicos
