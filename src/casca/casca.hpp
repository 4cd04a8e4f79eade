#pragma once
// The desktop shell as the rest of the program sees it: an application with
// windows by label, each hosting one web view of our embedded page, IPC
// commands and events between page and back end, managed state, a tray icon
// and a main-thread queue. No toolkit header appears here: the GTK/WebKit
// implementation (casca/gtk.hpp) and the headless fake (casca/falsa.hpp)
// both stand behind these classes.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nucleo/janela.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::casca {

// ---------------------------------------------------------------- IPC

// Exactly-once reply to one page call; callable from any thread. The first
// reply wins and later ones are ignored. Destroyed without a reply, it
// answers erro("sem resposta"), so a page promise never hangs. An error
// carries its kind beside the text, for the page to tell failures apart.
class RespostaIpc {
public:
    struct Valor {
        enum class Tipo { json, erro, bytes } tipo;
        nucleo::Json json;
        std::string erro;
        std::vector<std::uint8_t> bytes;
        nucleo::TipoDeErro tipo_do_erro = nucleo::TipoDeErro::falha;
    };
    using Entrega = std::function<void(Valor)>;

    explicit RespostaIpc(Entrega entrega) : entrega_(std::move(entrega)) {}
    RespostaIpc(const RespostaIpc&) = delete;
    RespostaIpc& operator=(const RespostaIpc&) = delete;
    ~RespostaIpc() {
        if (!respondida_.exchange(true)) entregar(Valor{Valor::Tipo::erro, nullptr, "sem resposta", {}});
    }

    void ok(nucleo::Json valor) {
        if (!respondida_.exchange(true)) entregar(Valor{Valor::Tipo::json, std::move(valor), {}, {}});
    }
    void erro(std::string texto, nucleo::TipoDeErro tipo = nucleo::TipoDeErro::falha) {
        if (!respondida_.exchange(true)) entregar(Valor{Valor::Tipo::erro, nullptr, std::move(texto), {}, tipo});
    }
    // A failure passed on whole: the page still tells it apart by its kind.
    void erro(const nucleo::Erro& falha) { erro(falha.texto, falha.tipo); }
    // A value or the failure that stood in its place.
    void responder(nucleo::Resultado<nucleo::Json> r) {
        if (r) ok(std::move(*r));
        else erro(r.falha());
    }
    void bytes(std::vector<std::uint8_t> dados) {
        if (!respondida_.exchange(true)) entregar(Valor{Valor::Tipo::bytes, nullptr, {}, std::move(dados)});
    }
    bool respondida() const { return respondida_.load(); }

private:
    void entregar(Valor v) noexcept {
        try {
            if (entrega_) entrega_(std::move(v));
        } catch (...) {
            // The page side is gone or the shell has ended; nothing to tell.
        }
    }
    Entrega entrega_;
    std::atomic<bool> respondida_{false};
};

struct ChamadaIpc {
    std::string comando;                 // command name as sent
    nucleo::Json args;                   // JSON object of camelCase arguments ({} when none)
    std::string rotulo;                  // calling window's label (from the web view, not the page)
    nucleo::IdJanela janela_nativa = 0;  // calling window's native id
    std::shared_ptr<RespostaIpc> resposta;
};

// Runs on the main thread; slow commands hand their work to another thread
// and reply from there.
using ManipuladorIpc = std::function<void(ChamadaIpc)>;

// ---------------------------------------------------------------- geometry

struct Tamanho {  // physical pixels
    int largura = 0;
    int altura = 0;
    bool operator==(const Tamanho&) const = default;
};

struct Posicao {  // physical pixels
    int x = 0;
    int y = 0;
    bool operator==(const Posicao&) const = default;
};

