#include "casca/gtk.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>
// Xlib defines Status as a macro; ours is a class.
#undef Status

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <thread>

#include "casca/ponte.hpp"
#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"

namespace casca::gtk {

namespace {

constexpr const char* kOrigemLog = "casca";
constexpr const char* kJanelaDestruida = "janela destruída";
constexpr const char* kEncerrada = "aplicação encerrada";

// ---------------------------------------------------------------- main-thread queue

// Shared by the application and every reply in flight, so that a reply that
// arrives after the application is gone is simply dropped.
class FilaPrincipal : public std::enable_shared_from_this<FilaPrincipal> {
public:
    bool postar(std::function<void()> f) {
        bool agendar = false;
        {
            std::lock_guard lk(m_);
            if (encerrada_) return false;
            fila_.push_back(std::move(f));
            if (!agendada_) agendada_ = agendar = true;
        }
        if (agendar) {
            auto* dono = new std::shared_ptr<FilaPrincipal>(shared_from_this());
            g_idle_add_full(G_PRIORITY_DEFAULT, &FilaPrincipal::drenar, dono,
                            [](gpointer p) { delete static_cast<std::shared_ptr<FilaPrincipal>*>(p); });
        }
        return true;
    }
    void encerrar() {
        std::deque<std::function<void()>> descartadas;
        {
            std::lock_guard lk(m_);
            encerrada_ = true;
            descartadas.swap(fila_);
        }
    }
    bool encerrada() const {
        std::lock_guard lk(m_);
        return encerrada_;
    }

private:
    static gboolean drenar(gpointer p) {
        auto& self = **static_cast<std::shared_ptr<FilaPrincipal>*>(p);
        std::deque<std::function<void()>> lote;
        {
            std::lock_guard lk(self.m_);
            lote.swap(self.fila_);
            self.agendada_ = false;
        }
        for (auto& f : lote) trelvo::executar_protegido(kOrigemLog, f);
        return G_SOURCE_REMOVE;
    }

    mutable std::mutex m_;
    std::deque<std::function<void()>> fila_;
    bool agendada_ = false;
    bool encerrada_ = false;
};

std::thread::id g_thread_principal;

// The last background colour read from a page of a window that follows its
// page's background (main thread): a new such window starts with it, so that
// it is not white before its own page has loaded.
std::optional<GdkRGBA> g_ultimo_fundo_de_pagina;

// Whether the web views' pages see a dark colour scheme: WebKit takes it from
// GTK, from the application's dark preference or a dark variant of the theme.
bool esquema_escuro_das_views() {
    auto variante_escura = [](const char* tema) {
        return tema &&
               (g_str_has_suffix(tema, "-dark") || g_str_has_suffix(tema, "-Dark") || g_str_has_suffix(tema, ":dark"));
    };
    if (variante_escura(g_getenv("GTK_THEME"))) return true;
    GtkSettings* s = gtk_settings_get_default();
    if (!s) return false;
    gboolean prefere_escuro = FALSE;
    gchar* tema = nullptr;
    g_object_get(s, "gtk-application-prefer-dark-theme", &prefere_escuro, "gtk-theme-name", &tema, nullptr);
    const bool escuro = prefere_escuro || variante_escura(tema);
    g_free(tema);
    return escuro;
}

std::optional<GdkRGBA> rgba_de(const std::optional<FundoInicial>& f) {
    if (!f) return std::nullopt;
    const bool escuro = f->escuro_escolhido ? *f->escuro_escolhido : esquema_escuro_das_views();
    const Cor& c = escuro ? f->escuro : f->claro;
    return GdkRGBA{c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0};
}

Monitor monitor_de(GdkMonitor* mon) {
    GdkRectangle r;
    gdk_monitor_get_geometry(mon, &r);
    int s = gdk_monitor_get_scale_factor(mon);
    return Monitor{r.x * s, r.y * s, r.width * s, r.height * s, static_cast<double>(s)};
}

GdkPixbuf* pixbuf_de(const Imagem& img) {
    if (img.largura <= 0 || img.altura <= 0 ||
        img.rgba.size() != static_cast<std::size_t>(img.largura) * img.altura * 4)
        return nullptr;
    GBytes* b = g_bytes_new(img.rgba.data(), img.rgba.size());
    GdkPixbuf* p = gdk_pixbuf_new_from_bytes(b, GDK_COLORSPACE_RGB, TRUE, 8, img.largura, img.altura, img.largura * 4);
    g_bytes_unref(b);
    return p;
}

class AplicacaoGtk;

// ---------------------------------------------------------------- windows

class JanelaGtk : public Janela, public std::enable_shared_from_this<JanelaGtk> {
public:
    JanelaGtk(AplicacaoGtk& app, std::shared_ptr<FilaPrincipal> fila, OpcoesJanela o)
        : app_(app), fila_(std::move(fila)), o_(std::move(o)) {}

    // Main thread: builds the window and its web view (related to `relacionada`).
    Status construir(WebKitWebContext* ctx, WebKitWebView* relacionada, const InfoApp& info);

    const std::string& rotulo() const override { return o_.rotulo; }
    Resultado<double> escala() const override {
        return ler<double>([](const Cache& c) { return c.escala; });
    }
    Resultado<Tamanho> tamanho_interno() const override {
        return ler<Tamanho>([](const Cache& c) { return c.interno; });
    }
    Resultado<Posicao> posicao_externa() const override {
        return ler<Posicao>([](const Cache& c) { return c.externa; });
    }
    Resultado<std::optional<Monitor>> monitor_atual() const override {
        return ler<std::optional<Monitor>>([](const Cache& c) { return c.atual; });
    }
    Resultado<std::optional<Monitor>> monitor_primario() const override {
        return ler<std::optional<Monitor>>([](const Cache& c) { return c.primario; });
    }
    Resultado<bool> visivel() const override {
        return ler<bool>([](const Cache& c) { return c.visivel; });
    }
    Resultado<trelvo::IdJanela> janela_nativa() const override {
        return ler<trelvo::IdJanela>([](const Cache& c) { return c.nativa; });
    }

