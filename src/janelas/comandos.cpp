#include "janelas/comandos.hpp"

#include <algorithm>
#include <mutex>

#include "janelas/acoes.hpp"
#include "janelas/atalhos_do_app.hpp"
#include "janelas/janelas_do_app.hpp"
#include "nucleo/config.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/log.hpp"
#include "plataforma/texto_unicode.hpp"

namespace trelvo::janelas {

namespace {

using Servicos = std::shared_ptr<ServicosDeJanelas>;

// The strip's windows: the state the page draws, the window actions and the previews.
void instalar_comandos_de_janelas(nucleo::Despachante& d, const Servicos& s, EstadoJanelas& estado) {
    d.instalar<"estado_barra">([&estado] { return nucleo::Json(estado.copiar()); });

    d.instalar<"ativar_janela">([s, &estado](const nucleo::Chamada<"ativar_janela">& c) -> nucleo::RespostaComando {
        ativar_janela(*s->janelas, estado.ultima_janela_em_frente, c.arg<"id">());
        return nullptr;
    });
    d.instalar<"focar_janela">([s](const nucleo::Chamada<"focar_janela">& c) -> nucleo::RespostaComando {
        focar_janela(*s->janelas, s->fechar_painel, c.arg<"id">());
        return nullptr;
    });
    d.instalar<"fechar_janela">([s](const nucleo::Chamada<"fechar_janela">& c) -> nucleo::RespostaComando {
        fechar_janela(*s->janelas, c.arg<"id">());
        return nullptr;
    });
    d.instalar<"encerrar_tarefa">([s](const nucleo::Chamada<"encerrar_tarefa">& c) -> nucleo::RespostaComando {
        if (!s->tarefas) {
            nucleo::registrar_aviso_uma_vez("encerrar-tarefa", "janelas", "encerrar tarefa indisponível");
            return nullptr;
        }
        const auto fim = encerrar_tarefa(*s->janelas, *s->tarefas, c.arg<"id">());
        if (fim != FimDeEncerrar::nao_listada)
            nucleo::registrar_log(
                fim == FimDeEncerrar::encerrada ? "info" : "aviso", "janelas",
                "encerrar tarefa " + std::to_string(c.arg<"id">()) + ": " + std::string(texto_do_fim(fim)));
        return nullptr;
    });
    d.instalar<"miniaturas">([s](const nucleo::Chamada<"miniaturas">& c) -> nucleo::RespostaComando {
        if (!s->miniaturas || !s->painel_atual) return nullptr;
        // Only the current panel draws previews, into its own window.
        const auto destino = s->painel_atual(c.janela().rotulo);
        if (!destino) return nullptr;
        auto janelas = s->janelas;
        s->miniaturas->mostrar(*destino, c.arg<"lugares">(),
                               [janelas](nucleo::IdJanela j) { return janelas->janela_listada(j); });
        return nullptr;
    });
}

// Pins and installed applications: starting them, pinning a path or an open window.
void instalar_comandos_de_fixados(nucleo::Despachante& d, const Servicos& s, EstadoJanelas& estado) {
    // Null once the pin started; otherwise the word of why not, for the pin to say it.
    d.instalar<"abrir_fixado">([s, &estado](const nucleo::Chamada<"abrir_fixado">& c) -> nucleo::RespostaComando {
        const std::string& atalho = c.arg<"atalho">();
        const auto lancamento = s->janelas->abrir_fixado_conhecido(atalho);
        if (lancamento.lancou && lancamento.valor > 32) return nullptr;
        const auto fixados = estado.copiar().fixados;
        const bool fixado = std::ranges::any_of(fixados, [&](const Fixado& f) { return f.atalho == atalho; });
        const auto motivo = motivo_do_fixado(atalho, fixado, lancamento);
        if (!motivo) return nullptr;
        return nucleo::Json(std::string(nucleo::palavra_de(*motivo)));
    });
    d.instalar<"aplicativos_instalados">([s]() -> nucleo::RespostaComando {
        if (!s->aplicativos) return nucleo::Json::array();
        return nucleo::Json(s->aplicativos->listar());
    });
    // Null once the application started; otherwise the word of why not, for its item to say it.
    d.instalar<"abrir_aplicativo">([s](const nucleo::Chamada<"abrir_aplicativo">& c) -> nucleo::RespostaComando {
        const auto motivo =
            s->aplicativos ? s->aplicativos->abrir(c.arg<"id">()) : std::optional(nucleo::MotivoDeNaoAbrir::falhou);
        if (!motivo) return nullptr;
        return nucleo::Json(std::string(nucleo::palavra_de(*motivo)));
    });
    d.instalar<"fixar_caminho">([s, &estado](const nucleo::Chamada<"fixar_caminho">& c) -> nucleo::RespostaComando {
        auto r = fixar_caminho(c.arg<"caminho">(), s->pasta_de_fixados, estado.reler_fixados);
        if (estado.reler_fixados.load()) estado.acordar_vigia();
        return r;
    });
    struct Fixacao {
        std::mutex m;
        bool aberta = false;
        std::optional<FontesDeFixarJanela> fontes;
    };
    auto fixacao = std::make_shared<Fixacao>();
    d.instalar<"fixar_janela">(
        [s, &estado, fixacao](const nucleo::Chamada<"fixar_janela">& c) -> nucleo::RespostaComando {
            std::lock_guard trava(fixacao->m);
            if (!fixacao->aberta) {
                fixacao->aberta = true;
                if (s->abrir_fontes_de_fixar) fixacao->fontes = s->abrir_fontes_de_fixar();
            }
            auto& f = fixacao->fontes;
            if (!f || !f->leitor || !f->catalogo) {
                nucleo::registrar_aviso_uma_vez("fixar-janela", "janelas", "fixar janela indisponível: sem display");
                return nucleo::Erro{std::string(kJanelaNaoListada)};
            }
            const auto janela = janela_a_fixar(estado.copiar(), c.arg<"id">(), c.arg<"nome">(), *f->leitor,
                                               *f->catalogo, f->linha_de_comando);
            if (!janela) return nucleo::Erro{std::string(kJanelaNaoListada)};
            const auto pino = fixar_janela(*janela, s->pasta_de_fixados, estado.reler_fixados);
            if (estado.reler_fixados.load()) estado.acordar_vigia();
            if (!pino) return pino.falha();
            return nucleo::Json(nucleo::FixadoSolto{pino->nome, pino->atalho, pino->alvo, pino->app});
        });
}

// An application's jump list: its recent documents and shortcuts, and its place in the file manager.
void instalar_comandos_de_atalhos_do_app(nucleo::Despachante& d, const Servicos& s, EstadoJanelas& estado) {
    if (!s->documentos)
        nucleo::registrar_aviso_uma_vez("documentos-do-app", "janelas", "documentos recentes indisponíveis");
    if (!s->gerenciador)
        nucleo::registrar_aviso_uma_vez("local-do-app", "janelas", "gerenciador de arquivos indisponível");
    auto fontes = std::make_shared<FontesDeAtalhos>();
    fontes->estado = [&estado] { return estado.copiar(); };
    fontes->documentos = s->documentos.get();
    fontes->gerenciador = s->gerenciador.get();
    // The page folds keys with the full Unicode rules: the same here.
    fontes->minusculas = [](std::string_view t) { return plataforma::minusculas(t); };
    d.instalar<"atalhos_do_app">([s, fontes](const nucleo::Chamada<"atalhos_do_app">& c) -> nucleo::RespostaComando {
        auto r = atalhos_do_app(*fontes, cache_de_atalhos(), c.arg<"chave">(), c.arg<"renovar">().value_or(false),
                                c.arg<"somenteCache">().value_or(false));
        if (!r) return r.falha();
        return nucleo::Json(*r);
    });
    d.instalar<"abrir_atalho_do_app">(
        [s, fontes](const nucleo::Chamada<"abrir_atalho_do_app">& c) -> nucleo::RespostaComando {
            if (auto st = abrir_atalho_do_app(*fontes, cache_de_atalhos(), c.arg<"chave">(), c.arg<"indice">()); !st)
                return st.falha();
            return nullptr;
        });
    d.instalar<"abrir_local_do_app">(
        [s, fontes](const nucleo::Chamada<"abrir_local_do_app">& c) -> nucleo::RespostaComando {
            if (auto st = abrir_local_do_app(*fontes, c.arg<"chave">()); !st) return st.falha();
            return nullptr;
        });
}

}  // namespace

void instalar_comandos(nucleo::Despachante& d, ServicosDeJanelas servicos, EstadoJanelas& estado) {
    instalar_comandos_atalho(d, std::move(servicos.atalho));
    auto s = std::make_shared<ServicosDeJanelas>(std::move(servicos));
    if (!s->janelas) s->janelas = std::make_shared<plataforma::JanelasAtalhoIndisponiveis>();
    instalar_comandos_de_janelas(d, s, estado);
    instalar_comandos_de_fixados(d, s, estado);
    instalar_comandos_de_atalhos_do_app(d, s, estado);
}

}  // namespace trelvo::janelas
