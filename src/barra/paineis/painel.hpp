#pragma once
// Panel windows: small undecorated windows placed beside a tile of the bar.
// One panel is current at a time; its card state is announced to every window
// ("cartao-aberto") and each panel window is told its subject ("painel-abrir").
// This service owns that bookkeeping, the opening (through a hidden spare
// window when one is ready), the sizing, every close and the focus-loss watch.
//
// Lock order: trava_de_abertura, then PainelAtual, then at most one of
// aberturas_pendentes and ultimo_fechamento; painel_reserva, reserva_seguinte,
// reciclagem and processos are each taken alone. The thumbnails (descartar_miniaturas) may be released while
// PainelAtual is held, so their own lock comes after PainelAtual and must
// never be held while calling into this service.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "barra/estado.hpp"
#include "casca/casca.hpp"
#include "nucleo/config.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/trava.hpp"
#include "plataforma/janela_em_frente.hpp"

namespace trelvo::barra {

// ---------------------------------------------------------------- records

enum class FasePainel { abrindo = 0, fechamento_pendente = 1, estavel = 2 };

struct CartaoAberto {
    std::uint64_t geracao = 0;
    bool aberto = false;
    bool esc = false;
    std::optional<std::string> widget;
    bool operator==(const CartaoAberto&) const = default;
};
// {"geracao", "aberto", "esc", "widget"} in that order; widget null when absent.
constexpr auto campos_de(std::type_identity<CartaoAberto>) {
    return nucleo::registro<CartaoAberto>(
        "CartaoAberto", nucleo::campo("geracao", &CartaoAberto::geracao, "A state of an older generation never wins."),
        nucleo::campo("aberto", &CartaoAberto::aberto), nucleo::campo("esc", &CartaoAberto::esc, "Closed by Esc."),
        nucleo::campo("widget", &CartaoAberto::widget, "The panel's subject; null when none."));
}
void to_json(nucleo::Json& j, const CartaoAberto& c);

struct AberturaPainel {
    std::string widget;
    std::optional<nucleo::Json> menu_app;  // passed through untouched
    std::int32_t centro = 0;               // physical px from the bar window's left edge; not serialized
};
// {"widget", "menuApp"}; menuApp left out when absent.
constexpr auto campos_de(std::type_identity<AberturaPainel>) {
    return nucleo::registro<AberturaPainel>(
        "AberturaPainel", nucleo::campo("widget", &AberturaPainel::widget, "The subject the panel shows."),
        nucleo::campo(
            "menuApp", [](const AberturaPainel& a) { return nucleo::SeHouver<nucleo::Json>{a.menu_app}; },
            "An app's menu as the bar sent it, passed through untouched."));
}
void to_json(nucleo::Json& j, const AberturaPainel& a);

struct RetanguloDip {
    double x = 0, y = 0, largura = 0, altura = 0;
    bool operator==(const RetanguloDip&) const = default;
};

struct PainelAtual {
    std::optional<std::string> rotulo;
    // Where the bar last placed the panel and at what size: what a fit starts from, since the
    // window's own figures may still be a spare's or a previous panel's until the shell applied
    // the last move.
    std::optional<RetanguloDip> lugar;
    CartaoAberto cartao;
    bool teve_foco = false;
    bool fechamento_pedido = false;
    // When its close began: a window may take a while yet to finish closing (its page writes what
    // it holds first), and a reopening is told from the closing click by the close's start.
    std::optional<std::chrono::steady_clock::time_point> fechamento_desde;
    FasePainel fase = FasePainel::estavel;
};

// ---------------------------------------------------------------- geometry (DIPs)

inline constexpr double kLarguraMinimaPainel = 200, kLarguraMaximaPainel = 960;
inline constexpr double kAlturaMinimaPainel = 80, kAlturaMaximaPainel = 600;
inline constexpr double kFolgaPainel = 8;  // gap to the bar and to its ends

// The scale of the bar window: max(96, dpi) / 96, 1.0 without a bar window.
double escala_da_barra(const EstadoDaJanelaDaBarra& barra);

// Left edge of a panel of width w centred on its tile, kept 8 DIPs inside
// both ends of the bar and pinned to the left end on a bar narrower than it.
double posicao_x_do_painel(const plataforma::Caixa& barra, std::int32_t centro, double w, double s);

// Where a panel of the wished size goes: clamped size, beside the tile,
// 8 DIPs above a bottom bar or below a top bar.
RetanguloDip posicao_do_painel(const plataforma::Caixa& barra, bool na_base, double s, std::int32_t centro,
                               double largura, double altura);

// The monitor's top and height in DIPs.
std::pair<double, double> medida_do_monitor_em_dip(const casca::Monitor& m, double s);

// The height a panel gets for its measured content: rounded up, at least 80,
// at most the room to the far edge of the monitor minus 16 (that room held
// between 80 and 600; 600 when the monitor is unknown).
double altura_ajustada(double altura, const plataforma::Caixa& barra, bool na_base, double s,
                       const std::optional<casca::Monitor>& monitor);
// The settings window's size on the bar's monitor: 760 x 600 where they fit, else the monitor's
// room beside the bar less a 16 DIP margin on each side and, in height, the title bar the window
// manager adds (sway centres the window's content in the free area, its title above it), never
// below 320 x 240: a small or scaled screen shows the whole window, title bar included, not one
// taller than the screen under the bar.
inline constexpr double kMargemDaConfig = 16, kTituloDaConfig = 32;
RetanguloDip tamanho_da_config(const casca::Monitor& m, const plataforma::Caixa& barra);
// A menu's width: rounded up and held between 200 and 360.
double largura_ajustada(double largura);

// Non-empty, only ASCII letters, digits, "-" and "_".
bool widget_valido(std::string_view w);

// A panel page's background in each palette (the window colour of the page's
// style sheet), and which one the configured theme takes: what a panel window
// shows before any panel page has loaded.
inline constexpr casca::Cor kFundoPainelClaro{0xfb, 0xfb, 0xfb};
inline constexpr casca::Cor kFundoPainelEscuro{0x27, 0x27, 0x27};
casca::FundoInicial fundo_inicial_dos_paineis(nucleo::Tema tema);

// ---------------------------------------------------------------- service

struct PedidoPainel {
    std::string widget;
    std::int32_t centro = 0;
    double largura = 0;
    double altura = 0;
    bool olhada = false;
    std::optional<nucleo::Json> menu_app;
};

struct OpcoesPaineis {
    nucleo::Relogio* relogio = nullptr;                     // the process's clock when none
    std::shared_ptr<plataforma::JanelaEmFrente> em_frente;  // none: never a window in front
    // Releases the live thumbnails shown in the current panel; called with
    // PainelAtual held (see the lock order above).
    std::function<void()> descartar_miniaturas;
    // Starts a background task (thread body); a task of the application
    // (aplicacao/tarefas.hpp) when empty. Tests keep the tasks and run them
    // by hand.
    std::function<void(std::string nome, std::function<void()> corpo)> iniciar_tarefa;
    // The configuration, for the settings window's language.
    std::shared_ptr<nucleo::TravaEnvenenavel<nucleo::Configuracao>> config;
    // Whether the back end's texts are Portuguese for a configured language;
    // the system's answer when empty.
    std::function<bool(nucleo::IdiomaConfig)> usar_portugues;
    // The panels' windows in the bar's web process, never renewed: to measure one web process
    // against two (scripts/bancada --um-processo); the program keeps them apart.
    bool no_processo_da_barra = false;
};

class ServicoPaineis : public std::enable_shared_from_this<ServicoPaineis> {
public:
    ServicoPaineis(casca::Aplicacao& app, EstadoDaJanelaDaBarra& barra, OpcoesPaineis op);