struct Monitor {  // physical pixels
    int x = 0;
    int y = 0;
    int largura = 0;
    int altura = 0;
    double escala = 1.0;
    bool operator==(const Monitor&) const = default;
};
// The page's monitorAtual and monitorPrimario queries answer this record.
constexpr auto campos_de(std::type_identity<Monitor>) {
    return nucleo::registro<Monitor>("Monitor", nucleo::campo("x", &Monitor::x), nucleo::campo("y", &Monitor::y),
                                     nucleo::campo("largura", &Monitor::largura),
                                     nucleo::campo("altura", &Monitor::altura),
                                     nucleo::campo("escala", &Monitor::escala));
}
void to_json(nucleo::Json& j, const Monitor& m);

// RGBA pixels, row by row, 4 bytes each.
struct Imagem {
    int largura = 0;
    int altura = 0;
    std::vector<std::uint8_t> rgba;
};

// ---------------------------------------------------------------- windows

// How a window's web view composites its page. `sempre`: in the GPU
// process's accelerated layers (WebGL draws straight to a layer); `nunca`:
// painted in software into the window, WebGL included, read back per frame;
// `padrao`: whatever the engine does by default.
enum class Aceleracao { padrao, sempre, nunca };

// What a window is on a Wayland desktop that docks layer surfaces, where a
// client can't place an ordinary window itself: the bar (docked along the
// top or bottom edge of its monitor, reserving with definir_reserva) or a
// panel (over the windows at the position given, taking the keyboard when
// shown; while it has it, a click beside it is reported as clique_fora).
// Elsewhere these are ordinary windows.
enum class Camada { nenhuma, barra, painel };

// Options of a window; sizes and positions in logical pixels: the page's CSS pixels, which the web
// view may zoom by the desktop's text scale on top of the window system's scale.
struct OpcoesJanela {
    std::string rotulo;
    std::string pagina = "index.html";
    std::string titulo;
    double largura = 800;
    double altura = 600;
    std::optional<double> x;  // both or neither
    std::optional<double> y;
    std::optional<double> largura_minima;  // both or neither
    std::optional<double> altura_minima;
    bool centralizada = false;
    bool redimensionavel = true;
    bool decorada = true;
    bool transparente = false;  // RGBA visual, page paints its own background
    bool sempre_no_topo = false;
    bool fora_da_barra_de_tarefas = false;  // off the taskbar and the pager
    bool tipo_doca = false;                 // dock type hint, set before mapping
    bool visivel = true;                    // shown when created
    bool focada = true;                     // takes the focus when shown at creation
    bool soltar_arquivos = true;            // native file drop -> event "arquivos-soltos"
    // While hidden the window stays mapped far off-screen, outside the window
    // manager's control, so that its page keeps running timers and animation
    // frames and sees size changes (an unmapped page does not). Position
    // changes made while hidden apply when it is shown.
    bool oculta_mapeada = false;
    // The window and its web view are painted in the page's own background
    // colour wherever the page has not painted yet (before its first frame, a
    // frame lost to a re-map), instead of the engine's white. The colour is
    // read from the page when it loads and each time the window is moved,
    // and a new window of this kind starts with the last colour read.
    bool fundo_da_pagina = false;
    Aceleracao aceleracao = Aceleracao::padrao;
    Camada camada = Camada::nenhuma;
    // Windows of one group share a web process; the first window of a group
    // (or the first after its last one closed) starts a new one, and a
    // process goes away with the last window of its group. The empty group
    // is the program's own.
    std::string processo;
    std::vector<std::string> scripts_iniciais;  // run before the page's own code
};

// clique_fora: a click beside a layer panel that holds the keyboard (see
// Camada), where the compositor may keep the keyboard on the panel and so
// report no focus loss. reciclada: the window, closed with reciclar, stays
// for another use and its page starts loading again. ponteiro_saiu: the
// pointer left the window's surface (the position read by ponteiro_sobre is
// gone); a compositor may also send it, with an enter right after, as another
// surface maps under the pointer.
enum class EventoJanela {
    foco_ganho,
    foco_perdido,
    fechamento_pedido,
    destruida,
    clique_fora,
    reciclada,
    ponteiro_saiu
};

class Janela {
public:
    virtual ~Janela() = default;
    virtual const std::string& rotulo() const = 0;