    Status mostrar() override {
        return postar([](JanelaGtk& j) {
            j.desestacionar();
            gtk_window_set_focus_on_map(j.w_, TRUE);
            gtk_widget_show(GTK_WIDGET(j.w_));
            j.trazer_para_frente();
            j.atualizar_cache();
        });
    }
    Status mostrar_sem_foco() override {
        return postar([](JanelaGtk& j) {
            j.desestacionar();
            if (!gtk_widget_get_visible(GTK_WIDGET(j.w_))) {
                gtk_window_set_focus_on_map(j.w_, FALSE);
                gtk_widget_show(GTK_WIDGET(j.w_));
                gtk_window_set_focus_on_map(j.w_, TRUE);
            }
            j.atualizar_cache();
        });
    }
    Status esconder() override {
        return postar([](JanelaGtk& j) {
            if (j.o_.oculta_mapeada) j.estacionar();
            else gtk_widget_hide(GTK_WIDGET(j.w_));
            j.atualizar_cache();
        });
    }
    Status focar() override {
        return postar([](JanelaGtk& j) { j.trazer_para_frente(); });
    }
    Status restaurar() override {
        return postar([](JanelaGtk& j) {
            gtk_window_deiconify(j.w_);
            gtk_window_unmaximize(j.w_);
        });
    }
    Status fechar() override {
        return postar([](JanelaGtk& j) { j.fechar_depois_de_descarregar(); });
    }
    Status definir_tamanho(double largura, double altura) override {
        return postar([largura, altura](JanelaGtk& j) { j.redimensionar(largura, altura); });
    }
    Status definir_posicao(double x, double y) override {
        return postar([x, y](JanelaGtk& j) {
            // A hidden window is placed right before it is shown: its page's
            // colour may have changed with the theme since it loaded.
            j.ler_fundo_da_pagina();
            j.posicao_pedida_ = {static_cast<int>(x), static_cast<int>(y)};
            if (j.estacionada_) j.posicao_alvo_ = {static_cast<int>(x), static_cast<int>(y)};
            else gtk_window_move(j.w_, static_cast<int>(x), static_cast<int>(y));
            std::lock_guard lk(j.m_);
            j.c_.externa = Posicao{static_cast<int>(x * j.c_.escala), static_cast<int>(y * j.c_.escala)};
        });
    }
    Status definir_sempre_no_topo(bool sim) override {
        return postar([sim](JanelaGtk& j) { gtk_window_set_keep_above(j.w_, sim); });
    }
    Status definir_tipo_doca(bool sim) override {
        if (auto v = visivel(); v.ok() && *v) return trelvo::erro("janela já visível");
        return postar([sim](JanelaGtk& j) {
            if (gtk_widget_get_mapped(GTK_WIDGET(j.w_)) && !j.estacionada_) return;
            bool estava = j.estacionada_;
            if (estava) gtk_widget_hide(GTK_WIDGET(j.w_));
            gtk_window_set_type_hint(j.w_, sim ? GDK_WINDOW_TYPE_HINT_DOCK : GDK_WINDOW_TYPE_HINT_NORMAL);
            if (estava) gtk_widget_show(GTK_WIDGET(j.w_));
        });
    }
    Status avaliar_script(std::string js) override {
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
    void fechar_depois_de_descarregar() {
        if (fechando_ || !w_) return;
        fechando_ = true;
        // A panel leaves the screen at once; its page keeps running while parked.
        if (o_.oculta_mapeada && gtk_widget_get_visible(GTK_WIDGET(w_))) {
            estacionar();
            atualizar_cache();
        }
        descarregar([self = shared_from_this()] {
            if (self->destruida() || !self->w_) return;
            self->disparar(EventoJanela::fechamento_pedido);
            if (self->w_) gtk_widget_destroy(GTK_WIDGET(self->w_));
        });
    }
    void avaliar(const std::string& js) {
        if (!v_) return;
        GAsyncReadyCallback cb = nullptr;
        if (g_getenv("TRELVO_DEPURAR"))
            cb = +[](GObject* o, GAsyncResult* r, gpointer) {
                GError* e = nullptr;
                JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(o), r, &e);
                if (e) {
                    std::fprintf(stderr, "casca: script falhou: %s\n", e->message);
                    g_error_free(e);
                } else if (v) {
                    char* s = jsc_value_to_string(v);
                    std::fprintf(stderr, "casca: script deu %s\n", s ? s : "");
                    g_free(s);
                    g_object_unref(v);
                }
            };
        webkit_web_view_evaluate_javascript(v_, js.c_str(), static_cast<gssize>(js.size()), nullptr, nullptr, nullptr,
                                            cb, nullptr);
    }
    // Paints the window and its view in `cor` wherever the page has not painted.
    void aplicar_fundo(const GdkRGBA& cor) {
        if (!v_ || !w_) return;
        webkit_web_view_set_background_color(v_, &cor);
        auto* css = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(w_), "trelvo-fundo"));
        if (!css) {
            css = gtk_css_provider_new();
            gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(w_)), GTK_STYLE_PROVIDER(css),
                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            g_object_set_data_full(G_OBJECT(w_), "trelvo-fundo", css, g_object_unref);
        }
        char* texto = gdk_rgba_to_string(&cor);
        const std::string regra = std::string("window { background-color: ") + texto + "; }";
        g_free(texto);
        gtk_css_provider_load_from_data(css, regra.c_str(), -1, nullptr);
    }
    // Asks the page for its background colour; an opaque answer is applied
    // (see OpcoesJanela::fundo_da_pagina).
    void ler_fundo_da_pagina() {
        if (!o_.fundo_da_pagina || !v_) return;
        static constexpr char kJs[] = "getComputedStyle(document.body || document.documentElement).backgroundColor";
        auto* alvo = new std::weak_ptr<JanelaGtk>(weak_from_this());
        webkit_web_view_evaluate_javascript(
            v_, kJs, -1, nullptr, nullptr, nullptr,
            +[](GObject* o, GAsyncResult* r, gpointer p) {
                std::unique_ptr<std::weak_ptr<JanelaGtk>> fraco(static_cast<std::weak_ptr<JanelaGtk>*>(p));
                GError* e = nullptr;
                JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(o), r, &e);
                if (e) {
                    // A page between loads has no body to ask; the next load asks again.
                    trelvo::registrar_log("info", kOrigemLog, std::string("cor de fundo da página: ") + e->message);
                    g_error_free(e);
                    return;
                }
                if (!v) return;
                char* texto = jsc_value_to_string(v);
                g_object_unref(v);
                GdkRGBA cor;
                const bool lida = texto && gdk_rgba_parse(&cor, texto);
                g_free(texto);
                // A transparent body (styles not applied yet) says nothing about the page's colour.
                if (!lida || cor.alpha < 1.0) return;
                g_ultimo_fundo_de_pagina = cor;
                if (auto self = fraco->lock(); self && !self->destruida()) self->aplicar_fundo(cor);
            },
            alvo);
    }
    bool com_ponte() const { return rotulo_com_permissao(o_.rotulo); }
    bool destruida() const {
        std::lock_guard lk(m_);
        return c_.destruida;
    }
    WebKitWebView* view() const { return v_; }
    std::uint64_t nativa() const {
        std::lock_guard lk(m_);
        return c_.nativa;
    }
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
    Resultado<T> ler(F f) const {
        std::lock_guard lk(m_);
        if (c_.destruida) return trelvo::erro(kJanelaDestruida);
        return T(f(c_));
    }
    Status postar(std::function<void(JanelaGtk&)> op);
    void disparar(EventoJanela e) {
        std::vector<std::function<void(EventoJanela)>> copia;
        {
            std::lock_guard lk(m_);
            copia = ouvintes_;
        }
        for (auto& f : copia) trelvo::executar_protegido(kOrigemLog, [&] { f(e); });
    }
    void trazer_para_frente() {
        GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w_));
        // A real server time: with 0 or GDK_CURRENT_TIME the window manager's
        // focus-stealing prevention may leave the window behind.
        guint32 t = gw ? gdk_x11_get_server_time(gw) : GDK_CURRENT_TIME;
        gtk_window_present_with_time(w_, t);
    }
    void redimensionar(double largura, double altura) {
        int l = std::max(1, static_cast<int>(largura + 0.5));
        int a = std::max(1, static_cast<int>(altura + 0.5));
        aplicar_limites(l, a);
        gtk_window_resize(w_, l, a);
        std::lock_guard lk(m_);
        c_.interno = Tamanho{static_cast<int>(l * c_.escala), static_cast<int>(a * c_.escala)};
    }
    // Not resizable is kept as min = max = size, so that our own resizes work
    // while the user's drags do nothing.
    void aplicar_limites(int l, int a) {
        GdkGeometry g{};
        int mascara = 0;
        if (!o_.redimensionavel) {
            g.min_width = g.max_width = l;
            g.min_height = g.max_height = a;
            mascara = GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
        } else if (o_.largura_minima && o_.altura_minima) {
            g.min_width = static_cast<int>(*o_.largura_minima);
            g.min_height = static_cast<int>(*o_.altura_minima);
            mascara = GDK_HINT_MIN_SIZE;
        }
        gtk_window_set_geometry_hints(w_, nullptr, &g, static_cast<GdkWindowHints>(mascara));
    }
    // Parking: mapped, override-redirect, far off-screen (see oculta_mapeada).
    void estacionar() {
        if (estacionada_) return;
        GtkWidget* w = GTK_WIDGET(w_);
        if (!posicao_alvo_) {
            int x, y;
            gtk_window_get_position(w_, &x, &y);
            posicao_alvo_ = {x, y};
        }
        if (gtk_widget_get_visible(w)) gtk_widget_hide(w);
        if (GdkWindow* gw = gtk_widget_get_window(w)) gdk_window_set_override_redirect(gw, TRUE);
        estacionada_ = true;
        gtk_window_move(w_, -32000, -32000);
        gtk_widget_show(w);
    }
    void desestacionar() {
        if (!estacionada_) return;
        GtkWidget* w = GTK_WIDGET(w_);
        gtk_widget_hide(w);
        if (GdkWindow* gw = gtk_widget_get_window(w)) gdk_window_set_override_redirect(gw, FALSE);
        estacionada_ = false;
        if (posicao_alvo_) gtk_window_move(w_, posicao_alvo_->first, posicao_alvo_->second);
        posicao_alvo_.reset();
    }
    void ligar_sinais();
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
    bool fechando_ = false;  // main thread
    // Key presses the window handed to its page since the page loaded (main thread): a close
    // waits until the page has seen as many, since the browser passes them on one at a time.
    // A key the page leaves unhandled comes through here a second time (the browser hands it
    // back to the toolkit), so each press counts once by its time and key.
    std::uint64_t teclas_entregues_ = 0;
    std::array<std::pair<std::uint32_t, std::uint16_t>, 64> teclas_recentes_{};
    void contar_tecla(std::uint32_t tempo, std::uint16_t codigo) {
        const std::pair<std::uint32_t, std::uint16_t> t{tempo, codigo};
        if (std::find(teclas_recentes_.begin(), teclas_recentes_.end(), t) != teclas_recentes_.end()) return;
        teclas_recentes_[teclas_entregues_ % teclas_recentes_.size()] = t;
        ++teclas_entregues_;
        if (descargas_pendentes_ > 0)
            avaliar("window." + std::string(kFuncaoTeclasEntregues) + "?.(" + std::to_string(teclas_entregues_) + ")");
    }
    int descargas_pendentes_ = 0;  // main thread
    WebKitUserContentManager* ucm_ = nullptr;
    mutable std::mutex m_;
    Cache c_;
    std::vector<std::function<void(EventoJanela)>> ouvintes_;
    bool estacionada_ = false;                           // main thread
    std::optional<std::pair<int, int>> posicao_alvo_;    // logical, while parked
    std::optional<std::pair<int, int>> posicao_pedida_;  // logical, the program's last move
};