    // ---- commands (reply null unless said)
    nucleo::Status abrir_painel(const PedidoPainel& p);
    CartaoAberto cartao_aberto();
    std::optional<AberturaPainel> abertura_pendente(const std::string& rotulo);
    void fechar_painel(const std::string& rotulo_chamador, bool esc);
    void fechar_olhada() { fechar_painel_atual(true); }
    void mouse_no_painel(bool dentro) { ponteiro_no_painel_.exchange(dentro); }
    nucleo::Status focar_barra();
    // The height now applied, in DIPs.
    nucleo::Resultado<double> ajustar_painel(const std::string& rotulo_chamador, double altura,
                                             std::optional<double> largura);
    // The page is ready: the current panel's window takes the size its page measured, when it came
    // with the report (as ajustar_painel would), and shows in the same step. A refused size is the
    // answer, the window shown all the same.
    nucleo::Status painel_pronto(const std::string& rotulo_chamador, std::optional<double> altura = std::nullopt,
                                 std::optional<double> largura = std::nullopt);
    nucleo::Status abrir_janela_config(bool cidade);
    // Retitles the open settings window in the saved language.
    void aplicar_idioma();

    // ---- operations
    void fechar_painel_atual(bool condicional);
    // The subject shown by the open current panel (not opening, no close
    // asked); none otherwise or under a poisoned lock.
    std::optional<std::string> assunto_do_painel_aberto();
    bool widget_em_uso(std::string_view widget) { return assunto_mostra(widget); }
    std::shared_ptr<casca::Janela> achar_janela_painel(const std::string& rotulo);
    std::shared_ptr<casca::Janela> janela_do_painel_atual();
    bool painel_atual_com_foco(const std::string& rotulo);
    // Marks the current panel as focused when it is the window in front.
    void marcar_foco_do_painel(const std::shared_ptr<casca::Janela>& janela);
    void mostrar_painel_pronto(const std::shared_ptr<casca::Janela>& janela);
    void fechar_painel_por(const std::shared_ptr<casca::Janela>& janela, std::string_view motivo);
    // A panel's close: its window becomes the next spare when it can (in the panels' current web
    // process, no spare at hand, none already on its way back) instead of going, so that a view is
    // made only with a new process; it is closed otherwise.
    void encerrar_painel(const std::shared_ptr<casca::Janela>& janela, std::string_view motivo);
    // In the panels' current web process unless `processo` names another group.
    nucleo::Resultado<std::shared_ptr<casca::Janela>> criar_janela_painel(const std::string& rotulo, double largura,
                                                                          double altura, double x, double y,
                                                                          std::optional<std::uint32_t> processo = {});
    // A panel page with nothing to show asked for its subject: its page has loaded (a new process's
    // spare, or a closed panel's window whose page loaded again).
    void pagina_sem_assunto(const std::string& rotulo);
    // Builds the spare window when none is at hand nor on its way back (any thread).
    void preparar_painel_reserva();
    // The same on the main loop's timer, after `atraso`.
    void preparar_painel_reserva_depois(std::chrono::milliseconds atraso);
    // After enough openings (after one when `ocioso`: the panels have been idle a while), with no
    // panel open and a spare at hand, starts the spare that takes the panels to a new web process;
    // it replaces the spare once its page has loaded.
    void renovar_processo_dos_paineis(bool ocioso = false);
    // The same on the main loop's timer, a moment after a close or a spare made ready.
    void renovar_processo_depois();
    void trocar_de_processo(const std::string& nova_reserva, std::uint32_t processo);
    // The opening's timer: shows the panel of that opening if its page has not yet (main thread).
    void refocar_painel(const std::string& rotulo, std::uint64_t geracao);
    // The pointer left the bar's surface or the peek's: a moment later, a peek still shown
    // closes when the pointer is over neither (the page may never see the pointer go: a
    // compositor reports the bar's leave and enter as the peek maps, and none after).
    void ponteiro_saiu();
    void fechar_olhada_sem_ponteiro(std::uint64_t geracao);
    void vigiar_perda_de_foco(const std::string& rotulo);
    // Main thread: opens the settings window, then insists on the main loop's timer that it
    // comes to the front; `fim` runs once the last try is over (or dropped with the exit).
    void abrir_config_com_foco(std::function<void()> fim);
    // Main-thread step of the focus-loss confirmation.
    void fechar_por_perda_de_foco(const std::shared_ptr<casca::Janela>& janela, nucleo::IdJanela na_frente);
    // The listener every panel window carries.
    void ao_evento_de_janela(const std::string& rotulo, casca::EventoJanela e);