    // Queries: callable from any thread, never block on the main thread.
    // A destroyed window answers an error. The scale is device pixels per logical pixel.
    virtual nucleo::Resultado<double> escala() const = 0;
    virtual nucleo::Resultado<Tamanho> tamanho_interno() const = 0;
    virtual nucleo::Resultado<Posicao> posicao_externa() const = 0;
    virtual nucleo::Resultado<std::optional<Monitor>> monitor_atual() const = 0;
    virtual nucleo::Resultado<std::optional<Monitor>> monitor_primario() const = 0;
    virtual nucleo::Resultado<bool> visivel() const = 0;
    virtual nucleo::Resultado<nucleo::IdJanela> janela_nativa() const = 0;

    // Operations: callable from any thread. Each is queued to the main thread
    // (first in, first out) and the call returns at once; the error is that
    // of the post (window destroyed, shell ended).
    virtual nucleo::Status mostrar() = 0;           // shows and takes the focus
    virtual nucleo::Status mostrar_sem_foco() = 0;  // shows without taking the focus
    virtual nucleo::Status esconder() = 0;
    virtual nucleo::Status focar() = 0;      // really brings the window forward
    virtual nucleo::Status restaurar() = 0;  // out of minimised
    // Close request: the page is first asked to write what it still holds
    // (kEsperaDescargaMs at most; a panel is parked off-screen meanwhile),
    // then listeners see fechamento_pedido and the window is destroyed. A
    // second request while one runs changes nothing.
    virtual nucleo::Status fechar() = 0;
    // A close that keeps the window and its web view for another use: as
    // with fechar the window leaves the screen at once and the page first
    // writes what it still holds; then, instead of the destruction,
    // listeners see reciclada and the hidden window loads its page again
    // from the start, under the same label: a new document, nothing of the
    // last one's state. A close asked meanwhile wins; a second request
    // while one runs changes nothing.
    virtual nucleo::Status reciclar() = 0;
    virtual nucleo::Status definir_tamanho(double largura, double altura) = 0;  // logical
    virtual nucleo::Status definir_posicao(double x, double y) = 0;             // logical
    virtual nucleo::Status definir_sempre_no_topo(bool sim) = 0;
    virtual nucleo::Status definir_titulo(std::string titulo) = 0;
    // The dock type hint; the window manager reads it when the window is
    // mapped, so it is refused while the window is shown.
    virtual nucleo::Status definir_tipo_doca(bool sim) = 0;
    virtual nucleo::Status avaliar_script(std::string js) = 0;
    // A layer window (see Camada) docked at an edge: how much of that edge,
    // in logical pixels from it, other windows keep clear of (0: none).
    // Refused by windows that are not docked layer surfaces.
    virtual nucleo::Status definir_reserva(double) { return nucleo::erro("janela fora de uma camada"); }
    // Whether the window is a layer surface (see Camada).
    virtual bool em_camada() const { return false; }

    // Per-window listener, called on the main thread.
    virtual void ao_evento(std::function<void(EventoJanela)> ouvinte) = 0;
};

// ---------------------------------------------------------------- tray

struct ItemMenu {
    std::string id;
    std::string texto;
    bool separador = false;
    bool habilitado = true;

    static ItemMenu separacao() { return ItemMenu{"", "", true, true}; }
};
using Menu = std::vector<ItemMenu>;

struct EventoBandeja {
    enum class Botao { esquerdo, meio, direito } botao = Botao::esquerdo;
    enum class Tipo { pressionado, solto, duplo } tipo = Tipo::solto;
};

struct OpcoesBandeja {
    std::string id;
    std::string dica;
    std::optional<Imagem> imagem;
    Menu menu;                                            // opened on a right click by the shell itself
    std::function<void(const EventoBandeja&)> ao_clicar;  // main thread
    std::function<void(const std::string&)> ao_escolher;  // main thread, item id
};

class Bandeja {
public:
    virtual ~Bandeja() = default;
    virtual const std::string& id() const = 0;
    virtual nucleo::Status definir_menu(Menu menu) = 0;
    virtual nucleo::Status definir_dica(std::string dica) = 0;
    virtual nucleo::Status definir_imagem(Imagem imagem) = 0;
};

