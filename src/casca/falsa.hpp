#pragma once
// A headless shell for tests of the subsystems that use the shell: windows
// keep scriptable geometry and record every operation, events are recorded,
// page calls are simulated, the tray is a recorder that can be clicked. The
// thread that creates the application counts as the main thread; queued
// closures run when the test calls processar_fila, the timers of `depois` due
// by its clock (the process's clock, or a fake one the test gives with
// usar_relogio) when it calls rodar_temporizadores; executar runs both.
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <string_view>

#include "casca/casca.hpp"
#include "nucleo/relogio.hpp"

namespace trelvo::casca {

class AplicacaoFalsa;

class JanelaFalsa : public Janela, public std::enable_shared_from_this<JanelaFalsa> {
public:
    JanelaFalsa(AplicacaoFalsa& app, OpcoesJanela opcoes, nucleo::IdJanela nativa);

    const std::string& rotulo() const override { return opcoes_.rotulo; }
    nucleo::Resultado<double> escala() const override;
    nucleo::Resultado<Tamanho> tamanho_interno() const override;
    nucleo::Resultado<Posicao> posicao_externa() const override;
    nucleo::Resultado<std::optional<Monitor>> monitor_atual() const override;
    nucleo::Resultado<std::optional<Monitor>> monitor_primario() const override;
    nucleo::Resultado<bool> visivel() const override;
    nucleo::Resultado<nucleo::IdJanela> janela_nativa() const override;

    nucleo::Status mostrar() override;
    nucleo::Status mostrar_sem_foco() override;
    nucleo::Status esconder() override;
    nucleo::Status focar() override;
    nucleo::Status restaurar() override;
    nucleo::Status fechar() override;
    nucleo::Status reciclar() override;
    nucleo::Status definir_tamanho(double largura, double altura) override;
    nucleo::Status definir_posicao(double x, double y) override;
    nucleo::Status definir_sempre_no_topo(bool sim) override;
    nucleo::Status definir_titulo(std::string titulo) override;
    nucleo::Status definir_tipo_doca(bool sim) override;
    nucleo::Status avaliar_script(std::string js) override;
    void ao_evento(std::function<void(EventoJanela)> ouvinte) override;

    // ---- for tests
    const OpcoesJanela& opcoes() const { return opcoes_; }
    // Every operation in order: "mostrar", "mostrar_sem_foco", "esconder",
    // "focar", "restaurar", "fechar", "tamanho 300x200", "posicao 10,20",
    // "topo 1", "doca 1", "script <js>", "reciclar".
    std::vector<std::string> operacoes() const;
    void limpar_operacoes();
    // Events that reached this window's page: (event, payload, alvo), since
    // the page last loaded.
    std::vector<EventoApp> eventos_recebidos() const;
    // How many times the page was loaded: once at creation, once per recycling.
    int cargas() const;
    void definir_escala(double s);
    void definir_monitor_atual(std::optional<Monitor> m);
    // While held, sizes and moves are recorded but the window keeps reporting
    // its former place and size, as a real shell's figures lag until its main
    // loop has applied them.
    void reter_geometria(bool sim);
    // Raises a window event to the listeners (through the main-thread queue).
    void disparar(EventoJanela e);
    // Makes every later operation and query fail as on a destroyed window.
    bool destruida() const;
    // The page's part of a close and of the exit: called with the function
    // that tells the shell the page wrote what it held. Until that is called
    // the close (or the exit) waits; without a page it goes on at once. The
    // bounded wait of the real shell is the test's to simulate by calling it.
    void definir_pagina_descarrega(std::function<void(std::function<void()> gravou)> pagina);
    // Called on the caller's thread, outside the window's lock, before every query (by its name:
    // "monitor_atual", "janela_nativa"...) and every operation (as operacoes() records it): a test
    // holds a caller there, as a busy shell would.
    void antes_de_cada_chamada(std::function<void(std::string_view chamada)> f);

private:
    friend class AplicacaoFalsa;
    nucleo::Status registrar(std::string op);
    void entrar(std::string_view chamada) const;
    void receber_evento(const EventoApp& e);
    void marcar_destruida();
    void descarregar(std::function<void()> depois);

    AplicacaoFalsa& app_;
    const OpcoesJanela opcoes_;
    const nucleo::IdJanela nativa_;
    mutable std::mutex m_;
    double escala_ = 1.0;
    double largura_, altura_, x_, y_;  // logical
    bool visivel_;
    bool destruida_ = false;
    bool geometria_retida_ = false;
    std::optional<Monitor> monitor_;
    std::vector<std::string> ops_;
    std::vector<EventoApp> recebidos_;
    std::vector<std::function<void(EventoJanela)>> ouvintes_;
    std::function<void(std::function<void()>)> pagina_descarrega_;
    std::function<void(std::string_view)> antes_de_cada_chamada_;
    bool fechando_ = false;
    bool reciclando_ = false;
    int cargas_ = 1;
};

class BandejaFalsa : public Bandeja {
public:
    explicit BandejaFalsa(AplicacaoFalsa& app, OpcoesBandeja o) : app_(app), o_(std::move(o)) {}
    const std::string& id() const override { return o_.id; }
    nucleo::Status definir_menu(Menu menu) override;
    nucleo::Status definir_dica(std::string dica) override;
    nucleo::Status definir_imagem(Imagem imagem) override;