// ---------------------------------------------------------------- tray

class BandejaGtk : public Bandeja {
public:
    BandejaGtk(std::shared_ptr<FilaPrincipal> fila, OpcoesBandeja o) : fila_(std::move(fila)), o_(std::move(o)) {}
    ~BandejaGtk() override {
        if (menu_) gtk_widget_destroy(menu_);
        if (icone_) g_object_unref(icone_);
    }

    Status construir() {
        icone_ = gtk_status_icon_new();
        if (!icone_) return trelvo::erro("não foi possível criar o ícone da bandeja");
        if (o_.imagem) aplicar_imagem(*o_.imagem);
        else gtk_status_icon_set_from_icon_name(icone_, "application-x-executable");
        gtk_status_icon_set_tooltip_text(icone_, o_.dica.c_str());
        g_signal_connect(icone_, "button-press-event", G_CALLBACK(cb_botao), this);
        g_signal_connect(icone_, "button-release-event", G_CALLBACK(cb_botao), this);
        g_signal_connect(icone_, "popup-menu", G_CALLBACK(cb_menu), this);
        montar_menu();
        gtk_status_icon_set_visible(icone_, TRUE);
        return {};
    }

    const std::string& id() const override { return o_.id; }
    Status definir_menu(Menu menu) override {
        return postar([menu = std::move(menu)](BandejaGtk& b) mutable {
            b.o_.menu = std::move(menu);
            b.montar_menu();
        });
    }
    Status definir_dica(std::string dica) override {
        return postar([dica = std::move(dica)](BandejaGtk& b) {
            b.o_.dica = dica;
            gtk_status_icon_set_tooltip_text(b.icone_, dica.c_str());
        });
    }
    Status definir_imagem(Imagem imagem) override {
        return postar([imagem = std::move(imagem)](BandejaGtk& b) { b.aplicar_imagem(imagem); });
    }

private:
    Status postar(std::function<void(BandejaGtk&)> op) {
        // The tray lives as long as the application; the queue is dropped with it.
        if (!fila_->postar([this, op = std::move(op)] { op(*this); })) return trelvo::erro(kEncerrada);
        return {};
    }
    void aplicar_imagem(const Imagem& img) {
        if (GdkPixbuf* p = pixbuf_de(img)) {
            gtk_status_icon_set_from_pixbuf(icone_, p);
            g_object_unref(p);
        }
    }
    void montar_menu() {
        if (menu_) gtk_widget_destroy(menu_);
        menu_ = gtk_menu_new();
        for (const auto& item : o_.menu) {
            GtkWidget* w;
            if (item.separador) {
                w = gtk_separator_menu_item_new();
            } else {
                w = gtk_menu_item_new_with_label(item.texto.c_str());
                gtk_widget_set_sensitive(w, item.habilitado);
                g_object_set_data_full(G_OBJECT(w), "trelvo-id", g_strdup(item.id.c_str()), g_free);
                g_signal_connect(w, "activate", G_CALLBACK(cb_item), this);
            }
            gtk_widget_show(w);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu_), w);
        }
    }
    static gboolean cb_botao(GtkStatusIcon*, GdkEventButton* ev, gpointer p) {
        auto* b = static_cast<BandejaGtk*>(p);
        EventoBandeja e;
        e.botao = ev->button == 1   ? EventoBandeja::Botao::esquerdo
                  : ev->button == 2 ? EventoBandeja::Botao::meio
                                    : EventoBandeja::Botao::direito;
        e.tipo = ev->type == GDK_BUTTON_RELEASE  ? EventoBandeja::Tipo::solto
                 : ev->type == GDK_2BUTTON_PRESS ? EventoBandeja::Tipo::duplo
                                                 : EventoBandeja::Tipo::pressionado;
        if (ev->button > 3) return FALSE;
        if (b->o_.ao_clicar) trelvo::executar_protegido(kOrigemLog, [&] { b->o_.ao_clicar(e); });
        return FALSE;
    }
    static void cb_menu(GtkStatusIcon* icone, guint botao, guint tempo, gpointer p) {
        auto* b = static_cast<BandejaGtk*>(p);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_menu_popup(GTK_MENU(b->menu_), nullptr, nullptr, gtk_status_icon_position_menu, icone, botao, tempo);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    static void cb_item(GtkMenuItem* item, gpointer p) {
        auto* b = static_cast<BandejaGtk*>(p);
        const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "trelvo-id"));
        std::string s = id ? id : "";
        if (b->o_.ao_escolher) trelvo::executar_protegido(kOrigemLog, [&] { b->o_.ao_escolher(s); });
    }

    std::shared_ptr<FilaPrincipal> fila_;
    OpcoesBandeja o_;
    GtkStatusIcon* icone_ = nullptr;
    GtkWidget* menu_ = nullptr;
};

