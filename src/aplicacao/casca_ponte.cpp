#include "aplicacao/casca_ponte.hpp"

#include "aplicacao/autostart.hpp"
#include "aplicacao/comandos_config.hpp"
#include "nucleo/log.hpp"
#include "nucleo/sistema.hpp"

namespace trelvo::aplicacao {

void AppDaCasca::sair(int codigo) {
    if (auto* a = app_.load()) a->sair(codigo);
}

void AppDaCasca::emitir(std::string evento, nucleo::Json payload) {
    if (auto* a = app_.load()) a->emitir(std::move(evento), std::move(payload));
}

bool AppDaCasca::postar(std::function<void()> f) {
    auto* a = app_.load();
    return a && a->no_principal(std::move(f));
}

std::optional<double> AppDaCasca::largura_do_monitor() {
    auto* a = app_.load();
    if (!a) return std::nullopt;
    auto janela = a->janela("main");
    if (!janela) return std::nullopt;
    auto monitor = janela->monitor_atual();
    if (!monitor.ok() || !monitor.valor() || monitor.valor()->escala <= 0) return std::nullopt;
    return monitor.valor()->largura / monitor.valor()->escala;
}

bool AppDaCasca::ao_fim_da_pagina(const std::string& rotulo, std::function<void()> f) {
    auto* a = app_.load();
    if (!a) return false;
    auto janela = a->janela(rotulo);
    if (!janela) return false;
    {
        std::lock_guard lk(m_);
        std::erase_if(seguidas_, [](const auto& w) { return w.expired(); });
        for (const auto& w : seguidas_)
            if (w.lock() == janela) return true;
        seguidas_.push_back(janela);
    }
    janela->ao_evento([f = std::move(f)](casca::EventoJanela e) {
        if (e == casca::EventoJanela::reciclada || e == casca::EventoJanela::destruida) f();
    });
    return true;
}

nucleo::Status EfeitosConfigDoNucleo::gravar_config(const nucleo::Configuracao& c) { return nucleo::gravar_config(c); }

void EfeitosConfigDoNucleo::ligar_tempo_de_tela(bool ligar) {
    if (tempo_de_tela) tempo_de_tela(ligar);
    else nucleo::registrar_aviso_uma_vez("tempo-de-tela-ausente", "config", "tempo de tela ainda não disponível");
}

nucleo::Status EfeitosConfigDoNucleo::atualizar_menu_bandeja() {
    return menu_bandeja ? menu_bandeja() : nucleo::Status::sucesso();
}

nucleo::Status EfeitosConfigDoNucleo::definir_inicio_com_windows(bool ligar) {
    if (inicio_com_windows) return inicio_com_windows(ligar);
    return nucleo::erro(std::string(nucleo::deste_sistema(
        {"início com o Windows ainda não disponível", "início ao entrar na sessão ainda não disponível"})));
}

void ServicosBarraAusentes::ausente() {
    nucleo::registrar_aviso_uma_vez("barra-ausente", "appbar", "ajustes da barra ainda não disponíveis");
}

std::shared_ptr<EfeitosConfigDoNucleo> efeitos_do_sistema() {
    auto e = std::make_shared<EfeitosConfigDoNucleo>();
    e->inicio_com_windows = [](bool ligar) { return definir_inicio_com_windows(ligar); };
    return e;
}

nucleo::ChamadaDespacho chamada_da_casca(casca::ChamadaIpc c) {
    nucleo::ChamadaDespacho d;
    d.comando = std::move(c.comando);
    d.args = std::move(c.args);
    if (!c.rotulo.empty()) d.janela = nucleo::JanelaChamadora{std::move(c.rotulo), c.janela_nativa};
    if (c.resposta) d.resposta = std::make_shared<nucleo::CanalDe<casca::RespostaIpc>>(std::move(c.resposta));
    return d;
}

casca::ManipuladorIpc DespachoDoApp::manipulador() const {
    auto d = despachante;
    auto p = pool;  // the pool outlives every call handed to it
    auto g = gravacao;
    auto a = app;
    auto ctx = contexto;
    return [d, p, g, a, ctx](casca::ChamadaIpc c) {
        if (c.comando == "rascunho_opcoes_widget" && !c.rotulo.empty()) {
            // Followed from the report's arrival: what the page reported and did not save is
            // written once it goes, after the saves it asked for before then.
            const std::string rotulo = c.rotulo;
            auto fim = [g, ctx, rotulo] {
                auto gravar = [ctx, rotulo] { gravar_rascunhos_da_janela(ctx, rotulo); };
                if (!g->entregar(gravar)) gravar();
            };
            if (!a->ao_fim_da_pagina(rotulo, std::move(fim)))
                nucleo::registrar_aviso_uma_vez("rascunho-sem-janela", "config",
                                                "rascunho de uma janela que não se pode seguir: " + rotulo);
        }
        auto chamada = std::make_shared<nucleo::ChamadaDespacho>(chamada_da_casca(std::move(c)));
        // Once the writer stopped (the program is ending) the save runs here.
        if (grava_config(chamada->comando) &&
            g->entregar([d, chamada] { nucleo::atender_chamada(*d, std::move(*chamada)); }))
            return;
        nucleo::atender_chamada(*d, std::move(*chamada));
    };
}

void DespachoDoApp::parar() const {
    auto ctx = contexto;
    auto gravar = [ctx] { gravar_rascunhos_restantes(ctx); };
    if (!gravacao->entregar(gravar)) gravar();
    gravacao->parar();
}

std::shared_ptr<DespachoDoApp> criar_despacho(std::shared_ptr<EstadoConfig> config,
                                              std::shared_ptr<EfeitosConfig> efeitos,
                                              std::shared_ptr<ServicosBarra> barra,
                                              std::shared_ptr<plataforma::JanelasAtalho> janelas,
                                              std::shared_ptr<CanalAgenda> agenda) {
    auto r = std::make_shared<DespachoDoApp>();
    r->contexto.app = r->app;
    r->contexto.config = std::move(config);
    r->contexto.efeitos = efeitos ? std::move(efeitos) : efeitos_do_sistema();
    r->contexto.barra = barra ? std::move(barra) : std::make_shared<ServicosBarraAusentes>();
    r->contexto.janelas = janelas ? std::move(janelas) : std::make_shared<plataforma::JanelasAtalhoIndisponiveis>();
    r->contexto.agenda = std::move(agenda);
    r->contexto.ler_idioma = [] { return ler_idioma_windows(); };
    instalar_comandos(*r->despachante, r->contexto);
    return r;
}

}  // namespace trelvo::aplicacao