// ---------------------------------------------------------------- assets

struct Recurso {
    std::vector<std::uint8_t> bytes;  // as served (decompressed)
    std::string mime;
};

// The page's files, looked up by the path part of a request ("/index.html").
class FonteDeRecursos {
public:
    virtual ~FonteDeRecursos() = default;
    virtual std::optional<Recurso> buscar(std::string_view caminho) const = 0;
};

// ---------------------------------------------------------------- application

struct InfoApp {
    std::string nome;
    std::string versao;
    std::string identificador;
};

// What the application is built from: identity, declared windows, assets.
struct Contexto {
    InfoApp info;
    std::vector<OpcoesJanela> janelas;
    std::shared_ptr<const FonteDeRecursos> recursos;
    std::optional<Imagem> icone_padrao;
    nucleo::Json atualizador = nucleo::Json::object();
};

enum class TipoEventoExecucao { pronto, saida_pedida, saida };
struct EventoExecucao {
    TipoEventoExecucao tipo;
    int codigo = 0;  // for the two exit events
};

// A named event as in-process listeners see it. alvo: the label it was sent
// to, or none when it went to every window. origem: the sending window's
// label for page-to-page emits, empty for back-end emits.
struct EventoApp {
    std::string nome;
    nucleo::Json payload;
    std::optional<std::string> alvo;
    std::string origem;
};

// Typed managed state: one value per type, added unless present.
class EstadoGerenciado {
public:
    template <typename T>
    bool gerenciar(std::shared_ptr<T> valor) {
        std::lock_guard lk(m_);
        return mapa_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(valor))).second;
    }
    template <typename T>
    std::shared_ptr<T> estado() const {
        std::lock_guard lk(m_);
        auto it = mapa_.find(std::type_index(typeid(T)));
        if (it == mapa_.end()) return nullptr;
        return std::static_pointer_cast<T>(it->second);
    }

private:
    mutable std::mutex m_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> mapa_;
};

// One run asked of Aplicacao::depois. cancelar (any thread) keeps it from
// starting; a run under way or done is not undone. Dropping the handle
// cancels nothing. Empty when the shell refused the run (after shutdown).
class Adiamento {
public:
    Adiamento() = default;
    explicit Adiamento(std::shared_ptr<std::atomic<bool>> cancelado) : cancelado_(std::move(cancelado)) {}
    void cancelar() const {
        if (cancelado_) cancelado_->store(true);
    }
    explicit operator bool() const { return cancelado_ != nullptr; }

private:
    std::shared_ptr<std::atomic<bool>> cancelado_;
};

class Aplicacao {
public:
    virtual ~Aplicacao() = default;

    virtual const InfoApp& info() const = 0;
    virtual const std::optional<Imagem>& icone_padrao() const = 0;
    virtual const nucleo::Json& atualizador() const = 0;

    // Managed state (any thread).
    template <typename T>
    bool gerenciar(std::shared_ptr<T> valor) {
        return estados().gerenciar<T>(std::move(valor));
    }
    template <typename T>
    std::shared_ptr<T> estado() const {
        return estados().estado<T>();
    }

    // Windows by label (any thread). criar_janela runs directly on the main
    // thread, elsewhere it posts and waits; a taken label is an error.
    virtual std::shared_ptr<Janela> janela(const std::string& rotulo) const = 0;
    virtual std::vector<std::string> rotulos() const = 0;
    virtual nucleo::Resultado<std::shared_ptr<Janela>> criar_janela(OpcoesJanela opcoes) = 0;

    // Main-thread queue: first in, first out; never blocks the poster; false
    // (and the closure dropped) after shutdown.
    virtual bool no_principal(std::function<void()> f) = 0;
    virtual bool na_thread_principal() const = 0;
    // A timer on the main loop (any thread asks): f runs once on the main
    // thread after `espera`, unless cancelled first. A delay that only waits
    // takes this instead of a thread. Refused (an empty handle, f dropped)
    // after shutdown; runs not yet due then are dropped too.
    virtual Adiamento depois(std::chrono::milliseconds espera, std::function<void()> f) = 0;