// ---------------------------------------------------------------- application

class AplicacaoGtk : public Aplicacao, public std::enable_shared_from_this<AplicacaoGtk> {
public:
    AplicacaoGtk(Construcao c, OpcoesGtk o)
        : ctx_(std::move(c.contexto)),
          ao_comando_(std::move(c.ao_comando)),
          estados_(c.estados ? c.estados : std::make_shared<EstadoGerenciado>()),
          opcoes_(std::move(o)),
          fila_(std::make_shared<FilaPrincipal>()) {}
    ~AplicacaoGtk() override { fila_->encerrar(); }

    Status iniciar();

    const InfoApp& info() const override { return ctx_.info; }
    const std::optional<Imagem>& icone_padrao() const override { return ctx_.icone_padrao; }
    const Json& atualizador() const override { return ctx_.atualizador; }

    std::shared_ptr<Janela> janela(const std::string& rotulo) const override { return janela_gtk(rotulo); }
    std::shared_ptr<JanelaGtk> janela_gtk(const std::string& rotulo) const {
        std::lock_guard lk(m_);
        auto it = janelas_.find(rotulo);
        return it == janelas_.end() ? nullptr : it->second;
    }
    std::vector<std::string> rotulos() const override {
        std::lock_guard lk(m_);
        std::vector<std::string> r;
        for (auto& [k, v] : janelas_) r.push_back(k);
        return r;
    }

    Resultado<std::shared_ptr<Janela>> criar_janela(OpcoesJanela o) override {
        if (na_thread_principal()) return criar_janela_aqui(std::move(o));
        auto p = std::make_shared<std::promise<Resultado<std::shared_ptr<Janela>>>>();
        auto f = p->get_future();
        if (!no_principal([this, p, o = std::move(o)]() mutable { p->set_value(criar_janela_aqui(std::move(o))); }))
            return trelvo::erro(kEncerrada);
        try {
            return f.get();
        } catch (const std::future_error&) {
            return trelvo::erro(kEncerrada);  // dropped at shutdown
        }
    }

    bool no_principal(std::function<void()> f) override { return fila_->postar(std::move(f)); }
    bool na_thread_principal() const override { return std::this_thread::get_id() == g_thread_principal; }

    void emitir(std::string evento, Json payload) override {
        entregar_depois(EventoApp{std::move(evento), std::move(payload), std::nullopt, ""});
    }
    void emitir_para(std::string rotulo, std::string evento, Json payload) override {
        entregar_depois(EventoApp{std::move(evento), std::move(payload), std::move(rotulo), ""});
    }
    std::uint64_t ouvir(std::string evento, std::function<void(const EventoApp&)> f) override {
        std::lock_guard lk(m_);
        auto id = proximo_ouvinte_++;
        ouvintes_.emplace_back(id, std::move(evento), std::move(f));
        return id;
    }
    void deixar_de_ouvir(std::uint64_t id) override {
        std::lock_guard lk(m_);
        std::erase_if(ouvintes_, [id](auto& t) { return std::get<0>(t) == id; });
    }

    Resultado<std::shared_ptr<Bandeja>> criar_bandeja(OpcoesBandeja o) override {
        if (!na_thread_principal()) {
            auto p = std::make_shared<std::promise<Resultado<std::shared_ptr<Bandeja>>>>();
            auto f = p->get_future();
            if (!no_principal([this, p, o = std::move(o)]() mutable { p->set_value(criar_bandeja(std::move(o))); }))
                return trelvo::erro(kEncerrada);
            try {
                return f.get();
            } catch (const std::future_error&) {
                return trelvo::erro(kEncerrada);
            }
        }
        std::lock_guard lk(m_);
        if (bandejas_.count(o.id)) return trelvo::erro("já existe uma bandeja com o id " + o.id);
        auto id = o.id;
        auto b = std::make_shared<BandejaGtk>(fila_, std::move(o));
        auto s = b->construir();
        if (!s) return trelvo::erro(s.erro());
        bandejas_[id] = b;
        return std::shared_ptr<Bandeja>(b);
    }
    std::shared_ptr<Bandeja> bandeja(const std::string& id) const override {
        std::lock_guard lk(m_);
        auto it = bandejas_.find(id);
        return it == bandejas_.end() ? nullptr : it->second;
    }

    void sair(int codigo) override {
        no_principal([this, codigo] {
            if (saindo_) return;
            saindo_ = true;
            codigo_ = codigo;
            // The loop keeps turning while the pages write what they hold:
            // their saves are commands answered on this thread.
            descarregar_todas([this, codigo] {
                if (ao_evento_) ao_evento_(*this, {TipoEventoExecucao::saida_pedida, codigo});
                if (rodando_) gtk_main_quit();
            });
        });
    }

    int executar(std::function<void(Aplicacao&, const EventoExecucao&)> ao_evento) override {
        ao_evento_ = std::move(ao_evento);
        no_principal([this] {
            if (ao_evento_ && !saindo_) ao_evento_(*this, {TipoEventoExecucao::pronto, 0});
        });
        rodando_ = true;
        if (!saindo_) gtk_main();
        rodando_ = false;
        // No loop runs the queue any more: closing it first releases every
        // thread waiting on a post (a window being created), so that the exit
        // steps can join those threads.
        fila_->encerrar();
        if (ao_evento_)
            trelvo::executar_protegido(kOrigemLog, [&] { ao_evento_(*this, {TipoEventoExecucao::saida, codigo_}); });
        return codigo_;
    }

    // ---- main thread, for windows
    // Every window's page writes what it holds, all at once; `depois` runs
    // when the last one answered or ran out of time.
    void descarregar_todas(std::function<void()> depois) {
        std::vector<std::shared_ptr<JanelaGtk>> todas;
        {
            std::lock_guard lk(m_);
            for (auto& [rotulo, j] : janelas_) todas.push_back(j);
        }
        if (todas.empty()) {
            depois();
            return;
        }
        auto faltam = std::make_shared<std::size_t>(todas.size());
        auto fim = std::make_shared<std::function<void()>>(std::move(depois));
        for (auto& j : todas)
            j->descarregar([faltam, fim] {
                if (--*faltam == 0) (*fim)();
            });
    }
    std::shared_ptr<FilaPrincipal> fila() const { return fila_; }
    void tirar_janela(const std::string& rotulo, JanelaGtk* j) {
        std::lock_guard lk(m_);
        auto it = janelas_.find(rotulo);
        if (it != janelas_.end() && it->second.get() == j) janelas_.erase(it);
    }
    void chamar_comando(ChamadaIpc c) {
        if (ao_comando_) ao_comando_(std::move(c));
        else c.resposta->erro("nenhum comando instalado");
    }
    void entregar(const EventoApp& e) {
        std::vector<std::shared_ptr<JanelaGtk>> alvos;
        std::vector<std::function<void(const EventoApp&)>> ouvintes;
        {
            std::lock_guard lk(m_);
            for (auto& [rotulo, j] : janelas_)
                if (j->com_ponte() && (!e.alvo || *e.alvo == rotulo)) alvos.push_back(j);
            for (auto& [id, nome, f] : ouvintes_)
                if (nome.empty() || nome == e.nome) ouvintes.push_back(f);
        }
        if (!alvos.empty()) {
            auto js = script_de_evento(e.nome, e.payload, e.alvo);
            for (auto& j : alvos) j->avaliar(js);
        }
        for (auto& f : ouvintes) trelvo::executar_protegido(kOrigemLog, [&] { f(e); });
    }

