#include "app/montagem.hpp"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "aplicacao/acoes_config.hpp"
#include "aplicacao/app_global.hpp"
#include "aplicacao/autostart.hpp"
#include "aplicacao/bandeja.hpp"
#include "aplicacao/casca_ponte.hpp"
#include "aplicacao/comandos_config.hpp"
#include "aplicacao/configurar.hpp"
#include "aplicacao/idioma.hpp"
#include "aplicacao/tarefas.hpp"
#include "aplicacao/thread_do_gancho.hpp"
#include "app/aviso_agenda.hpp"
#include "app/aviso_da_config.hpp"
#include "app/gancho_fatal.hpp"
#include "barra/barra_linux.hpp"
#include "barra/barra_wayland.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "barra/comandos.hpp"
#include "barra/cores.hpp"
#include "barra/paineis/paineis.hpp"
#include "barra/vidro.hpp"
#include "contexto/contexto.hpp"
#include "ia/comandos.hpp"
#include "janelas/atalhos.hpp"
#include "janelas/comandos.hpp"
#include "janelas/diagnostico_de_entrada.hpp"
#include "janelas/gancho_do_programa.hpp"
#include "janelas/vigia_linux.hpp"
#include "manutencao/no_app.hpp"
#include "nucleo/contexto_do_erro.hpp"
#include "nucleo/fim_do_processo.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/servico.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/abrir_destino.hpp"
#include "plataforma/documentos_do_app.hpp"
#include "plataforma/gancho_teclado.hpp"
#include "plataforma/gerenciador_de_arquivos.hpp"
#include "plataforma/gio/atalhos_portal.hpp"
#include "plataforma/gio/midia_mpris.hpp"
#include "plataforma/gio/notificacoes_freedesktop.hpp"
#include "plataforma/gio/relogio_gsettings.hpp"
#include "plataforma/gio/tema_portal.hpp"
#include "plataforma/gtk/aparencia_gtk.hpp"
#include "plataforma/libsecret/cofre_libsecret.hpp"
#include "plataforma/linux/barras_sway.hpp"
#include "plataforma/miniaturas.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/processos.hpp"
#include "plataforma/sessao.hpp"
#include "plataforma/tarefas.hpp"
#include "plataforma/x11/captura_vidro_x11.hpp"
#include "plataforma/x11/janelas_sobre_barra_x11.hpp"
#include "plataforma/x11/material_x11.hpp"
#include "plataforma/x11/raiz_gdk.hpp"
#include "plataforma/x11/x11_barra.hpp"
#include "plataforma/x11/x11_em_frente.hpp"
#include "plataforma/x11/x11_gancho_teclado.hpp"
#include "plataforma/x11/x11_janelas.hpp"
#include "servicos/avisos.hpp"
#include "servicos/comandos.hpp"
#include "sistema/audio/som_da_maquina.hpp"
#include "sistema/comandos.hpp"
#include "sistema/conexoes/conexoes_da_maquina.hpp"
#include "sistema/ferramentas/maquina.hpp"
#include "sistema/linux.hpp"
#include "sistema/midia/midia_da_maquina.hpp"