    // ---- for tests: run the handlers through the main-thread queue.
    Menu menu() const;
    std::string dica() const;
    std::optional<Imagem> imagem() const;
    void clicar(EventoBandeja e);
    void escolher(std::string id_item);

private:
    AplicacaoFalsa& app_;
    mutable std::mutex m_;
    OpcoesBandeja o_;
};

class AplicacaoFalsa : public Aplicacao {
public:
    // Builds the declared windows, then runs the setup step; its failure is
    // the build's failure, as in the real shell.
    static nucleo::Resultado<std::shared_ptr<AplicacaoFalsa>> criar(Construcao c);

    const InfoApp& info() const override { return ctx_.info; }
    const std::optional<Imagem>& icone_padrao() const override { return ctx_.icone_padrao; }
    const nucleo::Json& atualizador() const override { return ctx_.atualizador; }

    std::shared_ptr<Janela> janela(const std::string& rotulo) const override;
    std::vector<std::string> rotulos() const override;
    nucleo::Resultado<std::shared_ptr<Janela>> criar_janela(OpcoesJanela opcoes) override;

    bool no_principal(std::function<void()> f) override;
    bool na_thread_principal() const override;
    Adiamento depois(std::chrono::milliseconds espera, std::function<void()> f) override;

    void emitir(std::string evento, nucleo::Json payload) override;
    void emitir_para(std::string rotulo, std::string evento, nucleo::Json payload) override;
    std::uint64_t ouvir(std::string evento, std::function<void(const EventoApp&)> f) override;
    void deixar_de_ouvir(std::uint64_t id) override;

    nucleo::Resultado<std::shared_ptr<Bandeja>> criar_bandeja(OpcoesBandeja opcoes) override;
    std::shared_ptr<Bandeja> bandeja(const std::string& id) const override;

    void sair(int codigo) override;
    int executar(std::function<void(Aplicacao&, const EventoExecucao&)> ao_evento) override;

    // ---- for tests
    // Runs the queued closures (those queued meanwhile too); returns how many.
    std::size_t processar_fila();
    // Runs the timers due by the clock, soonest first (those falling due
    // meanwhile too); returns how many ran.
    std::size_t rodar_temporizadores();
    // The clock the timers are due by; before any timer is set.
    void usar_relogio(nucleo::Relogio& relogio);
    // The timers waiting (neither run, cancelled nor dropped): how long each
    // still has to wait, soonest first.
    std::vector<std::chrono::milliseconds> temporizadores() const;
    std::shared_ptr<JanelaFalsa> janela_falsa(const std::string& rotulo) const;
    std::shared_ptr<BandejaFalsa> bandeja_falsa(const std::string& id) const;
    // Every event emitted, in order (back end and page-to-page).
    std::vector<EventoApp> eventos() const;
    // A page in window `rotulo` calling invocar: the handler runs on the main
    // thread (queued when called elsewhere); the future gets the reply.
    std::future<RespostaIpc::Valor> invocar(const std::string& rotulo, std::string comando,
                                            nucleo::Json args = nucleo::Json::object());
    // A page in window `rotulo` calling emitir (alvo none = every window).
    nucleo::Status emitir_da_pagina(const std::string& rotulo, std::string evento, nucleo::Json payload,
                                    std::optional<std::string> alvo);
    std::optional<int> codigo_de_saida() const;
    // How many windows (each with its web view) were made since the start.
    int janelas_criadas() const;
    // Failure injection: the next criar_janela answers this error.
    void falhar_proxima_criacao(std::string erro);
    void falhar_proxima_bandeja(std::string erro);

protected:
    EstadoGerenciado& estados() const override { return *estados_; }

private:
    explicit AplicacaoFalsa(Construcao c);
    void entregar(const EventoApp& e);
    void remover_janela(const std::string& rotulo);
    friend class JanelaFalsa;

    Contexto ctx_;
    ManipuladorIpc ao_comando_;
    std::shared_ptr<EstadoGerenciado> estados_;
    const std::thread::id principal_;

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> fila_;
    struct Temporizador {
        std::chrono::steady_clock::time_point quando;
        std::uint64_t ordem;
        std::function<void()> f;
        std::shared_ptr<std::atomic<bool>> cancelado;
    };
    // The next timer due by now, taken out of the list.
    std::optional<Temporizador> tirar_temporizador_vencido();
    std::optional<std::chrono::steady_clock::time_point> proximo_temporizador() const;  // m_ held
    nucleo::Relogio* relogio_ = &nucleo::relogio_padrao();
    std::vector<Temporizador> temporizadores_;
    std::uint64_t ordem_dos_temporizadores_ = 0;
    bool encerrada_ = false;
    std::optional<int> saida_;
    std::map<std::string, std::shared_ptr<JanelaFalsa>> janelas_;
    std::map<std::string, std::shared_ptr<BandejaFalsa>> bandejas_;
    std::vector<EventoApp> eventos_;
    std::vector<std::tuple<std::uint64_t, std::string, std::function<void(const EventoApp&)>>> ouvintes_;
    std::uint64_t proximo_ouvinte_ = 1;
    nucleo::IdJanela proxima_nativa_ = 0x1000;
    int criadas_ = 0;
    std::optional<std::string> falha_criacao_;
    std::optional<std::string> falha_bandeja_;
};

}  // namespace trelvo::casca
