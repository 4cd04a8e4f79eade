#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "casca/gtk/comum.hpp"
#include "casca/gtk/fila_principal.hpp"
#include "casca/ponte.hpp"

namespace trelvo::casca::gtk {

class AplicacaoGtk;

// A window with one web view of the embedded page.
class JanelaGtk : public Janela, public std::enable_shared_from_this<JanelaGtk> {
public:
    JanelaGtk(AplicacaoGtk& app, std::shared_ptr<FilaPrincipal> fila, OpcoesJanela o)
        : app_(app), fila_(std::move(fila)), o_(std::move(o)) {}

    // Main thread: builds the window and its web view (related to `relacionada`).
    nucleo::Status construir(WebKitWebContext* ctx, WebKitWebView* relacionada, const InfoApp& info);

    const std::string& rotulo() const override { return o_.rotulo; }
    nucleo::Resultado<double> escala() const override {
        return ler<double>([](const Cache& c) { return c.escala; });
    }
    nucleo::Resultado<Tamanho> tamanho_interno() const override {
        return ler<Tamanho>([](const Cache& c) { return c.interno; });
    }
    nucleo::Resultado<Posicao> posicao_externa() const override {
        return ler<Posicao>([](const Cache& c) { return c.externa; });
    }
    nucleo::Resultado<std::optional<Monitor>> monitor_atual() const override {
        return ler<std::optional<Monitor>>([](const Cache& c) { return c.atual; });
    }
    nucleo::Resultado<std::optional<Monitor>> monitor_primario() const override {
        return ler<std::optional<Monitor>>([](const Cache& c) { return c.primario; });
    }
    nucleo::Resultado<bool> visivel() const override {
        return ler<bool>([](const Cache& c) { return c.visivel; });
    }
    nucleo::Resultado<nucleo::IdJanela> janela_nativa() const override {
        return ler<nucleo::IdJanela>([](const Cache& c) { return c.nativa; });
    }

    nucleo::Status mostrar() override;
    nucleo::Status mostrar_sem_foco() override;
    nucleo::Status esconder() override;
    nucleo::Status focar() override {
        return postar([](JanelaGtk& j) { j.quando_solta([](JanelaGtk& k) { k.trazer_para_frente(); }); });
    }
    nucleo::Status restaurar() override;
    nucleo::Status fechar() override {
        return postar([](JanelaGtk& j) { j.fechar_depois_de_descarregar(); });
    }
    nucleo::Status reciclar() override {
        return postar([](JanelaGtk& j) { j.reciclar_depois_de_descarregar(); });
    }
    nucleo::Status definir_tamanho(double largura, double altura) override {
        return postar([largura, altura](JanelaGtk& j) { j.redimensionar(largura, altura); });
    }
    nucleo::Status definir_posicao(double x, double y) override;
    nucleo::Status definir_sempre_no_topo(bool sim) override {
        // A layer surface is above the windows by its layer.
        return postar([sim](JanelaGtk& j) {
            if (!j.camada_) gtk_window_set_keep_above(j.w_, sim);
        });
    }
    nucleo::Status definir_titulo(std::string titulo) override {
        return postar([titulo = std::move(titulo)](JanelaGtk& j) { gtk_window_set_title(j.w_, titulo.c_str()); });
    }
    nucleo::Status definir_tipo_doca(bool sim) override;
    nucleo::Status definir_reserva(double reserva) override;
    bool em_camada() const override { return camada_; }
    nucleo::Status avaliar_script(std::string js) override {
        return postar([js = std::move(js)](JanelaGtk& j) { j.avaliar(js); });
    }
    void ao_evento(std::function<void(EventoJanela)> ouvinte) override {
        std::lock_guard lk(m_);
        ouvintes_.push_back(std::move(ouvinte));
    }