    // Tells the options' watcher of a step of the views' loading; called
    // from GTK's signals, so nothing it throws may cross them.
    void marcar_carga(const std::string& rotulo, const char* etapa) const {
        if (opcoes_.ao_carregar) trelvo::executar_protegido(kOrigemLog, [&] { opcoes_.ao_carregar(rotulo, etapa); });
    }

protected:
    EstadoGerenciado& estados() const override { return *estados_; }

private:
    void entregar_depois(EventoApp e) {
        // Posted even on the main thread: callers emit while holding locks.
        auto self = weak_from_this();
        no_principal([self, e = std::move(e)] {
            if (auto app = self.lock()) app->entregar(e);
        });
    }

    Resultado<std::shared_ptr<Janela>> criar_janela_aqui(OpcoesJanela o) {
        if (o.rotulo.empty()) return trelvo::erro("rótulo de janela vazio");
        {
            std::lock_guard lk(m_);
            if (janelas_.count(o.rotulo)) return trelvo::erro("já existe uma janela com o rótulo " + o.rotulo);
        }
        if (opcoes_.aceleracao_forcada) o.aceleracao = *opcoes_.aceleracao_forcada;
        auto j = std::make_shared<JanelaGtk>(*this, fila_, std::move(o));
        WebKitWebView* relacionada = nullptr;
        {
            std::lock_guard lk(m_);
            for (auto& [k, v] : janelas_)
                if (v->view()) {
                    relacionada = v->view();
                    break;
                }
        }
        auto s = j->construir(contexto_web_, relacionada, ctx_.info);
        if (!s) return trelvo::erro(s.erro());
        marcar_carga(j->rotulo(), "janela");
        std::lock_guard lk(m_);
        janelas_[j->rotulo()] = j;
        return std::shared_ptr<Janela>(j);
    }

    static void cb_esquema(WebKitURISchemeRequest* req, gpointer p);

    Contexto ctx_;
    ManipuladorIpc ao_comando_;
    std::shared_ptr<EstadoGerenciado> estados_;
    OpcoesGtk opcoes_;
    std::shared_ptr<FilaPrincipal> fila_;
    WebKitWebContext* contexto_web_ = nullptr;

    mutable std::mutex m_;
    std::map<std::string, std::shared_ptr<JanelaGtk>> janelas_;
    std::map<std::string, std::shared_ptr<BandejaGtk>> bandejas_;
    std::vector<std::tuple<std::uint64_t, std::string, std::function<void(const EventoApp&)>>> ouvintes_;
    std::uint64_t proximo_ouvinte_ = 1;

    std::function<void(Aplicacao&, const EventoExecucao&)> ao_evento_;
    bool saindo_ = false;
    bool rodando_ = false;
    int codigo_ = 0;
};

// ---------------------------------------------------------------- JanelaGtk impl

Status JanelaGtk::postar(std::function<void(JanelaGtk&)> op) {
    if (destruida()) return trelvo::erro(kJanelaDestruida);
    if (!fila_->postar([self = shared_from_this(), op = std::move(op)] {
            if (!self->destruida() && self->w_) op(*self);
        }))
        return trelvo::erro(kEncerrada);
    return {};
}

Status JanelaGtk::construir(WebKitWebContext* ctx, WebKitWebView* relacionada, const InfoApp& info) {
    ucm_ = webkit_user_content_manager_new();
    // The scripts check the page's origin themselves (the injection allow
    // list does not take custom schemes).
    const char* const* permitidas = nullptr;
    {
        // Every window gets invocar; the shell's own facilities are checked
        // per message against the label.
        auto js = script_da_ponte(o_.rotulo, info);
        WebKitUserScript* s = webkit_user_script_new(js.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, permitidas, nullptr);
        webkit_user_content_manager_add_script(ucm_, s);
        webkit_user_script_unref(s);
    }
    for (const auto& js : o_.scripts_iniciais) {
        WebKitUserScript* s = webkit_user_script_new(js.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, permitidas, nullptr);
        webkit_user_content_manager_add_script(ucm_, s);
        webkit_user_script_unref(s);
    }
    g_signal_connect(ucm_, "script-message-received::trelvo", G_CALLBACK(cb_mensagem), this);
    webkit_user_content_manager_register_script_message_handler(ucm_, "trelvo");

    WebKitSettings* cfg = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(cfg, FALSE);
    webkit_settings_set_enable_developer_extras(cfg, g_getenv("TRELVO_DEPURAR") != nullptr);
    webkit_settings_set_enable_write_console_messages_to_stdout(cfg, g_getenv("TRELVO_DEPURAR") != nullptr);
    webkit_settings_set_enable_back_forward_navigation_gestures(cfg, FALSE);
    if (o_.aceleracao == Aceleracao::sempre)
        webkit_settings_set_hardware_acceleration_policy(cfg, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    else if (o_.aceleracao == Aceleracao::nunca)
        webkit_settings_set_hardware_acceleration_policy(cfg, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    GtkWidget* view;
    if (relacionada) {
        // Related views share one web process.
        view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relacionada, "user-content-manager", ucm_,
                                       "settings", cfg, nullptr));
    } else {
        view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, "user-content-manager", ucm_,
                                       "settings", cfg, nullptr));
    }
    g_object_unref(cfg);
    if (!view) return trelvo::erro("não foi possível criar a webview");
    v_ = WEBKIT_WEB_VIEW(view);
    app_.marcar_carga(o_.rotulo, "vista");
    g_signal_connect(v_, "decide-policy", G_CALLBACK(cb_politica), this);
    g_signal_connect(v_, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason r, gpointer p) {
                         trelvo::registrar_log("erro", kOrigemLog,
                                               "processo web terminou em " + static_cast<JanelaGtk*>(p)->o_.rotulo +
                                                   (r == WEBKIT_WEB_PROCESS_CRASHED ? " (falha)" : " (memória)"));
                     }),
                     this);
    g_signal_connect(v_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer p) {
                         auto* j = static_cast<JanelaGtk*>(p);
                         if (e == WEBKIT_LOAD_STARTED) j->app_.marcar_carga(j->o_.rotulo, "carga-iniciada");
                         if (e == WEBKIT_LOAD_COMMITTED) j->app_.marcar_carga(j->o_.rotulo, "carga-confirmada");
                         if (e == WEBKIT_LOAD_FINISHED) j->app_.marcar_carga(j->o_.rotulo, "carga-concluida");
                         if (e == WEBKIT_LOAD_FINISHED) j->ler_fundo_da_pagina();
                         if (e != WEBKIT_LOAD_COMMITTED) return;
                         j->teclas_entregues_ = 0;
                         j->teclas_recentes_.fill({});
                     }),
                     this);
    g_signal_connect(v_, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent* e, gpointer p) -> gboolean {
                         static_cast<JanelaGtk*>(p)->contar_tecla(e->key.time, e->key.hardware_keycode);
                         return FALSE;
                     }),
                     this);
    g_signal_connect(v_, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* e, gpointer p) -> gboolean {
                         if (g_getenv("TRELVO_DEPURAR"))
                             std::fprintf(stderr, "casca: falha ao carregar %s: %s\n", uri, e ? e->message : "");
                         return FALSE;
                     }),
                     this);

    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    w_ = GTK_WINDOW(w);
    gtk_window_set_title(w_, o_.titulo.c_str());
    if (o_.transparente) {
        GdkScreen* tela = gtk_widget_get_screen(w);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(tela)) gtk_widget_set_visual(w, rgba);
        gtk_widget_set_app_paintable(w, TRUE);
        GdkRGBA nada{0, 0, 0, 0};
        webkit_web_view_set_background_color(v_, &nada);
    }
    if (o_.fundo_da_pagina && !o_.transparente && g_ultimo_fundo_de_pagina) aplicar_fundo(*g_ultimo_fundo_de_pagina);
    gtk_window_set_decorated(w_, o_.decorada);
    gtk_window_set_keep_above(w_, o_.sempre_no_topo);
    gtk_window_set_skip_taskbar_hint(w_, o_.fora_da_barra_de_tarefas);
    gtk_window_set_skip_pager_hint(w_, o_.fora_da_barra_de_tarefas);
    if (o_.tipo_doca) gtk_window_set_type_hint(w_, GDK_WINDOW_TYPE_HINT_DOCK);
    gtk_window_set_focus_on_map(w_, o_.focada);
    int l = std::max(1, static_cast<int>(o_.largura + 0.5));
    int a = std::max(1, static_cast<int>(o_.altura + 0.5));
    gtk_window_set_default_size(w_, l, a);
    aplicar_limites(l, a);
    if (o_.centralizada) gtk_window_set_position(w_, GTK_WIN_POS_CENTER);
    else if (o_.x && o_.y) {
        gtk_window_move(w_, static_cast<int>(*o_.x), static_cast<int>(*o_.y));
        posicao_pedida_ = {static_cast<int>(*o_.x), static_cast<int>(*o_.y)};
    }
    gtk_container_add(GTK_CONTAINER(w), view);
    gtk_widget_show(view);
    ligar_sinais();
    if (o_.soltar_arquivos) ligar_soltar_arquivos();
    // Realised now so that the native id exists while the window is hidden.
    gtk_widget_realize(w);
    {
        std::lock_guard lk(m_);
        GdkWindow* gw = gtk_widget_get_window(w);
        c_.nativa = gw ? gdk_x11_window_get_xid(gw) : 0;
    }
    atualizar_cache();
    {
        std::lock_guard lk(m_);
        c_.interno = Tamanho{static_cast<int>(l * c_.escala), static_cast<int>(a * c_.escala)};
        if (o_.x && o_.y)
            c_.externa = Posicao{static_cast<int>(*o_.x * c_.escala), static_cast<int>(*o_.y * c_.escala)};
    }
    std::string url = std::string(kOrigem) + "/" + o_.pagina;
    webkit_web_view_load_uri(v_, url.c_str());
    if (o_.visivel) {
        gtk_widget_show(w);
        if (o_.focada) trazer_para_frente();
    } else if (o_.oculta_mapeada) {
        if (o_.x && o_.y) posicao_alvo_ = {static_cast<int>(*o_.x), static_cast<int>(*o_.y)};
        estacionar();
    }
    atualizar_cache();
    return {};
}