    // ---- for tests and the neighbours
    // The spare the next opening takes; all of them, that one last.
    std::optional<std::string> painel_reserva();
    std::vector<std::string> paineis_reserva();
    // The spare being made ready in the panels' next web process.
    std::optional<std::string> reserva_seguinte();
    // The closed panels' windows on their way to being spares, the latest last; the latest alone.
    std::vector<std::string> reservas_recicladas();
    std::optional<std::string> reserva_reciclada();
    // Openings in the panels' current web process (none: a fresh process).
    std::uint32_t aberturas_no_processo() const { return aberturas_no_processo_.load(); }
    std::optional<std::pair<std::string, std::chrono::steady_clock::time_point>> ultimo_fechamento();
    bool painel_e_olhada() const { return painel_e_olhada_.load(); }
    bool ponteiro_no_painel() const { return ponteiro_no_painel_.load(); }
    FasePainel fase();
    std::optional<std::string> rotulo_atual();
    nucleo::IdJanela em_frente();

private:
    // The same widget's panel asked again within kSupressaoReabertura of its close opens nothing.
    bool reabertura_suprimida(const std::string& widget);
    // The last spare made ready (a closed panel's window is the next opening's); the gone ones are
    // dropped. Null when none is at hand.
    std::shared_ptr<casca::Janela> tomar_reserva();
    // The panel's state for an opening in `rotulo`, announced to the pages and logged.
    nucleo::Status tornar_painel_atual(const PedidoPainel& p, const std::string& rotulo, const RetanguloDip& lugar,
                                       bool reserva);
    void marcar_foco(const std::shared_ptr<casca::Janela>& janela, bool focada_pelo_sistema);
    // The bar window's pointer leaves reach ponteiro_saiu (once per bar window).
    void ouvir_ponteiro_da_barra();
    void emitir_cartao_aberto(const PainelAtual& p, std::string_view origem, const std::string& rotulo);
    void iniciar(std::string nome, std::function<void()> corpo);
    // Sleeps on the service's clock; false when the exit steps cut it short.
    bool esperar(std::chrono::milliseconds tempo);
    // The shell's timer, whose run is skipped once the exit steps have begun.
    casca::Adiamento depois(std::chrono::milliseconds espera, std::function<void()> f);
    // One try of abrir_config_com_foco; the next is on the timer while the window is not in front.
    void insistir_no_foco_da_config(int tentativa, std::chrono::steady_clock::time_point inicio,
                                    std::shared_ptr<void> fim);
    bool reserva_a_mao();
    // Windows of the panels' current web process that serve (or will serve) later openings: the
    // spares at hand, the closed panels' windows loading their page again and, when asked, the
    // open panel's window, which its close brings back. `exceto` is left out of the count.
    std::size_t janelas_para_reserva(bool com_o_atual, const std::string& exceto = {});
    bool reciclando(const std::string& rotulo);
    bool reciclar_painel(const std::shared_ptr<casca::Janela>& janela, std::string_view motivo);
    // A window ready to serve as the spare takes the place, unless a spare is at hand.
    void tornar_reserva(const std::string& rotulo);
    // An opening or a close: the idle wait starts again, and once no panel has been opened or
    // closed for kOciosoParaRenovar a panels' process that has shown a panel is renewed.
    void marcar_uso();
    nucleo::Relogio& relogio() { return *relogio_; }
    bool assunto_mostra(std::string_view widget);
    std::string titulo_da_config();