    // Events (any thread, never block the caller): to every window, to one
    // label; in-process listeners get both.
    virtual void emitir(std::string evento, nucleo::Json payload) = 0;
    virtual void emitir_para(std::string rotulo, std::string evento, nucleo::Json payload) = 0;
    // Listener called on the main thread for each event of that name ("" = all).
    virtual std::uint64_t ouvir(std::string evento, std::function<void(const EventoApp&)> f) = 0;
    virtual void deixar_de_ouvir(std::uint64_t id) = 0;

    // Tray (main thread or any: creation posts and waits like windows).
    virtual nucleo::Resultado<std::shared_ptr<Bandeja>> criar_bandeja(OpcoesBandeja opcoes) = 0;
    virtual std::shared_ptr<Bandeja> bandeja(const std::string& id) const = 0;

    // Ends the event loop with the code (any thread): every page is first
    // asked to write what it still holds (kEsperaDescargaMs at most), then the
    // run events saida_pedida and saida, then executar returns the code. The
    // main-thread queue is closed before saida: posts are refused from then
    // on, and threads waiting on one are released.
    virtual void sair(int codigo) = 0;

    // Runs the event loop on the calling (main) thread until sair.
    virtual int executar(std::function<void(Aplicacao&, const EventoExecucao&)> ao_evento) = 0;

protected:
    virtual EstadoGerenciado& estados() const = 0;
};

// An opaque colour.
struct Cor {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Cor&) const = default;
};

// What windows with `fundo_da_pagina` start with until one of their pages
// reported its own colour: the pages' background in the light and in the
// dark palette, and which one the chosen theme takes.
struct FundoInicial {
    Cor claro;
    Cor escuro;
    // None: the one the web views' own colour scheme selects (the desktop's
    // light or dark preference, as the pages' style sheet sees it).
    std::optional<bool> escuro_escolhido;
};

// What an application is built with; each implementation takes one.
struct Construcao {
    Contexto contexto;
    // None: such windows show the engine's white until a page reported.
    std::optional<FundoInicial> fundo_inicial;
    ManipuladorIpc ao_comando;                             // every page invocar
    std::function<nucleo::Status(Aplicacao&)> configurar;  // setup, main thread, before the loop
    std::shared_ptr<EstadoGerenciado> estados = std::make_shared<EstadoGerenciado>();

    template <typename T>
    Construcao& gerenciar(std::shared_ptr<T> valor) {
        estados->gerenciar<T>(std::move(valor));
        return *this;
    }
};

// Window labels whose pages may use the shell's own facilities (listen,
// emit, queries). Commands answer every window regardless.
bool rotulo_com_permissao(std::string_view rotulo);

// How long a close or the exit waits for a page to confirm that what it still
// held (a delayed save, a queue of saves) has reached the back end. The page
// answers through the async function it keeps at window.__trelvo_descarregar,
// called with the number of key presses the window has handed to the page
// since it loaded, so that it first waits for the keys still on their way; a
// page without one counts as having nothing to write. A closing panel is
// already off-screen, so the wait costs the user nothing; it is long enough
// for a page whose process competes with a new panel's start-up on a busy
// machine (half a second was not: the text typed last was lost).
inline constexpr int kEsperaDescargaMs = 5000;
inline constexpr std::string_view kFuncaoDescarga = "__trelvo_descarregar";
// While a write is pending the shell tells the page of each key press it hands
// on: the browser passes queued presses to the page one at a time, after the
// write's request, and the page waits for them.
inline constexpr std::string_view kFuncaoTeclasEntregues = "__trelvo_teclas_entregues";

// The custom scheme and origin the page is served from.
inline constexpr std::string_view kEsquema = "trelvo";
inline constexpr std::string_view kOrigem = "trelvo://app";

}  // namespace trelvo::casca