void JanelaGtk::atualizar_cache() {
    if (!w_) return;
    GtkWidget* w = GTK_WIDGET(w_);
    GdkWindow* gw = gtk_widget_get_window(w);
    GdkDisplay* d = gtk_widget_get_display(w);
    Cache n;
    {
        std::lock_guard lk(m_);
        n = c_;
    }
    int s = gtk_widget_get_scale_factor(w);
    n.escala = s;
    n.visivel = gtk_widget_get_visible(w) && !estacionada_;
    if (gtk_widget_get_mapped(w)) {
        int l, a;
        gtk_window_get_size(w_, &l, &a);
        n.interno = Tamanho{l * s, a * s};
        if (estacionada_ && posicao_alvo_) {
            n.externa = Posicao{posicao_alvo_->first * s, posicao_alvo_->second * s};
        } else if (gw) {
            GdkRectangle r;
            gdk_window_get_frame_extents(gw, &r);
            n.externa = Posicao{r.x * s, r.y * s};
        }
    }
    if (gw) {
        if (GdkMonitor* m = gdk_display_get_monitor_at_window(d, gw)) n.atual = monitor_de(m);
        else n.atual.reset();
    }
    GdkMonitor* p = gdk_display_get_primary_monitor(d);
    if (!p && gdk_display_get_n_monitors(d) > 0) p = gdk_display_get_monitor(d, 0);
    if (p) n.primario = monitor_de(p);
    else n.primario.reset();
    std::lock_guard lk(m_);
    if (!c_.destruida) c_ = n;
}

void JanelaGtk::ligar_sinais() {
    auto atualizar = +[](GtkWidget*, GdkEvent*, gpointer p) -> gboolean {
        static_cast<JanelaGtk*>(p)->atualizar_cache();
        return FALSE;
    };
    g_signal_connect(w_, "configure-event", G_CALLBACK(atualizar), this);
    // Some window managers (i3 with a floating window whose decorations it
    // drops) map a new window off the place it asked for; asked again once
    // mapped, they put it there.
    g_signal_connect(w_, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer p) -> gboolean {
                         auto* j = static_cast<JanelaGtk*>(p);
                         if (!j->estacionada_ && j->posicao_pedida_)
                             gtk_window_move(j->w_, j->posicao_pedida_->first, j->posicao_pedida_->second);
                         j->atualizar_cache();
                         return FALSE;
                     }),
                     this);
    g_signal_connect(w_, "unmap-event", G_CALLBACK(atualizar), this);
    g_signal_connect(
        w_, "notify::scale-factor",
        G_CALLBACK(+[](GObject*, GParamSpec*, gpointer p) { static_cast<JanelaGtk*>(p)->atualizar_cache(); }), this);
    g_signal_connect(w_, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer p) -> gboolean {
                         static_cast<JanelaGtk*>(p)->disparar(EventoJanela::foco_ganho);
                         return FALSE;
                     }),
                     this);
    g_signal_connect(w_, "focus-out-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer p) -> gboolean {
                         static_cast<JanelaGtk*>(p)->disparar(EventoJanela::foco_perdido);
                         return FALSE;
                     }),
                     this);
    g_signal_connect(w_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer p) -> gboolean {
                         // Closed by the window manager: the same path as ours.
                         static_cast<JanelaGtk*>(p)->fechar_depois_de_descarregar();
                         return TRUE;
                     }),
                     this);
    g_signal_connect(w_, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer p) { static_cast<JanelaGtk*>(p)->ao_destruir(); }), this);
}

void JanelaGtk::ao_destruir() {
    auto self = shared_from_this();  // keep alive through the listeners
    {
        std::lock_guard lk(m_);
        if (c_.destruida) return;
        c_.destruida = true;
        c_.visivel = false;
    }
    app_.tirar_janela(o_.rotulo, this);
    disparar(EventoJanela::destruida);
    if (ucm_) {
        g_signal_handlers_disconnect_by_data(ucm_, this);
        g_object_unref(ucm_);
        ucm_ = nullptr;
    }
    w_ = nullptr;
    v_ = nullptr;
}

namespace {

// One page flush under way: answered by the page or by the timer, whichever
// comes first; freed when both have let go of it.
struct Descarga {
    std::string rotulo;
    std::function<void()> depois;
    guint timer = 0;
    int donos = 2;  // the script's callback and the timer

    void concluir() {
        if (auto f = std::move(depois)) {
            depois = nullptr;
            trelvo::executar_protegido(kOrigemLog, f);
        }
    }
    void soltar() {
        if (--donos == 0) delete this;
    }
};

std::string corpo_da_descarga(std::uint64_t teclas) {
    return "const f = window." + std::string(kFuncaoDescarga) + "; if (typeof f === 'function') await f(" +
           std::to_string(teclas) + "); return true;";
}

}  // namespace