    casca::Aplicacao& app_;
    EstadoDaJanelaDaBarra& barra_;
    OpcoesPaineis op_;
    nucleo::Relogio* relogio_;

    nucleo::TravaEnvenenavel<bool> trava_de_abertura_;
    nucleo::TravaEnvenenavel<PainelAtual> painel_;
    nucleo::TravaEnvenenavel<std::vector<std::pair<std::string, AberturaPainel>>> aberturas_pendentes_;
    nucleo::TravaEnvenenavel<std::optional<std::pair<std::string, std::chrono::steady_clock::time_point>>>
        ultimo_fechamento_;
    nucleo::TravaEnvenenavel<std::vector<std::string>> painel_reserva_;
    struct ReservaSeguinte {
        std::string rotulo;
        std::uint32_t processo = 0;
        std::chrono::steady_clock::time_point desde;
    };
    nucleo::TravaEnvenenavel<std::optional<ReservaSeguinte>> reserva_seguinte_;
    struct Reciclagem {
        std::string rotulo;
        std::chrono::steady_clock::time_point desde;
    };
    nucleo::TravaEnvenenavel<std::vector<Reciclagem>> reciclagem_;
    // The web process group of each live panel window.
    nucleo::TravaEnvenenavel<std::map<std::string, std::uint32_t>> processos_;

