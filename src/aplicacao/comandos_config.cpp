#include "aplicacao/comandos_config.hpp"

#include <algorithm>
#include <utility>

#include "nucleo/despacho/eventos.hpp"
#include "nucleo/log.hpp"

namespace trelvo::aplicacao {

namespace {

constexpr std::string_view kTempoDeTela = "tempo-de-tela";

bool contem(const std::vector<std::string>& lista, std::string_view item) {
    return std::find(lista.begin(), lista.end(), item) != lista.end();
}

int altura_da_barra(nucleo::TamanhoBarra t) { return 44 + 10 * static_cast<int>(t); }

void preencher_largura(AppDespacho& app, nucleo::Configuracao& c) {
    c.larguraMonitorBoasVindas.reset();
    if (c.widgetsIniciaisAutomaticos) c.larguraMonitorBoasVindas = largura_do_monitor(app);
}

template <typename F>
void postar(AppDespacho& app, F f) {
    // A refused post is dropped: the hook does not run.
    (void)app.postar(std::move(f));
}

// The effects after the record is in force never turn a save into an error.
template <typename F>
void sem_falhar(const char* origem, F f) {
    try {
        f();
    } catch (const std::exception& e) {
        nucleo::registrar_log("aviso", origem, e.what());
    } catch (...) {
        nucleo::registrar_log("aviso", origem, "falha desconhecida");
    }
}

}  // namespace

std::optional<double> largura_do_monitor(AppDespacho& app) {
    try {
        return app.largura_do_monitor();
    } catch (...) {
        return std::nullopt;
    }
}

void emitir_config(AppDespacho& app, nucleo::Configuracao c) {
    try {
        preencher_largura(app, c);
        app.emitir(nucleo::evento<"config">(), nucleo::Json(c));
    } catch (...) {
        // The event is best effort; nothing is logged.
    }
}

nucleo::Json ler_config(const ContextoComandos& ctx) {
    nucleo::Configuracao copia;
    {
        auto g = ctx.config->travar();
        copia = g.envenenada() ? nucleo::config_padrao() : *g;
    }
    preencher_largura(*ctx.app, copia);
    return nucleo::Json(copia);
}

nucleo::RespostaComando substituir_config(const ContextoComandos& ctx, EstadoConfig::Guarda trava,
                                          const nucleo::Configuracao& velho, nucleo::Configuracao novo) {
    std::optional<EstadoConfig::Guarda> g(std::move(trava));
    if (nucleo::Status s = ctx.efeitos->gravar_config(novo); !s) return s.falha();

    const bool tela_antes = contem(velho.widgets, kTempoDeTela);
    const bool tela_depois = contem(novo.widgets, kTempoDeTela);
    if (tela_antes != tela_depois) ctx.efeitos->ligar_tempo_de_tela(tela_depois);

    **g = novo;
    g.reset();  // everything below runs without the mutex

    if (velho.idioma != novo.idioma) sem_falhar("idioma", [&] { ctx.barra->aplicar_idioma(); });
    if (velho.idioma != novo.idioma || velho.esconderModo != novo.esconderModo) {
        sem_falhar("bandeja", [&] {
            if (nucleo::Status s = ctx.efeitos->atualizar_menu_bandeja(); !s)
                nucleo::registrar_log("aviso", "bandeja", s.erro());
        });
    }

    sem_falhar("barra-windows", [&] {
        ctx.barra->aplicar_barra_windows(novo.consentimentoRespondido ? novo.barraWindows
                                                                      : nucleo::ModoBarraWindows::Manter);
    });

    sem_falhar("appbar", [&] {
        // An unreadable transparency setting counts as on.
        const bool vidro = novo.vidro && ctx.barra->transparencia_do_sistema().value_or(true);
        auto barra = ctx.barra;
        postar(*ctx.app, [barra, vidro] { barra->aplicar_vidro(vidro); });
        if (velho.posicao != novo.posicao) {
            const auto p = novo.posicao;
            postar(*ctx.app, [barra, p] { barra->aplicar_posicao_da_barra(p); });
        }
        if (velho.tamanho != novo.tamanho) {
            const int altura = altura_da_barra(novo.tamanho);
            postar(*ctx.app, [barra, altura] { barra->aplicar_altura_da_barra(altura); });
        }
    });

    if (velho.iniciarComWindows != novo.iniciarComWindows) {
        if (nucleo::Status s = ctx.efeitos->definir_inicio_com_windows(novo.iniciarComWindows); !s) {
            // The record is saved and in force: the windows must still hear of it.
            emitir_config(*ctx.app, std::move(novo));
            return s.falha();
        }
    }
    emitir_config(*ctx.app, std::move(novo));
    return nullptr;
}

nucleo::RespostaComando salvar_config(const ContextoComandos& ctx, const nucleo::Json& config) {
    auto lido = nucleo::ler_config_recebida(config);
    if (!lido) return nucleo::Erro{nucleo::texto_erro_argumento("salvar_config", "config", lido.erro())};
    nucleo::Configuracao novo = std::move(*lido);
    nucleo::normalizar_config(novo);
    auto g = ctx.config->travar_saudavel();
    if (!g) return nucleo::Erro{std::string(nucleo::kTravaEnvenenada)};
    const nucleo::Configuracao velho = **g;
    return substituir_config(ctx, std::move(*g), velho, std::move(novo));
}

nucleo::RespostaComando salvar_widgets(const ContextoComandos& ctx, std::vector<std::string> widgets) {
    auto g = ctx.config->travar_saudavel();
    if (!g) return nucleo::Erro{std::string(nucleo::kTravaEnvenenada)};
    const nucleo::Configuracao velho = **g;
    nucleo::Configuracao novo = velho;
    novo.widgets = std::move(widgets);
    novo.widgetsIniciaisAutomaticos = false;
    return substituir_config(ctx, std::move(*g), velho, std::move(novo));
}

nucleo::RespostaComando salvar_boas_vindas(const ContextoComandos& ctx, const nucleo::Json& valor) {
    auto lido = nucleo::ler_ajustes_boas_vindas(valor);
    if (!lido) return nucleo::Erro{nucleo::texto_erro_argumento("salvar_boas_vindas", "ajustes", lido.erro())};
    const nucleo::AjustesBoasVindas& a = *lido;
    auto g = ctx.config->travar_saudavel();
    if (!g) return nucleo::Erro{std::string(nucleo::kTravaEnvenenada)};
    const nucleo::Configuracao velho = **g;
    nucleo::Configuracao novo = velho;
    const bool concluida = velho.boasVindasConcluida ? *velho.boasVindasConcluida : velho.consentimentoRespondido;
    if (!concluida) {
        if (a.barraWindows) {
            novo.barraWindows = *a.barraWindows;
            novo.consentimentoRespondido = true;
        }
        if (a.posicao) novo.posicao = *a.posicao;
        if (a.tamanho) novo.tamanho = *a.tamanho;
        if (a.cidade) novo.cidade = *a.cidade;
        if (a.concluir) {
            if (a.widgetsSugeridos && novo.widgetsIniciaisAutomaticos) novo.widgets = *a.widgetsSugeridos;
            novo.widgetsIniciaisAutomaticos = false;
            novo.boasVindasConcluida = true;
        }
    }
    // Saved again even when nothing changed.
    return substituir_config(ctx, std::move(*g), velho, std::move(novo));
}

namespace {

nucleo::Status mesclar(const ContextoComandos& ctx, const std::string& widget, const nucleo::Json& mudancas,
                       const RevisoesDoRascunho* de_rascunho) {
    auto g = ctx.config->travar_saudavel();
    if (!g) return nucleo::erro(std::string(nucleo::kTravaEnvenenada));
    nucleo::Configuracao copia = **g;
    nucleo::Json& entrada = copia.opcoesWidgets[widget];
    nucleo::Json opcoes = entrada.is_object() ? entrada : nucleo::Json::object();
    if (mudancas.is_object())
        for (const auto& [chave, v] : mudancas.items()) opcoes[chave] = v;  // an existing key keeps its place
    entrada = std::move(opcoes);
    if (nucleo::Status s = ctx.efeitos->gravar_config(copia); !s) return s;
    **g = copia;
    g.reset();
    if (ctx.rascunhos) ctx.rascunhos->salvo(widget, mudancas, de_rascunho);
    emitir_config(*ctx.app, std::move(copia));
    return nucleo::Status::sucesso();
}

void gravar_rascunhos(const ContextoComandos& ctx, const std::string& de_onde,
                      const std::vector<RascunhoDeWidget>& rascunhos) {
    for (const auto& r : rascunhos) {
        if (auto s = mesclar(ctx, r.widget, r.mudancas, &r.revisoes); !s) {
            nucleo::registrar_log("erro", "config",
                                  "o que " + de_onde + " não gravou de " + r.widget + " se perdeu: " + s.erro());
            continue;
        }
        nucleo::registrar_log("aviso", "config",
                              de_onde + " saiu sem gravar " + r.widget + "; gravado o que ela informou");
    }
}

}  // namespace

nucleo::Status mesclar_opcoes_widget(const ContextoComandos& ctx, const std::string& widget,
                                     const nucleo::Json& mudancas) {
    return mesclar(ctx, widget, mudancas, nullptr);
}

void gravar_rascunhos_da_janela(const ContextoComandos& ctx, const std::string& rotulo) {
    if (ctx.rascunhos) gravar_rascunhos(ctx, "a página de " + rotulo, ctx.rascunhos->tirar(rotulo));
}

void gravar_rascunhos_restantes(const ContextoComandos& ctx) {
    if (ctx.rascunhos) gravar_rascunhos(ctx, "uma página", ctx.rascunhos->tirar_todos());
}

namespace {

nucleo::RespostaComando anotar_rascunho(const ContextoComandos& ctx, const std::string& rotulo,
                                        const std::string& widget, const nucleo::Json& mudancas) {
    if (!ctx.rascunhos) return nucleo::Erro{"rascunhos indisponíveis"};
    if (auto s = ctx.rascunhos->anotar(rotulo, widget, mudancas); !s) return s.falha();
    return nullptr;
}

}  // namespace

bool widget_em_uso(const ContextoComandos& ctx, std::string_view widget) {
    {
        auto g = ctx.config->travar();
        if (!g.envenenada() && contem(g->widgets, widget)) return true;
    }
    const auto assunto = ctx.barra->assunto_do_painel_aberto();
    if (!assunto) return false;
    return *assunto == widget || *assunto == "opcoes-widget-" + std::string(widget);
}

bool grava_config(std::string_view comando) {
    return comando == "salvar_config" || comando == "salvar_widgets" || comando == "salvar_boas_vindas" ||
           comando == "salvar_opcoes_widget" || comando == "rascunho_opcoes_widget";
}

void instalar_comandos_config(nucleo::Despachante& d, const ContextoComandos& ctx) {
    d.instalar<"ler_config">([ctx]() -> nucleo::RespostaComando { return ler_config(ctx); });
    d.instalar<"barra_windows_presente">(
        [ctx]() -> nucleo::RespostaComando { return nucleo::Json(ctx.barra->barra_windows_presente()); });
    d.instalar<"limites_da_sessao">(
        [ctx]() -> nucleo::RespostaComando { return nucleo::Json(ctx.barra->limites_da_sessao()); });
    d.instalar<"salvar_config">(
        [ctx](const nucleo::Chamada<"salvar_config">& c) { return salvar_config(ctx, c.arg<"config">()); });
    d.instalar<"salvar_widgets">(
        [ctx](const nucleo::Chamada<"salvar_widgets">& c) { return salvar_widgets(ctx, c.arg<"widgets">()); });
    d.instalar<"salvar_boas_vindas">(
        [ctx](const nucleo::Chamada<"salvar_boas_vindas">& c) { return salvar_boas_vindas(ctx, c.arg<"ajustes">()); });
    d.instalar<"salvar_opcoes_widget">(
        [ctx](const nucleo::Chamada<"salvar_opcoes_widget">& c) -> nucleo::RespostaComando {
            return mesclar_opcoes_widget(ctx, c.arg<"widget">(), c.arg<"mudancas">());
        });
    d.instalar<"rascunho_opcoes_widget">(
        [ctx](const nucleo::Chamada<"rascunho_opcoes_widget">& c) -> nucleo::RespostaComando {
            return anotar_rascunho(ctx, c.janela().rotulo, c.arg<"widget">(), c.arg<"mudancas">());
        });
}

}  // namespace trelvo::aplicacao