void JanelaGtk::descarregar(std::function<void()> depois) {
    if (!v_) {
        depois();
        return;
    }
    ++descargas_pendentes_;
    auto* d = new Descarga{o_.rotulo, [w = weak_from_this(), depois = std::move(depois)] {
                               if (auto j = w.lock()) --j->descargas_pendentes_;
                               depois();
                           }};
    d->timer = g_timeout_add(
        static_cast<guint>(kEsperaDescargaMs),
        +[](gpointer p) -> gboolean {
            auto* pendente = static_cast<Descarga*>(p);
            pendente->timer = 0;
            if (pendente->depois)
                trelvo::registrar_log("aviso", kOrigemLog,
                                      "a página de " + pendente->rotulo + " não confirmou a gravação em " +
                                          std::to_string(kEsperaDescargaMs) + " ms; fechando assim mesmo");
            pendente->concluir();
            pendente->soltar();
            return G_SOURCE_REMOVE;
        },
        d);
    const std::string corpo = corpo_da_descarga(teclas_entregues_);
    webkit_web_view_call_async_javascript_function(
        v_, corpo.c_str(), static_cast<gssize>(corpo.size()), nullptr, nullptr, nullptr, nullptr,
        +[](GObject* o, GAsyncResult* r, gpointer p) {
            auto* pendente = static_cast<Descarga*>(p);
            GError* e = nullptr;
            JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(o), r, &e);
            if (e) {
                trelvo::registrar_log("aviso", kOrigemLog,
                                      "gravação pendente da página de " + pendente->rotulo + " falhou: " + e->message);
                g_error_free(e);
            }
            if (v) g_object_unref(v);
            if (pendente->timer != 0) {
                g_source_remove(pendente->timer);
                pendente->timer = 0;
                pendente->soltar();  // the timer's share
            }
            pendente->concluir();
            pendente->soltar();
        },
        d);
}

void JanelaGtk::cb_mensagem(WebKitUserContentManager*, WebKitJavascriptResult* r, gpointer p) {
    auto* j = static_cast<JanelaGtk*>(p);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    JSCValue* v = webkit_javascript_result_get_js_value(r);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (g_getenv("TRELVO_DEPURAR")) std::fprintf(stderr, "casca: mensagem de %s\n", j->o_.rotulo.c_str());
    if (!jsc_value_is_string(v)) return;
    char* s = jsc_value_to_string(v);
    std::string texto = s ? s : "";
    g_free(s);
    trelvo::executar_protegido(kOrigemLog, [&] { j->ao_mensagem(texto); });
}

void JanelaGtk::ao_mensagem(const std::string& texto) {
    if (!v_) return;
    // The bridge answers only our own pages, whatever reached the channel.
    const char* uri = webkit_web_view_get_uri(v_);
    if (!uri || !url_da_origem(uri)) return;
    auto id = id_da_mensagem(texto);
    if (!id) return;
    std::weak_ptr<JanelaGtk> fraca = shared_from_this();
    auto fila = fila_;
    auto responder = [fraca, fila, id = *id](RespostaIpc::Valor v) {
        auto js = script_de_resposta(id, v);
        auto entregar = [fraca, js = std::move(js)] {
            if (auto j = fraca.lock(); j && !j->destruida()) j->avaliar(js);
        };
        // A reply given on the main thread goes out at once (one loop turn
        // less per call); from elsewhere it is queued.
        if (std::this_thread::get_id() == g_thread_principal) entregar();
        else fila->postar(std::move(entregar));
    };
    auto m = ler_mensagem_ponte(texto);
    if (!m) {
        responder(RespostaIpc::Valor{RespostaIpc::Valor::Tipo::erro, nullptr, m.erro(), {}});
        return;
    }
    using T = MensagemPonte::Tipo;
    if (m->tipo == T::invocar) {
        ChamadaIpc c;
        c.comando = std::move(m->comando);
        c.args = std::move(m->args);
        c.rotulo = o_.rotulo;
        c.janela_nativa = nativa();
        c.resposta = std::make_shared<RespostaIpc>(responder);
        app_.chamar_comando(std::move(c));
        return;
    }
    RespostaIpc resposta(responder);
    if (!com_ponte()) {
        resposta.erro("janela sem permissão: " + o_.rotulo);
        return;
    }
    if (m->tipo == T::emitir) {
        // Delivered before the reply, so the sender sees its own event first.
        app_.entregar(EventoApp{std::move(m->evento), std::move(m->payload), std::move(m->alvo), o_.rotulo});
        resposta.ok(nullptr);
    } else {
        auto r = responder_consulta(*this, m->nome);
        if (r) resposta.ok(std::move(*r));
        else resposta.erro(r.erro());
    }
}

gboolean JanelaGtk::cb_politica(WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType t, gpointer p) {
    auto* j = static_cast<JanelaGtk*>(p);
    if (t == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(d);
        trelvo::registrar_log("aviso", kOrigemLog, "nova janela recusada em " + j->o_.rotulo);
        return TRUE;
    }
    if (t == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(d);
        WebKitNavigationAction* acao = webkit_navigation_policy_decision_get_navigation_action(nav);
        WebKitURIRequest* req = webkit_navigation_action_get_request(acao);
        const char* uri = webkit_uri_request_get_uri(req);
        if (!uri || !url_da_origem(uri)) {
            webkit_policy_decision_ignore(d);
            trelvo::registrar_log("aviso", kOrigemLog,
                                  std::string("navegação recusada em ") + j->o_.rotulo + ": " + (uri ? uri : ""));
            return TRUE;
        }
    }
    return FALSE;
}

void JanelaGtk::ligar_soltar_arquivos() {
    // Handled before the web view's own handlers: a dropped file list becomes
    // the window's "arquivos-soltos" event instead of a navigation.
    GtkWidget* w = GTK_WIDGET(v_);
    auto tem_lista = +[](GdkDragContext* ctx) {
        GdkAtom alvo = gdk_atom_intern_static_string("text/uri-list");
        for (GList* l = gdk_drag_context_list_targets(ctx); l; l = l->next)
            if (GDK_POINTER_TO_ATOM(l->data) == alvo) return true;
        return false;
    };
    g_object_set_data(G_OBJECT(w), "trelvo-tem-lista", reinterpret_cast<gpointer>(tem_lista));
    g_signal_connect(
        w, "drag-motion",
        G_CALLBACK(+[](GtkWidget* ww, GdkDragContext* ctx, gint, gint, guint t, gpointer) -> gboolean {
            auto f = reinterpret_cast<bool (*)(GdkDragContext*)>(g_object_get_data(G_OBJECT(ww), "trelvo-tem-lista"));
            if (!f(ctx)) return FALSE;
            gdk_drag_status(ctx, GDK_ACTION_COPY, t);
            g_signal_stop_emission_by_name(ww, "drag-motion");
            return TRUE;
        }),
        this);
    g_signal_connect(
        w, "drag-drop", G_CALLBACK(+[](GtkWidget* ww, GdkDragContext* ctx, gint, gint, guint t, gpointer) -> gboolean {
            auto f = reinterpret_cast<bool (*)(GdkDragContext*)>(g_object_get_data(G_OBJECT(ww), "trelvo-tem-lista"));
            if (!f(ctx)) return FALSE;
            g_object_set_data(G_OBJECT(ww), "trelvo-soltando", GINT_TO_POINTER(1));
            gtk_drag_get_data(ww, ctx, gdk_atom_intern_static_string("text/uri-list"), t);
            g_signal_stop_emission_by_name(ww, "drag-drop");
            return TRUE;
        }),
        this);
    g_signal_connect(
        w, "drag-data-received",
        G_CALLBACK(+[](GtkWidget* ww, GdkDragContext* ctx, gint x, gint y, GtkSelectionData* dados, guint, guint t,
                       gpointer p) {
            if (!g_object_get_data(G_OBJECT(ww), "trelvo-soltando")) return;
            g_object_set_data(G_OBJECT(ww), "trelvo-soltando", nullptr);
            g_signal_stop_emission_by_name(ww, "drag-data-received");
            auto* j = static_cast<JanelaGtk*>(p);
            const guchar* bruto = gtk_selection_data_get_data(dados);
            gint n = gtk_selection_data_get_length(dados);
            std::vector<std::string> caminhos;
            if (bruto && n > 0)
                caminhos = caminhos_de_lista_de_uris(
                    std::string_view(reinterpret_cast<const char*>(bruto), static_cast<std::size_t>(n)));
            gtk_drag_finish(ctx, !caminhos.empty(), FALSE, t);
            if (caminhos.empty()) return;
            j->app_.emitir_para(j->o_.rotulo, "arquivos-soltos", Json{{"caminhos", caminhos}, {"x", x}, {"y", y}});
        }),
        this);
}