    std::atomic<std::uint32_t> contador_de_paineis_{0};
    std::atomic<bool> painel_e_olhada_{false};
    std::mutex m_vigia_de_foco_;
    std::string vigia_de_foco_;  // the panel whose focus loss is being followed
    std::atomic<bool> ponteiro_no_painel_{false};
    std::atomic<bool> reserva_em_preparo_{false};
    std::atomic<std::uint32_t> processo_dos_paineis_{0};  // the group of the panels' web process
    std::atomic<std::uint32_t> aberturas_no_processo_{0};
    std::atomic<std::uint32_t> ultimo_processo_{0};  // the last group started
    std::mutex m_ocioso_;
    casca::Adiamento ocioso_;  // the idle wait's timer, under m_ocioso_
    nucleo::TravaEnvenenavel<std::weak_ptr<casca::Janela>> barra_ouvida_;
};

// How long the pointer may be off the bar and the peek (crossing the gap between them, or a
// compositor's leave and enter as a surface maps) before the peek closes.
inline constexpr std::chrono::milliseconds kOlhadaSemPonteiro{300};

// The panels' web process keeps part of every page it has held (some 0.3 MiB an opening, never
// given back): after this many openings, once the panels are idle, a spare is made ready in a new
// process and takes the old spare's place, and the old process goes with its last panel. Until
// then a closed panel's window serves again as the spare: the program keeps part of every web view
// it makes, so views are made per process, not per opening.
inline constexpr std::uint32_t kAberturasPorProcessoDePaineis = 12;

// A panels' process holds some 60 MiB more once it has shown a panel than when it only loaded the
// spare's page: once no panel has been opened or closed for this long, the panels move to a fresh
// process the same way, so the program at rest holds no more than a fresh process.
inline constexpr std::chrono::seconds kOciosoParaRenovar{60};

// Spares kept ready: a menu's item opens its panel while the menu's window is still loading its page
// again, so that opening takes a second spare; the builder keeps two (counting the windows on their
// way back and the open panel's), and every close or replacement brings its window back, so that
// views are made per web process, not per opening.
inline constexpr std::size_t kReservasDePaineis = 2;

// The city request run in the settings page.
inline constexpr std::string_view kScriptCidade =
    "window.__TRELVO_CONFIG_CIDADE__ = true; window.dispatchEvent(new Event('config-cidade'));";

}  // namespace trelvo::barra
