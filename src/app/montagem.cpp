#include "app/montagem.hpp"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <system_error>

#include "app/gancho_fatal.hpp"
#include "barra/barra_linux.hpp"
#include "barra/paineis/paineis.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "barra/barra_windows/reaplicar.hpp"
#include "casca/gtk.hpp"
#include "contexto/contexto.hpp"
#include "janelas/comandos.hpp"
#include "janelas/vigia_linux.hpp"
#include "manutencao/no_app.hpp"
#include "nucleo/app/acoes_config.hpp"
#include "nucleo/app/app_global.hpp"
#include "nucleo/app/bandeja.hpp"
#include "nucleo/app/configurar.hpp"
#include "nucleo/app/gancho.hpp"
#include "nucleo/app/saida.hpp"
#include "nucleo/autostart/autostart.hpp"
#include "nucleo/despacho/casca_ponte.hpp"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/gancho_teclado.hpp"
#include "plataforma/processos/pacote.hpp"
#include "plataforma/x11/paineis/x11_em_frente.hpp"

namespace trelvo {

namespace {

// The reminder channel as managed state: empty until the first request.
struct EstadoCanalAgenda {
    std::mutex m;
    std::shared_ptr<CanalAgenda> canal;
};

// What the running program keeps between setup, commands and exit.
struct Programa {
    std::shared_ptr<DespachoDoApp> despacho;
    std::shared_ptr<EfeitosConfigDoNucleo> efeitos = efeitos_do_sistema();
    std::atomic<casca::Aplicacao*> app{nullptr};
    std::mutex m_barra;
    std::unique_ptr<BarraLinux> barra;  // main thread
    // The same for the fatal-error hook, emptied before the bar goes away.
    std::atomic<BarraLinux*> barra_para_fatal{nullptr};
    std::atomic<casca::Aplicacao*> app_dos_atalhos{nullptr};
    std::atomic<std::uint64_t> inicio_em_segundos{0};
    std::atomic<std::uint64_t> alvo_do_acrilico{0}, alvo_da_captura{0};
    std::shared_ptr<ServicoPaineis> paineis;  // set at setup, before any command runs
    std::mutex m_vigia;
    std::unique_ptr<VigiaEstadoBarra> vigia;  // the window list; stopped at exit
    std::shared_ptr<ManutencaoDoApp> manutencao;  // set at setup, before any command runs
};

Programa& programa() {
    static Programa* p = new Programa();  // threads may still read it while the process ends
    return *p;
}

void indisponivel(std::string_view chave, std::string_view origem, std::string_view o_que) {
    registrar_aviso_uma_vez(chave, origem, std::string(o_que) + " indisponivel");
}

// The bar's hooks for the configuration commands, over the docked bar once
// the setup registered it.
class ServicosBarraDoApp final : public ServicosBarra {
public:
    void aplicar_ocultacao(bool oculta, ModoEsconder modo) override {
        com_barra([&](BarraLinux& b) { trelvo::aplicar_ocultacao(estado_da_barra(), b.ambiente(), oculta, false, modo); });
    }
    void aplicar_vidro(bool) override { indisponivel("vidro", "vidro", "vidro da barra"); }
    void aplicar_posicao_da_barra(PosicaoBarra p) override {
        com_barra([&](BarraLinux& b) { trelvo::aplicar_posicao_da_barra(estado_da_barra(), b.ambiente(), eh_base(p)); });
    }
    void aplicar_altura_da_barra(int px) override {
        com_barra([&](BarraLinux& b) { trelvo::aplicar_altura_da_barra(estado_da_barra(), b.ambiente(), px); });
    }
    void aplicar_barra_windows(ModoBarraWindows modo) override { trelvo::aplicar_barra_windows(modo); }
    void fechar_painel_atual(bool condicional) override {
        if (auto p = programa().paineis) p->fechar_painel_atual(condicional);
    }
    std::optional<std::string> assunto_do_painel_aberto() override {
        auto p = programa().paineis;
        return p ? p->assunto_do_painel_aberto() : std::nullopt;
    }
    std::optional<bool> transparencia_do_sistema() override { return std::nullopt; }

private:
    // The hooks run on the main thread, as the bar does.
    template <typename F>
    void com_barra(F f) {
        auto& p = programa();
        if (p.barra) f(*p.barra);
    }
};

// The panels' spare window and settings window behind the setup's and the
// tray's interface.
class AcoesDosPaineis final : public AcoesDeConfig {
public:
    void preparar_painel_reserva(casca::Aplicacao& app, std::chrono::milliseconds atraso) override {
        trelvo::preparar_painel_reserva(app, atraso);
    }
    Status abrir_janela_config(casca::Aplicacao& app, bool cidade) override {
        return trelvo::abrir_janela_config(app, cidade);
    }
    void abrir_config_com_foco(casca::Aplicacao& app) override { trelvo::abrir_config_com_foco(app, &abrindo_config()); }
};

// The bar's own commands, over the docked bar (main thread, like the bar).
void instalar_comandos_da_barra(Despachante& d) {
    d.instalar<"largura_flutuante">([](const Chamada<"largura_flutuante">& c) -> RespostaComando {
        auto& p = programa();
        auto* a = p.app.load();
        if (!p.barra || !a) return Erro{"barra não encontrada"};
        return comando_largura_flutuante(
            c.arg<"largura">(), [a](std::function<void()> f) { return a->no_principal(std::move(f)); },
            estado_da_barra(), p.barra->ambiente());
    });
    d.instalar<"faixa_coberta">([]() -> RespostaComando { return comando_faixa_coberta(estado_da_barra()); });
}

Status iniciar_destacada(std::string nome, std::string origem, std::function<void()> corpo) {
    try {
        iniciar_thread(std::move(nome), std::move(origem), std::move(corpo)).detach();
        return Status::sucesso();
    } catch (const std::system_error& e) {
        return erro(std::string("não foi possível criar a thread: ") + e.what());
    }
}

class AmbienteSetupDoApp final : public AmbienteSetup {
public:
    explicit AmbienteSetupDoApp(casca::Aplicacao& app) : app_(app), p_(programa()), estado_(estado_da_barra()) {}