namespace trelvo::app {

namespace {

// The reminder channel as managed state: empty until the first request.
struct EstadoCanalAgenda {
    std::mutex m;
    std::shared_ptr<aplicacao::CanalAgenda> canal;
};

// What the running program keeps between setup, commands and exit, owned
// by the pieces montar_programa returns. Every part stops and joins what
// reads it before it goes; the commands the exit stopped waiting for keep
// it for the process's end.
struct Programa {
    explicit Programa(OpcoesDoPrograma o) : opcoes(std::move(o)), programa_dos_avisos(opcoes.programa_dos_avisos) {}
    const OpcoesDoPrograma opcoes;
    nucleo::DesfechoCarga desfecho_config;  // what the start did to a config.json it could not take whole
    std::shared_ptr<aplicacao::DespachoDoApp> despacho;
    nucleo::AgenteHttp* agente_servicos = nullptr;  // the online services' own, when not the process-wide one
    std::shared_ptr<aplicacao::EfeitosConfigDoNucleo> efeitos = aplicacao::efeitos_do_sistema();
    std::atomic<casca::Aplicacao*> app{nullptr};
    std::unique_ptr<barra::BarraLinux> barra;  // main thread
    std::atomic<nucleo::IdJanela> alvo_da_captura{0};
    // The glass: the worker's wake channel (open while the worker runs),
    // the capture it uses, and on the main thread the overlap tracking with
    // the root window's events that feed it.
    std::atomic<bool> canal_do_vidro{false};
    barra::CanalDoVidro canal_vidro;
    std::unique_ptr<plataforma::CapturaDoVidro> captura_vidro;        // set before the worker starts
    std::unique_ptr<plataforma::ConsultaDeJanelas> consulta_janelas;  // main thread
    std::unique_ptr<barra::JanelasSobreBarra> sobre_barra;            // main thread
    std::unique_ptr<plataforma::x11::FiltroDaRaiz> filtro_raiz;       // main thread
    std::shared_ptr<plataforma::AparenciaDoSistema> aparencia = plataforma::criar_aparencia_gtk();
    std::unique_ptr<plataforma::MaterialDaJanela> material;  // set by the setup; never replaced
    std::shared_ptr<barra::ServicoPaineis> paineis;          // set at setup, before any command runs
    std::mutex m_vigia;
    std::unique_ptr<janelas::VigiaEstadoBarra> vigia;         // the window list; stopped at exit
    std::shared_ptr<manutencao::ManutencaoDoApp> manutencao;  // set at setup, before any command runs
    std::shared_ptr<ia::ModuloIa> ia;                         // set with the dispatcher
    sistema::SistemaDaMaquina sistema;                        // set with the dispatcher
    std::shared_ptr<sistema::Ferramentas> ferramentas;        // set with the dispatcher; its threads stop at exit
    std::shared_ptr<plataforma::JanelasAtalho> janelas;       // set with the dispatcher; may be empty
    std::shared_ptr<servicos::CanalAvisos> avisos;            // the reminder worker's channel
    std::shared_ptr<plataforma::Notificador> notificador;  // its toasts; those left on screen are handed over at exit
    const std::function<std::optional<std::filesystem::path>()> programa_dos_avisos;  // who takes them over
    std::shared_ptr<plataforma::MiniaturasDoSistema> sistema_de_miniaturas;           // set with the dispatcher
    std::shared_ptr<janelas::MiniaturasDoPainel> miniaturas;
    // The keyboard shortcuts: the observer's channel to the step the edge
    // pulse runs, and the observer.
    janelas::CanalGancho canal_gancho;
    std::unique_ptr<janelas::PassoDeAtalhosDoGancho> passo_atalhos;  // set at setup, before the pulse
    nucleo::Trabalhador observador{"observador-gancho", "atalhos"};
    // Super+digit bound by the desktop's portal where no key can be grabbed
    // (a Wayland session); set at setup.
    std::unique_ptr<plataforma::AtalhosGlobais> atalhos_globais;
    // What the sound server and the media players announce, as events to the
    // pages, which read again instead of asking on a timer; stopped at exit.
    std::vector<std::unique_ptr<plataforma::Vigia>> vigias_do_sistema;
    std::weak_ptr<Programa> eu;
    // The application the shell built (main thread), which the panels, the bar and the windows
    // hold by reference.
    std::weak_ptr<casca::Aplicacao> aplicacao;
    // What runs until the exit, in start order; the exit stops it in reverse.
    // Last, so that a start cut short stops its parts while all the above is there.
    nucleo::Servicos partes{"saida"};
};

void indisponivel(std::string_view chave, std::string_view origem, std::string_view o_que) {
    nucleo::registrar_aviso_uma_vez(chave, origem, std::string(o_que) + " indisponível");
}

// Any thread; never blocks.
void acordar_vidro(Programa& p) {
    if (p.canal_do_vidro.load()) p.canal_vidro.acordar();
}

// Main thread. Switching on listens to the root window first, so that no
// window event falls between the first map of the bar's neighbours and the
// listening.
void acompanhar_janelas_no_app(Programa& p, bool ligar) {
    if (!p.canal_do_vidro.load() || !p.sobre_barra) return;
    const nucleo::IdJanela barra = p.alvo_da_captura.load();
    if (ligar && !p.filtro_raiz) {
        plataforma::AvisosDasJanelas avisos;
        // The filter goes with the glass part, before the program.
        avisos.evento = [p = &p](plataforma::EventoJanela ev, nucleo::IdJanela j) {
            if (auto& t = p->sobre_barra) t->evento_de_janela(ev, j);
        };
        avisos.barra_mudou = [p = &p, barra] {
            if (auto& t = p->sobre_barra) t->remapear_janelas_sobre_barra(barra);
        };
        avisos.fundo_mudou = [p = &p] {
            if (barra::estado_vidro().rastreio_ligado.load()) acordar_vidro(*p);
        };
        // The bar page gave its polling up where no frame came; it polls
        // again when told a compositing manager arrived.
        avisos.composicao_mudou = [p = &p](bool ativa) {
            auto& prog = *p;
            if (!prog.sobre_barra || !prog.sobre_barra->composicao_mudou(ativa)) return;
            if (auto* a = prog.app.load())
                a->emitir_para(std::string(contexto::kRotuloPrincipal), nucleo::evento<"composicao-mudou">(),
                               nucleo::Json(barra::ComposicaoDoVidro{ativa}));
        };
        p.filtro_raiz = plataforma::x11::instalar_filtro_da_raiz(barra, std::move(avisos));
        // Removed by the glass part's stop.
        if (!p.filtro_raiz) indisponivel("vidro-janelas", "vidro", "acompanhamento das janelas sobre a barra");
    }
    p.sobre_barra->acompanhar_janelas(ligar);
    if (!ligar) p.filtro_raiz.reset();
}

// The key state and masking keystroke, the process's as the keyboard hook
// that reads it is; made with the first dispatcher that finds a display.
// Never destroyed: a hook thread that could not be stopped still reads it
// while the process ends.
std::atomic<plataforma::Teclado*> g_teclado{nullptr};

plataforma::Teclado& teclado() {
    static auto* nenhum = new plataforma::TecladoIndisponivel();
    auto* t = g_teclado.load();
    return t ? *t : *nenhum;
}

void criar_teclado() {
    static std::mutex m;
    std::lock_guard lk(m);
    if (!g_teclado.load()) g_teclado.store(plataforma::criar_teclado_x11().release());
}

// What the shortcut step and the bar page's Windows+digit act through.
janelas::AmbientePasso ambiente_dos_atalhos(Programa& p) {
    janelas::AmbientePasso a;
    a.gancho = &janelas::estado_do_gancho();
    a.canal = &p.canal_gancho;
    a.relogio = &nucleo::relogio_padrao();
    a.relogio_ns = janelas::nanossegundos_monotonicos;
    a.agora_ms = janelas::milissegundos_monotonicos;
    a.teclas_super = [] { return janelas::teclas_super(teclado()); };
    a.emitir = [p = &p](const char* evento, const nucleo::Json& payload) -> std::optional<bool> {
        auto* app = p->app.load();
        if (!app) return std::nullopt;
        app->emitir(evento, payload);
        return true;
    };
    a.postar_reinstalacao = []() -> std::optional<bool> {
        auto g = aplicacao::registro_do_gancho().travar();
        if (!*g) return std::nullopt;
        return aplicacao::postar_ao_gancho((*g)->id, aplicacao::MensagemGancho::reinstalar);
    };
    a.registrar = [](std::string_view nivel, const std::string& msg) { nucleo::registrar_log(nivel, "atalhos", msg); };
    return a;
}

// Runs f on the main thread while the application runs.
bool no_principal(Programa& p, std::function<void()> f) {
    auto* a = p.app.load();
    return a && a->no_principal(std::move(f));
}

// The docked bar's environment; none before docking and after the exit.
barra::AmbienteBarra* ambiente_docado(Programa& p) { return p.barra ? &p.barra->ambiente() : nullptr; }

// The bar's hooks for the configuration commands, over the docked bar once
// the setup registered it.
class ServicosBarraDoApp final : public aplicacao::ServicosBarra {
public:
    explicit ServicosBarraDoApp(Programa& p) : prog_(p) {}
    void aplicar_ocultacao(bool oculta, nucleo::ModoEsconder modo) override {
        com_barra([&](barra::AmbienteBarra& a) {
            barra::aplicar_ocultacao(barra::estado_da_janela_da_barra(), a, oculta, false, modo);
        });
    }
    void aplicar_vidro(bool ligar) override { acompanhar_janelas_no_app(prog_, ligar); }
    void aplicar_posicao_da_barra(nucleo::PosicaoBarra p) override {
        com_barra([&](barra::AmbienteBarra& a) {
            barra::aplicar_posicao_da_barra(barra::estado_da_janela_da_barra(), a, barra::eh_base(p));
        });
    }
    void aplicar_altura_da_barra(int px) override {
        com_barra([&](barra::AmbienteBarra& a) {
            barra::aplicar_altura_da_barra(barra::estado_da_janela_da_barra(), a, px);
        });
    }
    void aplicar_barra_windows(nucleo::ModoBarraWindows modo) override { barra::aplicar_barra_windows(modo); }
    bool barra_windows_presente() override { return barra::barra_windows().presente(); }
    aplicacao::LimitesDaSessao limites_da_sessao() override {
        aplicacao::LimitesDaSessao l;
        if (plataforma::sessao_do_sway()) {
            l.outros_paineis = "sway";
            // sway runs no autostart entries: its own configuration starts programs.
            if (const auto exe = plataforma::processos_do_sistema().executavel_atual())
                l.inicio_com_a_sessao = aplicacao::linha_de_inicio_no_sway(*exe);
        } else if (plataforma::sessao_atual().wayland) {
            l.outros_paineis = "wayland";
        }
        // Through XWayland the edge is reserved only where the compositor's X11 window manager honours struts.
        const auto& s = plataforma::sessao_atual();
        if (s.wayland && !s.gdk_wayland && !plataforma::gerenciador_reserva_bordas().value_or(false))
            l.reserva_da_borda = "compositor";
        return l;
    }
    void aplicar_idioma() override {
        if (auto p = prog_.paineis) p->aplicar_idioma();
    }
    void fechar_painel_atual(bool condicional) override {
        if (auto p = prog_.paineis) p->fechar_painel_atual(condicional);
    }
    std::optional<std::string> assunto_do_painel_aberto() override {
        auto p = prog_.paineis;
        return p ? p->assunto_do_painel_aberto() : std::nullopt;
    }
    std::optional<bool> transparencia_do_sistema() override { return std::nullopt; }

private:
    // The hooks run on the main thread, as the bar does. Before the bar is
    // docked they only store, and its first placement applies the values.
    template <typename F>
    void com_barra(F f) {
        barra::AmbienteBarra sem_barra;
        barra::AmbienteBarra* a = ambiente_docado(prog_);
        f(a ? *a : sem_barra);
    }
    Programa& prog_;
};

// The panels' spare window and settings window behind the setup's and the
// tray's interface.
class AcoesDosPaineis final : public aplicacao::AcoesDeConfig {
public:
    void preparar_painel_reserva(casca::Aplicacao& app, std::chrono::milliseconds atraso) override {
        barra::preparar_painel_reserva(app, atraso);
    }
    nucleo::Status abrir_janela_config(casca::Aplicacao& app, bool cidade) override {
        return barra::abrir_janela_config(app, cidade);
    }
    void abrir_config_com_foco(casca::Aplicacao& app) override {
        barra::abrir_config_com_foco(app, &aplicacao::abrindo_config());
    }
};

// Reads the colours on the main thread, where GTK lives; none when the
// loop did not run it in time.
std::optional<std::optional<barra::CoresSistema>> ler_cores_no_principal(
    Programa& p, std::function<std::optional<barra::CoresSistema>()> ler) {
    auto* a = p.app.load();
    if (!a) return std::nullopt;
    if (a->na_thread_principal()) return ler();
    auto prometido = std::make_shared<std::promise<std::optional<barra::CoresSistema>>>();
    auto futuro = prometido->get_future();
    if (!a->no_principal([prometido, ler = std::move(ler)] { prometido->set_value(ler()); })) return std::nullopt;
    if (futuro.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return std::nullopt;
    return futuro.get();
}

void emitir_cores(Programa& p, nucleo::Json payload) {
    if (auto* a = p.app.load()) a->emitir(nucleo::evento<"cores-sistema">(), std::move(payload));
}

janelas::ServicosAtalhoWebview servicos_do_atalho(Programa& p) {
    janelas::ServicosAtalhoWebview s;
    s.amb = ambiente_dos_atalhos(p);
    s.barra_visivel = &barra::estado_da_janela_da_barra().barra_visivel;
    s.barra_windows_alterada = &barra::barra_windows().alterada;
    s.janela_da_frente = [p = &p]() -> std::uint64_t {
        auto j = p->janelas;
        return j ? static_cast<std::uint64_t>(j->janela_da_frente()) : 0;
    };
    s.injetar_tecla_neutra = [] { return teclado().injetar_tecla_neutra(); };
    return s;
}

janelas::ServicosDeJanelas servicos_de_janelas(Programa& p) {
    janelas::ServicosDeJanelas s;
    s.janelas = p.janelas;
    s.tarefas = &plataforma::tarefas_do_sistema();
    s.fechar_painel = [p = &p] {
        if (auto pa = p->paineis) pa->fechar_painel_atual(false);
    };
    s.painel_atual = [p = &p](const std::string& rotulo) -> std::optional<std::uint64_t> {
        auto pa = p->paineis;
        auto j = pa ? pa->janela_do_painel_atual() : nullptr;
        if (!j || j->rotulo() != rotulo) return std::nullopt;
        auto nativa = j->janela_nativa();
        if (!nativa) return std::nullopt;
        return *nativa;
    };
    s.miniaturas = p.miniaturas;
    s.pasta_de_fixados = janelas::pasta_de_fixados();
    s.abrir_fontes_de_fixar = janelas::abrir_fontes_de_fixar;
    s.documentos = plataforma::criar_listas_de_documentos();
    s.gerenciador = plataforma::criar_gerenciador_de_arquivos(
        [](std::string_view destino) { return plataforma::abrir_destino(destino); });
    s.atalho = servicos_do_atalho(p);
    s.aplicativos = janelas::criar_aplicativos_do_menu();
    return s;
}

ia::OpcoesComandosIa opcoes_ia(const std::shared_ptr<aplicacao::DespachoDoApp>& d) {
    ia::OpcoesComandosIa op;
    std::weak_ptr<aplicacao::DespachoDoApp> fraco = d;
    op.uso.em_uso = [fraco](std::string_view widget) {
        auto despacho = fraco.lock();
        return despacho && aplicacao::widget_em_uso(despacho->contexto, widget);
    };
    op.emitir = [app = d->app](std::string evento, nucleo::Json payload) {
        app->emitir(std::move(evento), std::move(payload));
    };
    op.executavel = []() -> nucleo::Resultado<std::filesystem::path> {
        auto e = plataforma::processos_do_sistema().executavel_atual();
        if (!e) return nucleo::erro("não foi possível saber o caminho do programa");
        return *e;
    };
    return op;
}

// The desktop's notification server, reached at the first toast; a click
// starts this program again with "--aviso-agenda" and the part's address.
class NotificadorDoPrograma final : public plataforma::Notificador {
public:
    nucleo::Status mostrar(const plataforma::Notificacao& n) override {
        std::lock_guard lk(m_);
        if (!real_) {
            plataforma::OpcoesNotificador op;
            auto exe = plataforma::processos_do_sistema().executavel_atual();
            if (!exe) return nucleo::erro("não foi possível saber o caminho do programa");
            op.ao_ativar = servicos::abrir_aviso_com(*exe);
            real_ = plataforma::criar_notificador_freedesktop(std::move(op));
        }
        return real_->mostrar(n);
    }
    std::vector<plataforma::NotificacaoPendente> pendentes() override {
        std::lock_guard lk(m_);
        return real_ ? real_->pendentes() : std::vector<plataforma::NotificacaoPendente>{};
    }

private:
    std::mutex m_;
    std::shared_ptr<plataforma::Notificador> real_;
};

// The toasts still on screen outlive the bar: a process of ours answers
// their clicks from now on.
void entregar_avisos_pendentes(const std::vector<plataforma::NotificacaoPendente>& pendentes,
                               const std::function<std::optional<std::filesystem::path>()>& programa) {
    auto args = argumentos_dos_pendentes(pendentes);
    if (args.empty() || !programa) return;
    auto exe = programa();
    args.insert(args.begin(), "--avisos-pendentes");
    if (!exe || !plataforma::processos_do_sistema().iniciar_destacado(*exe, args))
        nucleo::registrar_log("aviso", "agenda", "os avisos deixados na tela não serão atendidos depois da saída");
}

// A config.json not taken whole: the user hears it once, in their language.
void avisar_da_config(ConfigGerenciada& config, plataforma::Notificador& notificador,
                      const nucleo::DesfechoCarga& desfecho) {
    std::optional<nucleo::IdiomaConfig> idioma;
    if (auto g = config.travar_saudavel()) idioma = (*g)->idioma;
    const auto aviso =
        aviso_da_config(desfecho, aplicacao::usar_portugues(idioma.value_or(nucleo::IdiomaConfig::Sistema)));
    if (!aviso) return;
    if (nucleo::Status s = notificador.mostrar(*aviso); !s)
        nucleo::registrar_log("aviso", "config",
                              "não foi possível avisar que config.json não foi lido por inteiro: " + s.erro());
}

std::shared_ptr<servicos::CanalAvisos> criar_canal_de_avisos(std::shared_ptr<ConfigGerenciada> config,
                                                             std::shared_ptr<plataforma::Notificador>& notificador) {
    const auto pasta = nucleo::pasta_de_dados().value_or(std::filesystem::temp_directory_path() / "Trelvo");
    servicos::Avisador::Dependencias av;
    notificador = std::make_shared<NotificadorDoPrograma>();
    av.notificador = notificador;
    av.destinos = std::make_shared<servicos::ArquivoDeDestinos>(
        pasta / servicos::kArquivoDestinos, plataforma::criar_cofre_de_chaves(pasta / plataforma::kPastaDasChaves));
    av.agora_ms = [] {
        return static_cast<std::uint64_t>(nucleo::unix_milissegundos(std::chrono::system_clock::now()));
    };
    av.pasta_de_aplicativos = servicos::pasta_de_aplicativos_do_usuario;
    av.executavel = [] { return plataforma::processos_do_sistema().executavel_atual(); };
    servicos::CanalAvisos::Dependencias d;
    d.acoes = std::make_shared<servicos::AcoesDoPrograma>(std::make_shared<servicos::Avisador>(std::move(av)),
                                                          plataforma::criar_gerente_mpris());
    d.arquivo = pasta / servicos::kArquivoAvisos;
    d.opcoes_da_agenda = [config]() -> nucleo::Json {
        auto g = config->travar_saudavel();
        if (!g) return nullptr;
        auto it = (*g)->opcoesWidgets.find("agenda");
        return it == (*g)->opcoesWidgets.end() ? nucleo::Json() : it->second;
    };
    return std::make_shared<servicos::CanalAvisos>(std::move(d));
}

// The parts of the running bar. Each starts what it owns and stops it; the
// list (Programa::partes) starts them in the order montar_programa's two
// steps add them and stops them in reverse at the exit.

// The application as the program's callbacks reach it: linked first, let go
// once everything started after it has stopped.
class LigacaoComAplicacao final : public nucleo::Servico {
public:
    LigacaoComAplicacao(Programa& p, casca::Aplicacao& app) : p_(p), app_(app) {}
    nucleo::Status iniciar() override {
        p_.app.store(&app_);
        if (p_.despacho) p_.despacho->app->ligar(&app_);
        return nucleo::Status::sucesso();
    }
    void parar() override {
        // Nothing may reach the application once its loop has ended.
        aplicacao::esquecer_app_global();
        p_.app.store(nullptr);
        if (p_.despacho) p_.despacho->app->ligar(nullptr);
    }

private:
    Programa& p_;
    casca::Aplicacao& app_;
};

// The panels and the commands that need the application.
void instalar_comandos_da_aplicacao(Programa& prog, casca::Aplicacao& app) {
    barra::OpcoesPaineis op;
    op.em_frente = plataforma::sessao_atual().gdk_wayland
                       ? barra::criar_janela_em_frente_wayland(plataforma::wayland::toplevels_da_sessao())
                       : plataforma::criar_janela_em_frente_x11();
    op.config = app.estado<nucleo::TravaEnvenenavel<nucleo::Configuracao>>();
    op.no_processo_da_barra = prog.opcoes.paineis_no_processo_da_barra;
    op.descartar_miniaturas = [m = prog.miniaturas] {
        if (m) m->descartar();
    };
    prog.paineis = barra::instalar_paineis(app, barra::estado_da_janela_da_barra(), std::move(op));
    if (!prog.despacho) return;
    auto& d = *prog.despacho->despachante;
    barra::instalar_comandos(
        d, barra::ServicosDaBarra{
               barra::ServicosCores{prog.aparencia, plataforma::criar_tema_do_desktop(), &barra::estado_material(),
                                    [p = &prog](auto ler) { return ler_cores_no_principal(*p, std::move(ler)); }},
               barra::ServicosVidro{}, prog.paineis,
               [p = &prog](std::function<void()> f) { return no_principal(*p, std::move(f)); },
               [p = &prog] { return ambiente_docado(*p); }});
    janelas::instalar_comandos(d, servicos_de_janelas(prog));
    manutencao::instalar_comandos(
        d, prog.manutencao->servicos(app.estado<nucleo::TravaEnvenenavel<nucleo::Configuracao>>()));
    sistema::instalar_comandos(
        d, sistema::ServicosDoSistema{
               prog.sistema.widgets,
               sistema::conexoes_da_maquina(
                   [fraco = std::weak_ptr<aplicacao::DespachoDoApp>(prog.despacho)](std::string_view w) {
                       auto despacho = fraco.lock();
                       return despacho && aplicacao::widget_em_uso(despacho->contexto, w);
                   },
                   prog.agente_servicos ? *prog.agente_servicos : nucleo::agente_http()),
               prog.ferramentas, sistema::som_da_maquina(), sistema::midia_da_maquina()});
}

// The performance tile's figures, sent only to the windows that show it.
nucleo::Status iniciar_medidas(Programa& p) {
    auto& w = p.sistema.widgets;
    if (!w) return nucleo::Status::sucesso();
    sistema::AcompanhamentoDeMedidas::Saidas saidas;
    saidas.enviar = [p = &p](const std::string& rotulo, const nucleo::Json& medidas) {
        if (auto* a = p->app.load()) a->emitir_para(rotulo, nucleo::evento<"medidas-mudou">(), medidas);
    };
    saidas.janela_existe = [p = &p](const std::string& rotulo) {
        auto* a = p->app.load();
        return a && a->janela(rotulo) != nullptr;
    };
    w->acompanhar_medidas(std::move(saidas));
    return nucleo::Status::sucesso();
}

void parar_medidas(Programa& p) {
    if (auto& w = p.sistema.widgets) w->parar_medidas();
}

// The autostart entry written again where the start decides so.
void renovar_inicio_com_a_sessao(const nucleo::Configuracao& config) {
    nucleo::Status s = nucleo::Status::sucesso();
    switch (aplicacao::inicio_com_a_sessao(config, plataforma::pacote_do_sistema().empacotado(),
                                           aplicacao::instalado_pelo_instalador())) {
        case aplicacao::InicioComASessao::manter:
            return;
        case aplicacao::InicioComASessao::escrever:
            s = aplicacao::definir_inicio_com_windows(true);
            break;
        case aplicacao::InicioComASessao::renovar_sem_programa:
            s = aplicacao::renovar_entrada_sem_programa();
            break;
    }
    if (!s) nucleo::registrar_log("aviso", "autostart", s.erro());
}

// The bar window's place and size, kept before it docks; a rebuild in the
// same process places the window already registered again.
void preparar_janela_da_barra(Programa& p, casca::Aplicacao& app, const nucleo::Configuracao& config,
                              nucleo::IdJanela janela) {
    auto& estado = barra::estado_da_janela_da_barra();
    estado.altura_px.store(aplicacao::altura_da_barra(config));
    if (estado.janela_da_barra.load() != 0 && p.barra)
        barra::posicionar_barra(estado, p.barra->ambiente(), estado.janela_da_barra.load());
    aplicacao::guardar_app_global(&app);
    estado.na_base.store(barra::eh_base(config.posicao));
    estado.janela_da_barra.store(janela);
}

// The shortcut step the edge pulse runs and the key-queue observer that
// feeds it; the observer starts once per process (the hook's queue is the
// process's).
class ObservadorDasTeclas final : public nucleo::Servico {
public:
    explicit ObservadorDasTeclas(Programa& p) : p_(p) {}
    nucleo::Status iniciar() override {
        auto& p = p_;
        p.passo_atalhos = std::make_unique<janelas::PassoDeAtalhosDoGancho>(ambiente_dos_atalhos(p));
        static std::atomic<bool> iniciado{false};
        if (iniciado.exchange(true)) return nucleo::Status::sucesso();
        if (auto s = p.observador.iniciar([p = &p] {
                // No priority asked for: the keys come from the display server after it has
                // handled them, so no thread of ours can run ahead of the desktop.
                janelas::observar_fila_do_gancho(janelas::estado_do_gancho().fila, p->canal_gancho,
                                                 janelas::nanossegundos_monotonicos,
                                                 [] { return teclado().injetar_tecla_neutra(); });
            });
            !s)
            return nucleo::com_contexto("observador das teclas: ", s.falha());
        return nucleo::Status::sucesso();
    }
    // After the hook thread ("devolução ao sistema") and the bar's pulse with the step.
    void parar() override {
        janelas::estado_do_gancho().fila.fechar();
        p_.observador.parar();
    }

private:
    Programa& p_;
};

// The docked bar for the fatal-error hook, which is the process's; emptied
// before the bar goes away.
std::atomic<barra::BarraLinux*> g_barra_para_fatal{nullptr};

// The bar docked at the screen edge: an X11 strut, or a layer surface where
// GTK runs on Wayland. A bar that can't dock runs undocked (logged "aviso").
class BarraDocada final : public nucleo::Servico {
public:
    BarraDocada(Programa& p, casca::Aplicacao& app) : p_(p), app_(app) {}
    nucleo::Status iniciar() override {
        auto& p = p_;
        auto& estado = barra::estado_da_janela_da_barra();
        auto principal = app_.janela(std::string(contexto::kRotuloPrincipal));
        barra::OpcoesBarraLinux op =
            plataforma::sessao_atual().gdk_wayland && principal && principal->em_camada()
                ? barra::opcoes_da_barra_wayland(principal, plataforma::wayland::toplevels_da_sessao(),
                                                 [&app = app_](std::chrono::milliseconds ms, std::function<void()> f) {
                                                     (void)app.depois(ms, std::move(f));
                                                 })
                : barra::OpcoesBarraLinux{};
        op.passo = p.passo_atalhos.get();
        op.ganchos = ganchos();
        auto b = barra::iniciar_barra_linux(app_, principal, estado, estado.na_base.load(), std::move(op));
        if (!b) {
            // Not examined further: the bar runs undocked.
            nucleo::registrar_log("aviso", "appbar", b.erro());
            return nucleo::Status::sucesso();
        }
        p.barra = std::move(b.valor());
        g_barra_para_fatal.store(p.barra.get());
        static std::once_flag uma_vez;
        std::call_once(uma_vez, [] {
            adicionar_limpeza_fatal([] {
                if (auto* barra = g_barra_para_fatal.load()) barra->remover_da_borda();
            });
        });
        return nucleo::Status::sucesso();
    }
    // Off the edge already ("devolução ao sistema"): its watcher and pulse stop.
    void parar() override {
        g_barra_para_fatal.store(nullptr);
        p_.barra.reset();
    }

private:
    barra::GanchosDaBarra ganchos() {
        barra::GanchosDaBarra g;
        g.pedir_saida = [] {
            switch (aplicacao::pedir_saida_pelo_app_global(0)) {
                case aplicacao::SaidaPeloApp::pedida:
                    return barra::GanchosDaBarra::Saida::pedida;
                case aplicacao::SaidaPeloApp::falhou:
                    return barra::GanchosDaBarra::Saida::falhou;
                default:
                    return barra::GanchosDaBarra::Saida::sem_aplicacao;
            }
        };
        g.sair_ja = [](int codigo) { nucleo::encerrar_processo_ja(codigo); };
        g.restaurar_barra_windows = [] { barra::restaurar_barra_windows(); };
        g.desligar_oculta = [] { barra::barra_windows().oculta_ligada.store(false); };
        g.anotar_atencao = [](nucleo::IdJanela j, bool pisca) { janelas::anotar_atencao(j, pisca); };
        g.vidro_acompanhando = [] { return barra::estado_vidro().rastreio_ligado.load(); };
        g.acordar_vidro = [p = &p_] { acordar_vidro(*p); };
        g.remapear_janelas_sobre_barra = [p = &p_](nucleo::IdJanela j) {
            if (auto& t = p->sobre_barra) t->remapear_janelas_sobre_barra(j);
        };
        return g;
    }
    Programa& p_;
    casca::Aplicacao& app_;
};

// The window list watcher (flow 4 of docs/fluxos.md); without a display the
// list stays empty (logged once).
class ListaDeJanelas final : public nucleo::Servico {
public:
    explicit ListaDeJanelas(Programa& p) : p_(p) {}
    nucleo::Status iniciar() override {
        auto& p = p_;
        std::lock_guard lk(p.m_vigia);
        if (p.vigia) return nucleo::Status::sucesso();
        p.vigia = janelas::criar_vigia_estado_barra(janelas::estado_janelas(),
                                                    [p = &p](const char* evento, const nucleo::Json& estado) {
                                                        if (auto* a = p->app.load()) a->emitir(evento, estado);
                                                    });
        if (!p.vigia) return nucleo::Status::sucesso();
        try {
            p.vigia->iniciar();
        } catch (const std::system_error& e) {
            p.vigia.reset();
            return nucleo::erro(std::string("não foi possível criar a thread da lista de janelas: ") + e.what());
        }
        return nucleo::Status::sucesso();
    }
    void parar() override {
        std::lock_guard lk(p_.m_vigia);
        if (p_.vigia) p_.vigia->parar();
    }

private:
    Programa& p_;
};

// Super+digit: on X11 the keyboard hook's thread (stopped with what the bar
// took from the system, once the taskbar is given back), woken whenever the
// bar is shown or hidden; on Wayland the desktop portal's shortcuts.
class GanchoDoTeclado final : public nucleo::Servico {
public:
    explicit GanchoDoTeclado(Programa& p) : p_(p) {}
    nucleo::Status iniciar() override {
        if (plataforma::sessao_atual().wayland) {
            // A Wayland client grabs no key (XWayland's grabs see only X11
            // clients' keys): the desktop's portal binds the shortcuts, acted
            // on while the bar is shown, as the grab is held.
            p_.atalhos_globais =
                plataforma::criar_atalhos_do_portal([p = &p_](const plataforma::AtalhoDaBarra& a, std::uint64_t tempo) {
                    if (!barra::estado_da_janela_da_barra().barra_visivel.load()) return;
                    janelas::emitir_atalho_barra(ambiente_dos_atalhos(*p),
                                                 janelas::Captura{static_cast<std::uint32_t>(tempo), a.n, a.nova});
                });
            return nucleo::Status::sucesso();
        }
        auto& estado = barra::estado_da_janela_da_barra();
        auto& g = janelas::estado_do_gancho();
        janelas::AmbienteGancho amb;
        amb.barra_visivel = &estado.barra_visivel;
        amb.barra_windows_alterada = &barra::barra_windows().alterada;
        amb.tecla_baixa = [](plataforma::SimboloDeTecla t) { return teclado().tecla_baixa(t); };
        amb.relogio_ns = janelas::nanossegundos_monotonicos;
        // No taskbar owns Super+digit here: the bar claims the digits
        // whenever it is shown, unless another program already grabs them.
        // Never destroyed: a hook thread that could not be stopped (abandoned) still pumps it, and
        // the bar's wake-up may reach it, while the process ends.
        static auto* gancho = new janelas::GanchoComRegistros(
            g,
            plataforma::criar_gancho_teclado_x11(
                janelas::procedimento_do_gancho(g, amb), [a = &estado.barra_visivel] { return a->load(); },
                &g.super_digito_capturado),
            teclado());
        static std::once_flag resincronizado;
        std::call_once(resincronizado,
                       [&g] { janelas::resincronizar_gancho(g, janelas::estado_das_teclas(teclado())); });
        // The pump sleeps until something changes: the bar shown or hidden wakes it.
        estado.visibilidade.definir([] { gancho->acordar(); });
        acordado_pela_barra_ = true;
        try {
            (void)aplicacao::iniciar_thread_do_gancho(aplicacao::registro_do_gancho(),
                                                      [](std::promise<std::uint32_t> id) {
                                                          // Nor here (see above).
                                                          aplicacao::executar_gancho_teclado(std::move(id), *gancho);
                                                      });
        } catch (const std::system_error& e) {
            return nucleo::erro(std::string("não foi possível criar a thread do gancho: ") + e.what());
        }
        registrar_entrada_no_inicio();
        return nucleo::Status::sucesso();
    }
    void parar() override {
        if (acordado_pela_barra_) barra::estado_da_janela_da_barra().visibilidade.definir({});
    }

private:
    // The start-up diagnostics of the keyboard input.
    static void registrar_entrada_no_inicio() {
        janelas::EntradaNoInicio entrada;
        entrada.barra = barra::estado_da_janela_da_barra().janela_da_barra.load();
        {
            auto registro = aplicacao::registro_do_gancho().travar();
            if (*registro) entrada.tid_gancho = (*registro)->id;
        }
        entrada.tid_principal = static_cast<std::uint32_t>(::gettid());
        const auto leitor = plataforma::abrir_leitor_de_janelas_x11();
        janelas::registrar_entrada_no_inicio(
            leitor.get(), entrada,
            [](std::string_view nivel, const std::string& texto) { nucleo::registrar_log(nivel, "atalhos", texto); });
    }
    Programa& p_;
    bool acordado_pela_barra_ = false;
};

// The system's colours followed; GTK's settings and their signals belong to
// the main thread.
nucleo::Status acompanhar_cores(Programa& p, casca::Aplicacao& app) {
    // A change heard while the program ends (a compositing manager quitting
    // with it) finds no program and goes nowhere.
    if (!app.no_principal([p = &p, eu = p.eu] {
            (void)barra::acompanhar_cores_sistema(p->aparencia, barra::estado_material(), [eu](nucleo::Json cores) {
                if (auto prog = eu.lock()) emitir_cores(*prog, std::move(cores));
            });
        }))
        return nucleo::erro("a aplicação já terminou");
    return nucleo::Status::sucesso();
}

// The desktop says nothing here about wanting transparency: unreadable.
constexpr std::optional<bool> kTransparenciaDoSistema = std::nullopt;

// Acrylic behind the bar (no X window to blur behind on GTK's Wayland
// backend, said at start). The colours read it through the material's
// state, which lets it go when the part stops.
nucleo::Status aplicar_material(Programa& p, nucleo::IdJanela janela) {
    if (!p.material && !plataforma::sessao_atual().gdk_wayland) {
        p.material = plataforma::x11::criar_material_x11(janela);
        barra::estado_material().janela.store(p.material.get());
    }
    barra::aplicar_material_translucido(barra::estado_material(),
                                        aplicacao::material_translucido(kTransparenciaDoSistema));
    return nucleo::Status::sucesso();
}

void soltar_material(Programa& p) {
    auto* meu = p.material.get();
    barra::estado_material().janela.compare_exchange_strong(meu, nullptr);
}

// The glass: a worker that captures what lies behind the bar, where the
// system can without the bar itself (a Wayland client reads no other
// window's pixels), and the tracking of the windows covering the bar. The
// exit's "comandos e tarefas" close the worker's channel and join it; the root
// window's filter goes here.
class Vidro final : public nucleo::Servico {
public:
    Vidro(Programa& p, casca::Aplicacao& app, nucleo::IdJanela janela, bool acompanhar)
        : p_(p), app_(app), janela_(janela), acompanhar_(acompanhar) {}
    nucleo::Status iniciar() override {
        if (!captura_possivel()) return nucleo::Status::sucesso();
        p_.alvo_da_captura.store(janela_);
        if (p_.canal_do_vidro.exchange(true)) return nucleo::Status::sucesso();
        if (auto s = iniciar_captura(); !s) return s;
        acompanhar_janelas_no_app(p_, acompanhar_);
        return nucleo::Status::sucesso();
    }
    void parar() override { p_.filtro_raiz.reset(); }

private:
    static bool captura_possivel() {
        if (plataforma::sessao_atual().gdk_wayland) return false;
        if (plataforma::x11::captura_vidro_x11_possivel()) return true;
        indisponivel("vidro-captura", "vidro", "captura do vidro");
        return false;
    }
    nucleo::Status iniciar_captura() {
        auto& p = p_;
        p.captura_vidro = plataforma::x11::criar_captura_vidro_x11(janela_);
        p.consulta_janelas = plataforma::x11::criar_consulta_de_janelas_x11(janela_);
        if (p.consulta_janelas) {
            p.sobre_barra = std::make_unique<barra::JanelasSobreBarra>(*p.consulta_janelas, barra::estado_vidro(),
                                                                       [p = &p] { acordar_vidro(*p); });
            p.sobre_barra->definir_barra(janela_);
        } else {
            indisponivel("vidro-janelas", "vidro", "acompanhamento das janelas sobre a barra");
        }
        barra::OpcoesTrabalhoVidro op;
        op.agora = [] { return std::chrono::steady_clock::now(); };
        op.agora_ms_utc = [] { return nucleo::unix_milissegundos(std::chrono::system_clock::now()); };
        op.esperar_40ms = [] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
        return aplicacao::iniciar_tarefa(app_, "vidro", "vidro", [p = &p, op] {
            barra::capturar_vidro(p->canal_vidro, *p->captura_vidro, barra::estado_vidro(), op);
        });
    }
    Programa& p_;
    casca::Aplicacao& app_;
    nucleo::IdJanela janela_;
    bool acompanhar_;
};

// The periodic update check, where every precondition holds.
nucleo::Status iniciar_atualizador(Programa& p, casca::Aplicacao& app) {
    const auto decisao = aplicacao::decidir_atualizador(app.atualizador(), plataforma::pacote_do_sistema().empacotado(),
                                                        aplicacao::instalado_pelo_instalador());
    switch (decisao.acao) {
        case aplicacao::Atualizador::Acao::nenhuma:
            return nucleo::Status::sucesso();
        case aplicacao::Atualizador::Acao::sem_instalador:
            nucleo::registrar_log("aviso", "atualizacao", aplicacao::kAtualizadorSemInstalador);
            return nucleo::Status::sucesso();
        case aplicacao::Atualizador::Acao::verificar:
            break;
    }
    auto& m = *p.manutencao;
    if (auto s = m.registrar_atualizador(app.atualizador()); !s) {
        nucleo::registrar_log("aviso", "atualizacao", s.erro());
        return nucleo::Status::sucesso();
    }
    return m.verificar_atualizacoes();
}

// The docked bar was shown by its placement, which also knows when a
// full-screen application must keep it hidden.
nucleo::Status mostrar_a_barra(Programa& p, casca::Aplicacao& app) {
    auto j = app.janela(std::string(contexto::kRotuloPrincipal));
    if (!j) return nucleo::erro(std::string(aplicacao::kJanelaPrincipalAusente));
    if (p.barra && !barra::estado_da_janela_da_barra().barra_visivel.load()) return nucleo::Status::sucesso();
    return j->mostrar_sem_foco();
}

// Kept to the process's end, never destroyed: what the commands the exit could not wait for may
// still reach. Held from a static, not merely leaked, so that a leak check sees it kept on purpose.
void manter_ate_o_fim_do_processo(std::shared_ptr<void> o) {
    struct Mantidos {
        std::mutex m;
        std::vector<std::shared_ptr<void>> todos;
    };
    static auto* const mantidos = new Mantidos;
    std::lock_guard lk(mantidos->m);
    mantidos->todos.push_back(std::move(o));
}

// What runs on the application's threads, stopped before every part it may
// use: the commands still running cut short and joined, the saves they
// queued finished, then the application's tasks (the glass worker waits on
// its channel, not on the group's signal) and the capture they used.
void parar_comandos_e_tarefas(Programa& p, casca::Aplicacao& app) {
    if (auto d = p.despacho) {
        // Commands still running would go on into the process's end, where
        // what they use is being destroyed: cut their network calls short
        // and join them, before the saves they may queue are finished.
        nucleo::agente_http().interromper();
        if (auto* a = p.agente_servicos) a->interromper();
        const auto espera = p.opcoes.espera_dos_comandos;
        if (const std::size_t restam = d->pool->parar(espera); restam > 0) {
            nucleo::registrar_log("aviso", "saida",
                                  std::to_string(restam) + " comando(s) ainda em andamento após " +
                                      std::to_string(espera.count()) + " ms; o programa sai sem esperá-los");
            // They may still read the program while the process ends, and the application too,
            // which its owner would destroy once the loop has returned: kept, its loop over, it
            // refuses what they post and answers for its windows. Its windows then go with the
            // process instead of with it.
            manter_ate_o_fim_do_processo(p.eu.lock());
            manter_ate_o_fim_do_processo(p.aplicacao.lock());
        }
        d->parar();
    }
    p.canal_vidro.fechar();
    aplicacao::parar_tarefas_do_app(app);
    // Its worker is joined: the capture's X connection goes now.
    p.captura_vidro.reset();
}

// What the bar took from the system, given back at the exit before anything
// slow stops, so that no stop keeps the taskbar hidden; each step on its
// own, so that one that fails can't either. The bar leaves the screen edge
// (at most once, whoever races: the fatal-error hook may too), the taskbar
// comes back as the start found it, and the keyboard hook's thread stops.
void devolver_ao_sistema(Programa& p) {
    nucleo::executar_protegido("saida", [&] { p.efeitos->ligar_tempo_de_tela(false); });
    nucleo::executar_protegido("saida", [&] {
        if (p.barra) p.barra->remover_da_borda();
        else barra::estado_da_janela_da_barra().janela_da_barra.exchange(0);
    });
    nucleo::executar_protegido("saida", [] {
        barra::barra_windows().oculta_ligada.store(false);
        if (auto estado = barra::ler_estado_salvo()) barra::restaurar_estado_barra_windows(*estado);
        else barra::mostrar_barras_windows(true);
    });
    nucleo::executar_protegido("saida", [] { aplicacao::parar_thread_do_gancho(aplicacao::registro_do_gancho()); });
}

// What the online services' commands reach: the keyring, the browser, the
// pages and the widgets' options.
std::shared_ptr<servicos::ContextoServicos> contexto_dos_servicos(Programa& prog) {
    auto online = std::make_shared<servicos::ContextoServicos>();
    online->cofre = plataforma::criar_cofre_libsecret();
    if (prog.opcoes.agente_servicos) online->agente = prog.agente_servicos = prog.opcoes.agente_servicos;
    online->abrir_destino = [](std::string_view url) { return plataforma::abrir_destino(url); };
    online->emitir = [app = prog.despacho->app](std::string_view evento, nucleo::Json payload) {
        app->emitir(std::string(evento), std::move(payload));
    };
    online->mesclar_opcoes = [fraco = std::weak_ptr<aplicacao::DespachoDoApp>(prog.despacho)](
                                 const std::string& widget, const nucleo::Json& mudancas) -> nucleo::Status {
        auto despacho = fraco.lock();
        if (!despacho) return nucleo::erro("configuração indisponível");
        return aplicacao::mesclar_opcoes_widget(despacho->contexto, widget, mudancas);
    };
    return online;
}

// Before the application exists (the shell takes the command handler at its
// build): the dispatcher and the facilities its commands use; what runs among
// them is kept in the parts, to stop after the application is let go.
casca::ManipuladorIpc iniciar_comandos(Programa& prog, std::shared_ptr<ConfigGerenciada> config) {
    auto& partes = prog.partes;
    prog.efeitos->menu_bandeja = [p = &prog] {
        auto* a = p->app.load();
        return a ? aplicacao::atualizar_menu_bandeja(*a) : nucleo::Status::sucesso();
    };
    prog.janelas = janelas::criar_janelas_do_app(janelas::estado_janelas(),
                                                 [p = &prog](const char* evento, const nucleo::Json& payload) {
                                                     if (auto* a = p->app.load()) a->emitir(evento, payload);
                                                 });
    criar_teclado();
    prog.sistema_de_miniaturas = janelas::criar_miniaturas_do_sistema();
    prog.miniaturas = std::make_shared<janelas::MiniaturasDoPainel>(prog.sistema_de_miniaturas);
    // No panel is left to show thumbnails when it stops: their thread is joined then.
    partes.registrar("miniaturas", [p = &prog] {
        if (auto& m = p->sistema_de_miniaturas) m->encerrar();
    });
    prog.avisos = criar_canal_de_avisos(config, prog.notificador);
    // The toasts still on screen once the reminders have stopped are handed over.
    partes.registrar("avisos da agenda", [p = &prog] {
        if (p->avisos) p->avisos->parar();
        if (p->notificador) entregar_avisos_pendentes(p->notificador->pendentes(), p->programa_dos_avisos);
    });
    avisar_da_config(*config, *prog.notificador, prog.desfecho_config);
    prog.despacho = aplicacao::criar_despacho(std::move(config), prog.efeitos,
                                              std::make_shared<ServicosBarraDoApp>(prog), prog.janelas, prog.avisos);
    prog.ia = ia::instalar_comandos(*prog.despacho->despachante, opcoes_ia(prog.despacho));
    servicos::instalar_comandos(*prog.despacho->despachante, contexto_dos_servicos(prog));
    prog.sistema = sistema::criar_sistema_da_maquina();
    prog.ferramentas = sistema::ferramentas_da_maquina();
    prog.efeitos->tempo_de_tela = [f = prog.ferramentas](bool ligar) { f->tempo_de_tela->ligar(ligar); };
    // The sampler saves once more; keep-awake lets the machine sleep again.
    partes.registrar("ferramentas", [p = &prog] {
        if (auto& f = p->ferramentas) f->parar();
    });
    const auto avisar = [app = prog.despacho->app](const char* evento) {
        return [app, evento] { app->emitir(evento, nullptr); };
    };
    // Their threads start on first use.
    prog.vigias_do_sistema.push_back(sistema::vigiar_som_da_maquina(avisar(nucleo::evento<"som-mudou">())));
    prog.vigias_do_sistema.push_back(sistema::vigiar_midia_da_maquina(avisar(nucleo::evento<"midia-mudou">())));
    partes.registrar("vigias do sistema", [p = &prog] { p->vigias_do_sistema.clear(); });
    return prog.despacho->manipulador();
}

// The shell's set-up: the bar from its hidden window to running, part by
// part; a failure fails the whole start. What each part needs is started
// before it: the application linked before anything reaches it, the
// shortcut step before the bar's pulse runs it, the bar docked before the
// window list and the keyboard hook follow it, the tray and the welcome last.
nucleo::Status iniciar_barra(Programa& prog, casca::Aplicacao& app, const nucleo::Configuracao& config) {
    auto& partes = prog.partes;
    if (auto s = partes.iniciar("aplicação", std::make_unique<LigacaoComAplicacao>(prog, app)); !s) return s;
    prog.manutencao =
        std::make_shared<manutencao::ManutencaoDoApp>([p = &prog] { return p->app.load(); }, prog.opcoes.manutencao);
    instalar_comandos_da_aplicacao(prog, app);
    if (auto s = partes.iniciar(
            "medidas", [p = &prog] { return iniciar_medidas(*p); }, [p = &prog] { parar_medidas(*p); });
        !s)
        return s;
    if (prog.sistema.perfil)
        if (auto s = partes.iniciar(
                "perfil de energia", [p = &prog] { return p->sistema.perfil->iniciar(); },
                [p = &prog] { p->sistema.perfil->parar(); });
            !s)
            nucleo::registrar_log("aviso", "sistema", s.erro());
    partes.registrar("atualizacao", [p = &prog] { p->manutencao->parar(); });

    // The status-line check, a task of the application's group (the exit joins it).
    if (auto ia = prog.ia)
        if (auto s = aplicacao::iniciar_tarefa(app, "linha-instalada", "ia", [ia] { ia->atualizar_linha_instalada(); });
            !s)
            return s;
    auto principal = app.janela(std::string(contexto::kRotuloPrincipal));
    if (!principal) return nucleo::erro(std::string(aplicacao::kJanelaPrincipalAusente));
    app.gerenciar(std::make_shared<EstadoCanalAgenda>());  // empty until the first request
    renovar_inicio_com_a_sessao(config);
    auto nativa = principal->janela_nativa();
    if (!nativa) return nativa.falha();
    const nucleo::IdJanela janela = nativa.valor();

    // What the bar takes from the system; "devolução ao sistema" gives it back.
    barra::aplicar_barra_windows(aplicacao::modo_inicial_da_barra_windows(config));
    prog.efeitos->ligar_tempo_de_tela(aplicacao::tempo_de_tela_em_uso(config));

    preparar_janela_da_barra(prog, app, config, janela);
    if (auto s = partes.iniciar("observador das teclas", std::make_unique<ObservadorDasTeclas>(prog)); !s) return s;
    // Loaded ahead, as loading a page is the slow part of an opening.
    aplicacao::acoes_de_config()->preparar_painel_reserva(app, aplicacao::kAtrasoDoPainelReserva);
    if (auto s = partes.iniciar("barra", std::make_unique<BarraDocada>(prog, app)); !s) return s;
    if (auto s = partes.iniciar("lista de janelas", std::make_unique<ListaDeJanelas>(prog)); !s) return s;
    if (auto s = partes.iniciar("gancho do teclado", std::make_unique<GanchoDoTeclado>(prog)); !s) return s;
    if (auto s = acompanhar_cores(prog, app); !s) return s;
    if (auto s = partes.iniciar(
            "material", [p = &prog, janela] { return aplicar_material(*p, janela); },
            [p = &prog] { soltar_material(*p); });
        !s)
        return s;
    if (auto s = partes.iniciar(
            "vidro", std::make_unique<Vidro>(prog, app, janela,
                                             aplicacao::acompanhar_janelas_do_vidro(config, kTransparenciaDoSistema)));
        !s)
        return s;
    if (auto s = iniciar_atualizador(prog, app); !s) return s;
    if (auto s = mostrar_a_barra(prog, app); !s) return s;
    if (auto s = aplicacao::criar_bandeja(app); !s) nucleo::registrar_log("aviso", "bandeja", s.erro());
    // A welcome that fails to open is not the start's failure.
    if (!aplicacao::boas_vindas_concluidas(config)) (void)aplicacao::acoes_de_config()->abrir_janela_config(app, false);

    // Last, so that the exit stops them first: the commands and the
    // application's tasks before any part they use, and before them what
    // the bar took from the system.
    partes.registrar("comandos e tarefas", [p = &prog, a = &app] { parar_comandos_e_tarefas(*p, *a); });
    partes.registrar("devolução ao sistema", [p = &prog] { devolver_ao_sistema(*p); });
    return nucleo::Status::sucesso();
}

}  // namespace

// As sway's main: the pieces made here, the commands and what they use
// started before the application (iniciar_comandos), the bar started by the
// shell's set-up (iniciar_barra), the loop run (partida_normal), then the
// exit: every part stopped in reverse, the last added first (what the bar
// took from the system, then the commands and tasks). The program is the
// pieces' own: it goes with them, once every part stopped.
PecasDaPartida montar_programa(ConstrutorDaCasca construir, GeradorDeContexto gerar_contexto, OpcoesDoPrograma opcoes) {
    aplicacao::definir_acoes_de_config(std::make_shared<AcoesDosPaineis>());
    // The clock settings of the desktop, where GSettings has them.
    plataforma::instalar_fonte_idioma_gsettings();
    auto prog = std::make_shared<Programa>(std::move(opcoes));
    prog->eu = prog;
    PecasDaPartida p;
    p.carregar_config = [prog] { return nucleo::carregar_config(prog->desfecho_config); };
    p.gerar_contexto = std::move(gerar_contexto);
    // The program keeps a weak hold on the application, for the exit to keep it when a command
    // outlives the loop.
    if (construir)
        p.construir = [prog, construir = std::move(construir)](casca::Construcao c) {
            auto app = construir(std::move(c));
            if (app && app.valor()) prog->aplicacao = app.valor();
            return app;
        };
    p.fundo_inicial = [](const nucleo::Configuracao& c) {
        return std::optional(barra::fundo_inicial_dos_paineis(c.tema));
    };
    p.despachante = [prog](std::shared_ptr<ConfigGerenciada> config) {
        return iniciar_comandos(*prog, std::move(config));
    };
    p.configurar_app = [prog](casca::Aplicacao& app, const nucleo::Configuracao& config) -> nucleo::Status {
        const nucleo::Status s = iniciar_barra(*prog, app, config);
        // Every body is installed by now; what still answers "ainda não disponível" goes in one line.
        if (auto& d = prog->despacho) nucleo::registrar_comandos_sem_corpo(*d->despachante);
        return s;
    };
    p.limpar_ao_sair = [prog](casca::Aplicacao&, const casca::EventoExecucao& e) {
        if (e.tipo == casca::TipoEventoExecucao::saida) prog->partes.parar_todos();
    };
    p.partes_em_execucao = [fraco = std::weak_ptr<Programa>(prog)] {
        auto vivo = fraco.lock();
        return vivo ? vivo->partes.em_execucao() : std::vector<std::string>{};
    };
    return p;
}

}  // namespace trelvo::app