    // ---- main thread
    // Asks the page to write what it still holds and calls `depois` once it
    // confirmed, failed, or kEsperaDescargaMs went by, whichever comes first.
    void descarregar(std::function<void()> depois);
    // The one close path: the window closes, from whatever asked, only after
    // its page wrote what it held (or the wait ran out).
    void fechar_depois_de_descarregar();
    // The same for a window kept for another use: parked, its page writes
    // what it held, then it loads its page again (see Janela::reciclar).
    void reciclar_depois_de_descarregar();
    void avaliar(const std::string& js);
    // The application goes: the window is destroyed at once, without its page's flush and
    // without telling its listeners, whose program is being taken down.
    void fechar_com_a_aplicacao();
    // Paints the window and its view in `cor` wherever the page has not painted.
    void aplicar_fundo(const GdkRGBA& cor);
    // Asks the page for its background colour; an opaque answer is applied
    // (see OpcoesJanela::fundo_da_pagina).
    void ler_fundo_da_pagina();
    // A view loading its page again still holds the last frame of the page it had: the window
    // shows its own background instead until the new document has painted a frame.
    void velar();
    void revelar_depois_de_pintar();
    // The view's web process died (a crash, the system out of memory): its page loads again in a new
    // one, a few times a minute at most (a page that takes its process down as it loads would again).
    void carregar_de_novo_apos_queda();
    bool com_ponte() const { return rotulo_com_permissao(o_.rotulo); }
    bool destruida() const {
        std::lock_guard lk(m_);
        return c_.destruida;
    }
    WebKitWebView* view() const { return v_; }
    const std::string& processo() const { return o_.processo; }
    std::uint64_t nativa() const {
        std::lock_guard lk(m_);
        return c_.nativa;
    }
    // Refreshes the snapshot from what GDK already knows (the last configure's position and size,
    // the monitors' rectangles) and the frame read on the manager's notices: no request to the
    // X server, since it runs on every configure, map and unmap.
    void atualizar_cache();

private:
    struct Cache {
        double escala = 1;
        Tamanho interno;
        Posicao externa;
        std::optional<Monitor> atual, primario;
        bool visivel = false;
        std::uint64_t nativa = 0;
        bool destruida = false;
    };

    template <typename T, typename F>
    nucleo::Resultado<T> ler(F f) const {
        std::lock_guard lk(m_);
        if (c_.destruida) return nucleo::erro(kJanelaDestruida);
        return T(f(c_));
    }
    nucleo::Status postar(std::function<void(JanelaGtk&)> op);
    void disparar(EventoJanela e);
    void trazer_para_frente();
    void redimensionar(double largura, double altura);
    // Reads the desktop's text scale into zoom_.
    void ler_zoom();
    // Not resizable is kept as min = max = size, so that our own resizes work
    // while the user's drags do nothing.
    void aplicar_limites(int l, int a);
    // Parking: mapped, override-redirect, far off-screen (see oculta_mapeada).
    void estacionar();
    void desestacionar();
    // A window the manager had is mapped again off-screen only once the manager let go of it:
    // its late unframing would put it back, mapped, where its frame was.
    void mapear_fora_da_tela();
    bool gerenciador_soltou() const;
    void parar_espera_do_gerenciador();
    // Removes this window's event filters while its GdkWindow still exists (at its unrealize).
    void soltar_filtros();
    // Runs op now, or once the manager let go of a window shown again while it was still waiting.
    void quando_solta(void (*op)(JanelaGtk&));
    void soltou_do_gerenciador();
    static GdkFilterReturn cb_espera_do_gerenciador(GdkXEvent* xe, GdkEvent*, gpointer p);
    // The frame's left and top extents (physical pixels): the manager's _NET_FRAME_EXTENTS, or,
    // without it, where the window sits inside the top window holding it. Read when the window is
    // realised and again when the manager reframes it (the property's change, a reparenting).
    void ler_moldura();
    static GdkFilterReturn cb_moldura(GdkXEvent* xe, GdkEvent*, gpointer p);
    // Moves the window to a logical position: gtk_window_move, or a layer
    // surface's anchors and margins on its monitor.
    void mover(int x, int y);
    void iniciar_camada();
    void ancorar(int x, int y);
    void confirmar_camada();
    // The transparent layer beside a panel that holds the keyboard, over the
    // other windows and under the panel, that takes the click beside it.
    void mostrar_fora();
    void esconder_fora();
    // The content manager: the bridge's script and the window's own, and the bridge's messages.
    void criar_conteudo(const InfoApp& info);
    // The page's view with its settings, in the web process of `relacionada` when given; null on failure.
    GtkWidget* criar_vista(WebKitWebContext* ctx, WebKitWebView* relacionada);
    // The view's navigation, loads, web process and keys.
    void ligar_sinais_da_vista();
    void ligar_sinais();
    // The pointer over the window, as the page's view sees it.
    void ligar_ponteiro();
    // A window held at its size until painted takes its own limits again after its first frame.
    void soltar_limites_ao_pintar();
    void ligar_soltar_arquivos();
    void ao_destruir();
    void ao_mensagem(const std::string& texto);