    Status iniciar_linha_instalada() override {
        indisponivel("linha-instalada", "ia", "verificação da linha de status");
        return Status::sucesso();
    }
    bool existe_janela_principal() override { return app_.janela(std::string(contexto::kRotuloPrincipal)) != nullptr; }
    void gerenciar_canal_agenda() override { app_.gerenciar(std::make_shared<EstadoCanalAgenda>()); }
    bool empacotado() override { return pacote_do_sistema().empacotado(); }
    bool instalado_pelo_instalador() override { return trelvo::instalado_pelo_instalador(); }
    Status definir_inicio_com_windows(bool ligar) override { return trelvo::definir_inicio_com_windows(ligar); }
    Resultado<std::uint64_t> janela_nativa_principal() override {
        auto j = app_.janela(std::string(contexto::kRotuloPrincipal));
        if (!j) return erro(std::string(kJanelaPrincipalAusente));
        return j->janela_nativa();
    }
    void aplicar_barra_windows(ModoBarraWindows modo) override { trelvo::aplicar_barra_windows(modo); }
    void ligar_tempo_de_tela(bool ligar) override { p_.efeitos->ligar_tempo_de_tela(ligar); }
    void guardar_altura_da_barra(std::int32_t px) override { estado_.altura_px.store(px); }
    bool barra_registrada() override { return estado_.janela_da_barra.load() != 0; }
    void posicionar_barra_registrada() override {
        if (p_.barra) posicionar_barra(estado_, p_.barra->ambiente(), estado_.janela_da_barra.load());
    }
    void guardar_app_global() override { trelvo::guardar_app_global(&app_); }
    Status iniciar_threads_da_barra() override {
        // The pulse and the bar watcher start with the bar's registration
        // below; the key-queue observer belongs to the keyboard shortcuts.
        indisponivel("observador-gancho", "atalhos", "observador das teclas");
        return Status::sucesso();
    }
    Status preparar_painel_reserva(std::chrono::milliseconds atraso) override {
        casca::Aplicacao* a = &app_;
        return iniciar_destacada("painel-reserva", "painel",
                                 [a, atraso] { acoes_de_config()->preparar_painel_reserva(*a, atraso); });
    }
    void guardar_borda_da_barra(int borda) override { estado_.na_base.store(borda == 1); }
    void guardar_janela_da_barra(std::uint64_t j) override { estado_.janela_da_barra.store(j); }
    void registrar_mensagem_do_instalador() override {
        // Registered with the bar window below, where its procedure compares it.
    }
    void registrar_appbar(std::uint64_t) override {
        OpcoesBarraLinux op;
        op.ganchos.pedir_saida = [] {
            switch (pedir_saida_pelo_app_global(0)) {
                case SaidaPeloApp::pedida: return GanchosDaBarra::Saida::pedida;
                case SaidaPeloApp::falhou: return GanchosDaBarra::Saida::falhou;
                default: return GanchosDaBarra::Saida::sem_aplicacao;
            }
        };
        op.ganchos.sair_ja = [](int codigo) { ::_exit(codigo); };
        casca::Aplicacao* a = &app_;
        op.ganchos.reaplicar_barra_windows = [a] { reaplicar_barra_windows(*a); };
        op.ganchos.restaurar_barra_windows = [] { restaurar_barra_windows(); };
        op.ganchos.desligar_oculta = [] { barra_windows().oculta_ligada.store(false); };
        op.ganchos.anotar_atencao = [](IdJanela j, bool pisca) {
            trelvo::anotar_atencao(static_cast<plataforma::IdJanela>(j), pisca);
        };
        auto b = iniciar_barra_linux(app_, app_.janela(std::string(contexto::kRotuloPrincipal)), estado_,
                                     estado_.na_base.load(), std::move(op));
        if (!b) {
            // Not examined further: the bar runs undocked.
            registrar_log("aviso", "appbar", b.erro());
            return;
        }
        p_.barra = std::move(b.valor());
        p_.barra_para_fatal.store(p_.barra.get());
        static std::once_flag uma_vez;
        std::call_once(uma_vez, [] {
            adicionar_limpeza_fatal([] {
                if (auto* b = programa().barra_para_fatal.load()) b->remover_da_borda();
            });
        });
    }
    Status vigiar_estado_barra() override {
        std::lock_guard lk(p_.m_vigia);
        if (p_.vigia) return Status::sucesso();
        // Without a display the window list stays empty (logged once).
        p_.vigia = criar_vigia_estado_barra(estado_janelas(), [](const char* evento, const Json& estado) {
            if (auto* a = programa().app.load()) a->emitir(evento, estado);
        });
        if (!p_.vigia) return Status::sucesso();
        try {
            p_.vigia->iniciar();
        } catch (const std::system_error& e) {
            p_.vigia.reset();
            return erro(std::string("não foi possível criar a thread da lista de janelas: ") + e.what());
        }
        return Status::sucesso();
    }
    void guardar_app_dos_atalhos() override {
        casca::Aplicacao* nada = nullptr;
        p_.app_dos_atalhos.compare_exchange_strong(nada, &app_);
    }
    void guardar_inicio_em_segundos(std::uint64_t s) override { p_.inicio_em_segundos.store(s); }
    std::uint64_t agora_unix_segundos() override { return trelvo::agora_unix_segundos(); }
    Status iniciar_gancho_teclado() override {
        static plataforma::GanchoTecladoIndisponivel gancho;
        try {
            (void)iniciar_thread_do_gancho(registro_do_gancho(), [](std::promise<std::uint32_t> id) {
                executar_gancho_teclado(std::move(id), gancho);
            });
        } catch (const std::system_error& e) {
            return erro(std::string("não foi possível criar a thread do gancho: ") + e.what());
        }
        return Status::sucesso();
    }
    Status acompanhar_cores_windows() override {
        indisponivel("cores-windows", "cores", "acompanhamento das cores do sistema");
        return Status::sucesso();
    }
    std::optional<bool> transparencia_do_sistema() override { return std::nullopt; }
    void guardar_alvo_do_acrilico(std::uint64_t j) override { p_.alvo_do_acrilico.store(j); }
    void aplicar_material_translucido(bool ligar) override {
        if (ligar)
            registrar_aviso_uma_vez("material", "material", "o Windows recusou o material translúcido; a barra fica sólida");
    }
    std::optional<std::uint32_t> numero_build_windows() override { return trelvo::numero_build_windows(); }
    void guardar_alvo_da_captura(std::uint64_t j) override { p_.alvo_da_captura.store(j); }
    bool criar_canal_do_vidro() override { return false; }
    Status capturar_vidro() override { return Status::sucesso(); }
    void acompanhar_janelas(bool) override {}
    Json configuracao_do_atualizador() override { return app_.atualizador(); }
    Status registrar_atualizador() override { return p_.manutencao->registrar_atualizador(app_.atualizador()); }
    Status verificar_atualizacoes(const std::string&) override { return p_.manutencao->verificar_atualizacoes(); }
    Status mostrar_janela_principal() override {
        auto j = app_.janela(std::string(contexto::kRotuloPrincipal));
        if (!j) return erro(std::string(kJanelaPrincipalAusente));
        // The docked bar was shown by its placement, which also knows when
        // a full-screen application must keep it hidden.
        if (p_.barra && !estado_.barra_visivel.load()) return Status::sucesso();
        return j->mostrar_sem_foco();
    }
    Status criar_bandeja() override { return trelvo::criar_bandeja(app_); }
    Status abrir_janela_config(bool cidade) override { return acoes_de_config()->abrir_janela_config(app_, cidade); }

private:
    casca::Aplicacao& app_;
    Programa& p_;
    EstadoDaBarra& estado_;
};

class AmbienteSaidaDoApp final : public AmbienteSaida {
public:
    void ligar_tempo_de_tela(bool ligar) override { programa().efeitos->ligar_tempo_de_tela(ligar); }
    void remover_barra_da_borda() override {
        auto& p = programa();
        if (p.barra)
            p.barra->remover_da_borda();
        else
            estado_da_barra().janela_da_barra.exchange(0);
    }
    void limpar_barra_windows_oculta() override { barra_windows().oculta_ligada.store(false); }
    std::optional<std::int64_t> ler_estado_salvo() override { return trelvo::ler_estado_salvo(); }
    void restaurar_estado_barra_windows(std::int64_t e) override { trelvo::restaurar_estado_barra_windows(e); }
    void mostrar_barras_windows(bool m) override { trelvo::mostrar_barras_windows(m); }
    RegistroDoGancho& registro_do_gancho() override { return trelvo::registro_do_gancho(); }
};

}  // namespace

PecasDaPartida pecas_do_programa() {
    definir_acoes_de_config(std::make_shared<AcoesDosPaineis>());
    PecasDaPartida p;
    p.carregar_config = carregar_config;
    p.gerar_contexto = []() -> Resultado<casca::Contexto> { return contexto::criar_contexto(); };
    p.construir = [](casca::Construcao c) { return casca::gtk::criar_aplicacao(std::move(c)); };
    p.despachante = [](std::shared_ptr<ConfigGerenciada> config) {
        auto& prog = programa();
        prog.efeitos->menu_bandeja = [] {
            auto* a = programa().app.load();
            return a ? atualizar_menu_bandeja(*a) : Status::sucesso();
        };
        prog.despacho = criar_despacho(std::move(config), prog.efeitos, std::make_shared<ServicosBarraDoApp>());
        return prog.despacho->manipulador();
    };
    p.configurar_app = [](casca::Aplicacao& app, const Configuracao& config) -> Status {
        auto& prog = programa();
        prog.app.store(&app);
        if (prog.despacho) prog.despacho->app->ligar(&app);
        OpcoesPaineis op;
        op.em_frente = criar_janela_em_frente_x11();
        op.config = app.estado<TravaEnvenenavel<Configuracao>>();
        prog.paineis = instalar_paineis(app, estado_da_barra(), std::move(op));
        if (!prog.manutencao)
            prog.manutencao = std::make_shared<ManutencaoDoApp>([] { return programa().app.load(); });
        if (prog.despacho) {
            instalar_comandos_paineis(*prog.despacho->despachante, prog.paineis);
            instalar_comandos_da_barra(*prog.despacho->despachante);
            janelas::instalar_comandos(*prog.despacho->despachante);
            instalar_comandos(*prog.despacho->despachante,
                              prog.manutencao->servicos(app.estado<TravaEnvenenavel<Configuracao>>()));
        }
        AmbienteSetupDoApp amb(app);
        const Status s = configurar_app(amb, config);
        // Every body is installed by now; what still answers "ainda não disponível" goes in one line.
        if (prog.despacho) registrar_comandos_sem_corpo(*prog.despacho->despachante);
        return s;
    };
    p.limpar_ao_sair = [](casca::Aplicacao&, const casca::EventoExecucao& e) {
        AmbienteSaidaDoApp amb;
        limpar_ao_sair(amb, e);
        if (e.tipo != casca::TipoEventoExecucao::saida) return;
        auto& prog = programa();
        // The window list emits through the application: it stops first.
        executar_protegido("saida", [&] {
            std::lock_guard lk(prog.m_vigia);
            if (prog.vigia) prog.vigia->parar();
        });
        // Nothing may reach the application once its loop has ended.
        esquecer_app_global();
        prog.app.store(nullptr);
        if (prog.despacho) prog.despacho->app->ligar(nullptr);
        prog.barra_para_fatal.store(nullptr);
        executar_protegido("saida", [&] { prog.barra.reset(); });  // stops the bar's threads
        if (prog.manutencao) executar_protegido("saida", [&] { prog.manutencao->parar(); });
    };
    return p;
}

}  // namespace trelvo