// ---------------------------------------------------------------- AplicacaoGtk impl

void AplicacaoGtk::cb_esquema(WebKitURISchemeRequest* req, gpointer p) {
    auto* app = static_cast<AplicacaoGtk*>(p);
    std::string uri = webkit_uri_scheme_request_get_uri(req);
    if (g_getenv("TRELVO_DEPURAR")) std::fprintf(stderr, "casca: pedido %s\n", uri.c_str());
    std::optional<Recurso> r;
    if (uri.starts_with(std::string(kOrigem) + "/") && app->ctx_.recursos) {
        try {
            r = app->ctx_.recursos->buscar(std::string_view(uri).substr(kOrigem.size()));
        } catch (const std::exception& e) {
            trelvo::registrar_log("erro", kOrigemLog, std::string("falha ao servir ") + uri + ": " + e.what());
        }
    }
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", std::string(politica_de_conteudo()).c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    GInputStream* fluxo;
    gint64 tamanho;
    if (r) {
        auto* dados = new std::vector<std::uint8_t>(std::move(r->bytes));
        GBytes* b = g_bytes_new_with_free_func(
            dados->data(), dados->size(), [](gpointer d) { delete static_cast<std::vector<std::uint8_t>*>(d); }, dados);
        tamanho = static_cast<gint64>(g_bytes_get_size(b));
        fluxo = g_memory_input_stream_new_from_bytes(b);
        g_bytes_unref(b);
    } else {
        fluxo = g_memory_input_stream_new();
        tamanho = 0;
    }
    WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(fluxo, tamanho);
    if (r) {
        webkit_uri_scheme_response_set_status(resp, 200, "OK");
        webkit_uri_scheme_response_set_content_type(resp, r->mime.c_str());
        // The header list replaces the response's own, so it names the type too.
        soup_message_headers_replace(headers, "Content-Type", r->mime.c_str());
    } else {
        webkit_uri_scheme_response_set_status(resp, 404, "Not Found");
        webkit_uri_scheme_response_set_content_type(resp, "text/plain");
        soup_message_headers_replace(headers, "Content-Type", "text/plain");
    }
    webkit_uri_scheme_response_set_http_headers(resp, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(req, resp);
    g_object_unref(resp);
    g_object_unref(fluxo);
}

Status AplicacaoGtk::iniciar() {
    WebKitWebsiteDataManager* dados = nullptr;
    std::optional<std::filesystem::path> pasta = opcoes_.pasta_web;
    if (!pasta && opcoes_.usar_pasta_de_dados)
        if (auto base = trelvo::pasta_de_dados()) pasta = *base / "webview";
    if (pasta) {
        auto base = pasta->string();
        auto cache = (*pasta / "cache").string();
        dados = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                                         base.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    } else {
        dados = webkit_website_data_manager_new_ephemeral();
    }
    if (opcoes_.limite_memoria_web_mib) {
        WebKitMemoryPressureSettings* m = webkit_memory_pressure_settings_new();
        webkit_memory_pressure_settings_set_memory_limit(m, *opcoes_.limite_memoria_web_mib);
        webkit_memory_pressure_settings_set_poll_interval(m, opcoes_.intervalo_memoria_s);
        contexto_web_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", dados,
                                                        "memory-pressure-settings", m, nullptr));
        webkit_memory_pressure_settings_free(m);
    } else {
        contexto_web_ = webkit_web_context_new_with_website_data_manager(dados);
    }
    g_object_unref(dados);
    if (opcoes_.ao_carregar)
        g_signal_connect(contexto_web_, "initialize-web-extensions", G_CALLBACK(+[](WebKitWebContext*, gpointer p) {
                             static_cast<AplicacaoGtk*>(p)->marcar_carga("", "processo-web");
                         }),
                         this);
    webkit_web_context_set_cache_model(contexto_web_, opcoes_.cache_de_navegador ? WEBKIT_CACHE_MODEL_WEB_BROWSER
                                                                                 : WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    std::string esquema(kEsquema);
    webkit_web_context_register_uri_scheme(contexto_web_, esquema.c_str(), &AplicacaoGtk::cb_esquema, this, nullptr);
    WebKitSecurityManager* seg = webkit_web_context_get_security_manager(contexto_web_);
    webkit_security_manager_register_uri_scheme_as_secure(seg, esquema.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(seg, esquema.c_str());
    marcar_carga("", "contexto-web");

    for (const auto& o : ctx_.janelas) {
        auto j = criar_janela_aqui(o);
        if (!j) return trelvo::erro(j.erro());
    }
    if (ctx_.icone_padrao)
        if (GdkPixbuf* p = pixbuf_de(*ctx_.icone_padrao)) {
            gtk_window_set_default_icon(p);
            g_object_unref(p);
        }
    return {};
}

}  // namespace

bool iniciar_gtk() {
    static bool ok = [] {
        XInitThreads();
        gdk_set_allowed_backends("x11");
        g_thread_principal = std::this_thread::get_id();
        return gtk_init_check(nullptr, nullptr) == TRUE;
    }();
    return ok;
}

Resultado<std::shared_ptr<Aplicacao>> criar_aplicacao(Construcao c, OpcoesGtk opcoes) {
    if (!iniciar_gtk()) return trelvo::erro("não foi possível abrir a tela (X11)");
    if (std::this_thread::get_id() != g_thread_principal)
        return trelvo::erro("a aplicação deve ser criada na thread principal");
    // Read by WebKit when it starts the web process, which inherits it.
    if (!opcoes.composicao_em_camadas) g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    auto configurar = std::move(c.configurar);
    // No page of this application has reported its colour yet.
    g_ultimo_fundo_de_pagina = rgba_de(c.fundo_inicial);
    auto app = std::make_shared<AplicacaoGtk>(std::move(c), std::move(opcoes));
    auto s = app->iniciar();
    if (!s) return trelvo::erro(s.erro());
    if (configurar) {
        Status r;
        try {
            r = configurar(*app);
        } catch (const std::exception& e) {
            r = trelvo::erro(e.what());
        }
        if (!r) return trelvo::erro(r.erro());
    }
    return std::shared_ptr<Aplicacao>(app);
}

}  // namespace casca::gtk