    static void cb_mensagem(WebKitUserContentManager*, WebKitJavascriptResult* r, gpointer p);
    static gboolean cb_politica(WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType t, gpointer p);

    AplicacaoGtk& app_;                    // used from GTK signals only, which stop with the application
    std::shared_ptr<FilaPrincipal> fila_;  // posts from other threads may outlive it
    const OpcoesJanela o_;
    GtkWindow* w_ = nullptr;
    WebKitWebView* v_ = nullptr;
    bool fechando_ = false;    // main thread
    bool reciclando_ = false;  // main thread
    bool velada_ = false;      // main thread
    int quedas_ = 0;           // main thread: web process deaths since inicio_das_quedas_
    std::chrono::steady_clock::time_point inicio_das_quedas_{};
    // Counts the documents committed in the view (main thread): a reply meant
    // for a document that is gone never reaches the next one, whose calls
    // start again at the same ids.
    std::uint64_t documento_ = 0;
    // Key presses the window handed to its page since the page loaded (main thread): a close
    // waits until the page has seen as many, since the browser passes them on one at a time.
    // A key the page leaves unhandled comes through here a second time (the browser hands it
    // back to the toolkit), so each press counts once by its time and key.
    std::uint64_t teclas_entregues_ = 0;
    std::array<std::pair<std::uint32_t, std::uint16_t>, 64> teclas_recentes_{};
    void contar_tecla(std::uint32_t tempo, std::uint16_t codigo);
    // The view's last key presses, kept across its documents: one the page left unhandled comes
    // back through the toolkit, to a window that may be hidden by then (see cb_tecla_devolvida).
    std::array<std::pair<std::uint32_t, std::uint16_t>, 8> teclas_na_vista_{};
    std::size_t proxima_na_vista_ = 0;
    void lembrar_tecla(std::uint32_t tempo, std::uint16_t codigo);
    static gint cb_tecla_devolvida(GtkWidget*, GdkEventKey* e, gpointer);
    // The GtkWindow's pointer back to its JanelaGtk (main thread; cleared on destruction).
    static constexpr const char* kChaveDaJanela = "trelvo-janela";
    int descargas_pendentes_ = 0;  // main thread
    // Whether the document now in the view has spoken over the bridge (main thread): until it
    // has, no script of ours runs in it, nothing was typed into it and nothing waits to be
    // written, so a flush asks nothing of it (a view still loading drops the call unanswered).
    bool ponte_no_documento_ = false;
    // The flushes still waiting for their page (main thread): a new document in the view means
    // the page that was asked is gone, with whatever it held, and nothing will answer for it.
    std::vector<std::weak_ptr<std::function<void()>>> descargas_em_curso_;
    void concluir_descargas_do_documento();
    WebKitUserContentManager* ucm_ = nullptr;
    mutable std::mutex m_;
    Cache c_;
    std::vector<std::function<void(EventoJanela)>> ouvintes_;
    bool estacionada_ = false;                     // main thread
    bool esperando_gerenciador_ = false;           // main thread: parked, not mapped yet
    bool soltura_agendada_ = false;                // main thread
    guint limite_da_espera_ = 0;                   // main thread
    std::vector<void (*)(JanelaGtk&)> ao_soltar_;  // main thread: shown again while waiting
    bool camada_ = false;                          // a layer surface; set once, before the window shows
    bool fixa_ate_pintar_ = false;                 // main thread (see aplicar_limites)
    double reserva_ = 0;                           // main thread, logical (definir_reserva)
    // Main thread: logical pixels per page pixel. The web view zooms its pages by the desktop's text
    // scale (Xft.dpi over 96), so the callers' sizes and places, in page pixels, are scaled by it.
    double zoom_ = 1;
    GtkWidget* fora_ = nullptr;                          // main thread (mostrar_fora)
    std::optional<std::pair<int, int>> posicao_alvo_;    // logical, while parked
    std::optional<std::pair<int, int>> posicao_pedida_;  // logical, the program's last move
    std::pair<int, int> moldura_{0, 0};                  // main thread (ler_moldura)
};

}  // namespace trelvo::casca::gtk
