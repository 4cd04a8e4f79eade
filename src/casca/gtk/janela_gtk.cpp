#include "casca/gtk/janela_gtk.hpp"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "casca/gtk/aplicacao_gtk.hpp"
#include "casca/gtk/dicas_gtk.hpp"
#include "casca/monitores.hpp"
#include "casca/ponteiro.hpp"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::casca::gtk {

namespace {

// Far off every screen, in logical pixels.
constexpr int kForaDasTelas = -32000;

// X11 carries a window's position in 16 signed bits of device pixels: a logical position is kept
// to what fits at the window's scale, or a window parked far off the screen wraps onto it.
int no_alcance_do_x11(int logica, int escala) {
    const int s = std::max(1, escala);
    return std::clamp(logica, -32768 / s, 32767 / s);
}

// The edge the bar's layer surface keeps to and what it reserves there (logical; main thread). The
// compositor may put another dock between the bar and the monitor's edge, and tells a client
// nowhere where its surface went: a panel is placed from the edge of the area the docks leave,
// where the bar's reserve ends, instead of from the monitor's.
struct BordaDaBarra {
    bool na_base = false;
    int reservado = 0;  // from the edge of the area the other docks leave
};
std::optional<BordaDaBarra> g_borda_da_barra;

}  // namespace

nucleo::Status JanelaGtk::mostrar() {
    return postar([](JanelaGtk& j) {
        j.desestacionar();
        j.quando_solta([](JanelaGtk& k) {
            gtk_window_set_focus_on_map(k.w_, TRUE);
            gtk_widget_show(GTK_WIDGET(k.w_));
            k.trazer_para_frente();
            k.atualizar_cache();
        });
    });
}

nucleo::Status JanelaGtk::mostrar_sem_foco() {
    return postar([](JanelaGtk& j) {
        j.desestacionar();
        j.quando_solta([](JanelaGtk& k) {
            if (!gtk_widget_get_visible(GTK_WIDGET(k.w_))) {
                gtk_window_set_focus_on_map(k.w_, FALSE);
                gtk_widget_show(GTK_WIDGET(k.w_));
                gtk_window_set_focus_on_map(k.w_, TRUE);
            }
            k.atualizar_cache();
        });
    });
}

void JanelaGtk::quando_solta(void (*op)(JanelaGtk&)) {
    // Mapped again before the manager let go of it, the window would be taken by the manager's late
    // unframing: it is shown once the manager is done with it.
    if (esperando_gerenciador_ && !estacionada_) ao_soltar_.push_back(op);
    else op(*this);
}

void JanelaGtk::soltou_do_gerenciador() {
    parar_espera_do_gerenciador();
    if (estacionada_) {
        mapear_fora_da_tela();
        return;
    }
    for (auto op : std::exchange(ao_soltar_, {})) op(*this);
}

nucleo::Status JanelaGtk::esconder() {
    return postar([](JanelaGtk& j) {
        if (j.o_.oculta_mapeada) j.estacionar();
        else gtk_widget_hide(GTK_WIDGET(j.w_));
        j.atualizar_cache();
    });
}

nucleo::Status JanelaGtk::restaurar() {
    return postar([](JanelaGtk& j) {
        gtk_window_deiconify(j.w_);
        gtk_window_unmaximize(j.w_);
    });
}

nucleo::Status JanelaGtk::definir_posicao(double x, double y) {
    return postar([x, y](JanelaGtk& j) {
        // A hidden window is placed right before it is shown: its page's
        // colour may have changed with the theme since it loaded.
        j.ler_fundo_da_pagina();
        const int lx = static_cast<int>(x * j.zoom_), ly = static_cast<int>(y * j.zoom_);
        j.posicao_pedida_ = {lx, ly};
        if (j.estacionada_) j.posicao_alvo_ = {lx, ly};
        else j.mover(lx, ly);
        std::lock_guard lk(j.m_);
        j.c_.externa = Posicao{static_cast<int>(x * j.c_.escala), static_cast<int>(y * j.c_.escala)};
    });
}

nucleo::Status JanelaGtk::definir_tipo_doca(bool sim) {
    // A layer surface docks by its layer, not by a type hint.
    if (camada_) return {};
    if (auto v = visivel(); v.ok() && *v) return nucleo::erro("janela já visível");
    return postar([sim](JanelaGtk& j) {
        if (gtk_widget_get_mapped(GTK_WIDGET(j.w_)) && !j.estacionada_) return;
        // Parked and mapped (not while it waits for the manager to let go of it).
        bool estava = j.estacionada_ && gtk_widget_get_visible(GTK_WIDGET(j.w_));
        if (estava) gtk_widget_hide(GTK_WIDGET(j.w_));
        gtk_window_set_type_hint(j.w_, sim ? GDK_WINDOW_TYPE_HINT_DOCK : GDK_WINDOW_TYPE_HINT_NORMAL);
        if (estava) gtk_widget_show(GTK_WIDGET(j.w_));
    });
}

void JanelaGtk::fechar_depois_de_descarregar() {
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

void JanelaGtk::reciclar_depois_de_descarregar() {
    if (fechando_ || reciclando_ || !w_) return;
    reciclando_ = true;
    if (gtk_widget_get_visible(GTK_WIDGET(w_))) {
        if (o_.oculta_mapeada) estacionar();
        else gtk_widget_hide(GTK_WIDGET(w_));
        atualizar_cache();
    }
    descarregar([self = shared_from_this()] {
        self->reciclando_ = false;
        if (self->fechando_ || self->destruida() || !self->w_) return;  // a close asked meanwhile wins
        self->disparar(EventoJanela::reciclada);
        if (self->destruida() || !self->v_) return;
        // Shown again meanwhile (a late request of the panel it was): the next one is shown only
        // when its own page is ready.
        if (gtk_widget_get_visible(GTK_WIDGET(self->w_)) && !self->estacionada_) {
            if (self->o_.oculta_mapeada) self->estacionar();
            else gtk_widget_hide(GTK_WIDGET(self->w_));
            self->atualizar_cache();
        }
        // The page's own address, not a reload of wherever the last document
        // went; the back-forward cache is off, so the last document is gone.
        const std::string url = std::string(kOrigem) + "/" + self->o_.pagina;
        // What the page held is written and the window is off the screen: a flush asked while the
        // next document loads has nothing to wait for.
        self->ponte_no_documento_ = false;
        self->velar();
        webkit_web_view_load_uri(self->v_, url.c_str());
    });
}

void JanelaGtk::avaliar(const std::string& js) {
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
    webkit_web_view_evaluate_javascript(v_, js.c_str(), static_cast<gssize>(js.size()), nullptr, nullptr, nullptr, cb,
                                        nullptr);
}

void JanelaGtk::aplicar_fundo(const GdkRGBA& cor) {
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

void JanelaGtk::ler_fundo_da_pagina() {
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
                nucleo::registrar_log("info", kOrigemLog, std::string("cor de fundo da página: ") + e->message);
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
            if (auto self = fraco->lock(); self && !self->destruida()) {
                self->aplicar_fundo(cor);
                self->app_.marcar_carga(self->o_.rotulo, "fundo-lido");
            }
        },
        alvo);
}

void JanelaGtk::velar() {
    if (!v_ || std::exchange(velada_, true)) return;
    gtk_widget_set_opacity(GTK_WIDGET(v_), 0.0);
}

void JanelaGtk::revelar_depois_de_pintar() {
    if (!velada_ || !v_) return;
    // Two frames begun after the load: the first one's paint has reached this side by the second.
    static constexpr char kJs[] =
        "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))));";
    struct Alvo {
        std::weak_ptr<JanelaGtk> janela;
        std::uint64_t documento;
    };
    auto* alvo = new Alvo{weak_from_this(), documento_};
    webkit_web_view_call_async_javascript_function(
        v_, kJs, -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* o, GAsyncResult* r, gpointer p) {
            std::unique_ptr<Alvo> a(static_cast<Alvo*>(p));
            GError* e = nullptr;
            if (JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(o), r, &e))
                g_object_unref(v);
            // A document that cannot run the script shows what it has rather than nothing.
            if (e) {
                nucleo::registrar_log("info", kOrigemLog, std::string("quadro da página: ") + e->message);
                g_error_free(e);
            }
            auto self = a->janela.lock();
            // Loaded again meanwhile: that document's own load reveals it.
            if (!self || self->destruida() || !self->v_ || self->documento_ != a->documento) return;
            self->velada_ = false;
            gtk_widget_set_opacity(GTK_WIDGET(self->v_), 1.0);
        },
        alvo);
}

void JanelaGtk::carregar_de_novo_apos_queda() {
    if (fechando_ || !v_) return;
    const auto agora = std::chrono::steady_clock::now();
    if (agora - inicio_das_quedas_ > std::chrono::minutes(1)) {
        inicio_das_quedas_ = agora;
        quedas_ = 0;
    }
    if (++quedas_ > 3) {
        if (quedas_ == 4)
            nucleo::registrar_log(
                "erro", kOrigemLog,
                "a página de " + o_.rotulo + " derrubou o processo web 4 vezes em um minuto; não é carregada de novo");
        return;
    }
    // Never left blank: a window without its page can't even flush and close.
    ponte_no_documento_ = false;
    const std::string url = std::string(kOrigem) + "/" + o_.pagina;
    webkit_web_view_load_uri(v_, url.c_str());
}

void JanelaGtk::disparar(EventoJanela e) {
    std::vector<std::function<void(EventoJanela)>> copia;
    {
        std::lock_guard lk(m_);
        copia = ouvintes_;
    }
    for (auto& f : copia) nucleo::executar_protegido(kOrigemLog, [&] { f(e); });
}

void JanelaGtk::trazer_para_frente() {
    if (camada_) {
        // A layer surface takes the keyboard only by asking for all of it;
        // once it has it, it asks on demand (see focus-in-event), so a
        // click elsewhere takes it back and the panel sees the focus go.
        if (o_.camada == Camada::painel && !estacionada_) {
            gtk_layer_set_keyboard_mode(w_, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
            confirmar_camada();
            mostrar_fora();
        }
        return;
    }
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w_));
    // A real server time: with 0 or GDK_CURRENT_TIME the window manager's
    // focus-stealing prevention may leave the window behind.
    guint32 t = gw && GDK_IS_X11_WINDOW(gw) ? gdk_x11_get_server_time(gw) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(w_, t);
}

void JanelaGtk::redimensionar(double largura, double altura) {
    int l = std::max(1, static_cast<int>(largura * zoom_ + 0.5));
    int a = std::max(1, static_cast<int>(altura * zoom_ + 0.5));
    aplicar_limites(l, a);
    gtk_window_resize(w_, l, a);
    // The edge a docked surface keeps to depends on its height.
    if (camada_ && !estacionada_ && posicao_pedida_) ancorar(posicao_pedida_->first, posicao_pedida_->second);
    std::lock_guard lk(m_);
    c_.interno = Tamanho{static_cast<int>(largura * c_.escala), static_cast<int>(altura * c_.escala)};
}

void JanelaGtk::ler_zoom() {
    gint dpi = 0;
    if (GtkSettings* c = w_ ? gtk_widget_get_settings(GTK_WIDGET(w_)) : gtk_settings_get_default())
        g_object_get(c, "gtk-xft-dpi", &dpi, nullptr);
    zoom_ = zoom_do_texto(dpi);
}

void JanelaGtk::aplicar_limites(int l, int a) {
    if (camada_) {
        // A layer surface asks the compositor for its widgets' size (hints
        // would fight its configure events); a web view asks for none, and
        // a surface of no size is never painted.
        gtk_widget_set_size_request(GTK_WIDGET(w_), l, a);
        return;
    }
    GdkGeometry g{};
    int mascara = 0;
    if (!o_.redimensionavel) {
        g.min_width = g.max_width = l;
        g.min_height = g.max_height = a;
        mascara = GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
    } else if (o_.largura_minima && o_.altura_minima) {
        g.min_width = static_cast<int>(*o_.largura_minima * zoom_);
        g.min_height = static_cast<int>(*o_.altura_minima * zoom_);
        mascara = GDK_HINT_MIN_SIZE;
        // A tiling compositor (sway) floats a window whose size is fixed when it maps, and would
        // otherwise tile it below its minimum: fixed at its size until its first frame is on the
        // screen (see ligar_sinais), the window opens floating and can be resized afterwards.
        if (fixa_ate_pintar_) {
            g.min_width = g.max_width = l;
            g.min_height = g.max_height = a;
            mascara = GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
        }
    }
    gtk_window_set_geometry_hints(w_, nullptr, &g, static_cast<GdkWindowHints>(mascara));
}

void JanelaGtk::estacionar() {
    if (estacionada_) return;
    GtkWidget* w = GTK_WIDGET(w_);
    if (camada_) {
        // Mapped, its margins far off its monitor; the compositor places it.
        if (!posicao_alvo_ && posicao_pedida_) posicao_alvo_ = posicao_pedida_;
        estacionada_ = true;
        esconder_fora();
        gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_BOTTOM, FALSE);
        gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
        gtk_layer_set_margin(w_, GTK_LAYER_SHELL_EDGE_LEFT, kForaDasTelas);
        gtk_layer_set_margin(w_, GTK_LAYER_SHELL_EDGE_TOP, kForaDasTelas);
        lembrar_lugar_pedido(w_, kForaDasTelas, kForaDasTelas);
        gtk_layer_set_keyboard_mode(w_, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
        if (!gtk_widget_get_visible(w)) gtk_widget_show(w);
        else confirmar_camada();
        return;
    }
    if (!posicao_alvo_) {
        int x, y;
        gtk_window_get_position(w_, &x, &y);
        posicao_alvo_ = {x, y};
    }
    if (gtk_widget_get_visible(w)) gtk_widget_hide(w);
    estacionada_ = true;
    ao_soltar_.clear();
    if (esperando_gerenciador_) return;  // still waiting: parked once the manager let go
    if (gerenciador_soltou()) {
        mapear_fora_da_tela();
        return;
    }
    // A window is withdrawn once the manager has taken it out of its frame and marked it so; a
    // manager that never does is not waited on for long.
    esperando_gerenciador_ = true;
    gdk_window_add_filter(gtk_widget_get_window(w), &JanelaGtk::cb_espera_do_gerenciador, this);
    limite_da_espera_ = g_timeout_add(
        1000,
        +[](gpointer p) -> gboolean {
            auto* j = static_cast<JanelaGtk*>(p);
            j->limite_da_espera_ = 0;
            static bool avisado = false;  // main thread
            if (!std::exchange(avisado, true))
                nucleo::registrar_log(
                    "aviso", kOrigemLog,
                    "o gerenciador de janelas não soltou " + j->o_.rotulo + " em 1 s; estacionada assim");
            j->soltou_do_gerenciador();
            return G_SOURCE_REMOVE;
        },
        this);
}

void JanelaGtk::mapear_fora_da_tela() {
    GtkWidget* w = GTK_WIDGET(w_);
    GdkWindow* gw = gtk_widget_get_window(w);
    if (gw && GDK_IS_X11_WINDOW(gw)) {
        gdk_window_set_override_redirect(gw, TRUE);
        // Moved on the server before it is mapped: GTK sends the position it keeps for the next
        // showing only when it has a new size to allocate, which a window hidden right after it
        // showed may not have, and it would be mapped where the manager's frame left it.
        const int fora = no_alcance_do_x11(kForaDasTelas, gtk_widget_get_scale_factor(w));
        gdk_window_move(gw, fora, fora);
    }
    mover(kForaDasTelas, kForaDasTelas);
    gtk_widget_show(w);
}

bool JanelaGtk::gerenciador_soltou() const {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w_));
    if (!gw || !GDK_IS_X11_WINDOW(gw)) return true;
    GdkDisplay* gd = gdk_window_get_display(gw);
    Display* d = GDK_DISPLAY_XDISPLAY(gd);
    const Window x = GDK_WINDOW_XID(gw);
    gdk_x11_display_error_trap_push(gd);
    Window raiz = 0, pai = 0, *filhos = nullptr;
    unsigned n = 0;
    bool soltou = true;
    if (XQueryTree(d, x, &raiz, &pai, &filhos, &n)) {
        if (filhos) XFree(filhos);
        soltou = pai == raiz;
    }
    if (soltou) {
        const Atom estado = gdk_x11_get_xatom_by_name_for_display(gd, "WM_STATE");
        Atom tipo = 0;
        int formato = 0;
        unsigned long itens = 0, resto = 0;
        unsigned char* dados = nullptr;
        if (XGetWindowProperty(d, x, estado, 0, 1, False, estado, &tipo, &formato, &itens, &resto, &dados) == Success &&
            dados && formato == 32 && itens >= 1)
            soltou = reinterpret_cast<long*>(dados)[0] == WithdrawnState;
        if (dados) XFree(dados);
    }
    gdk_x11_display_error_trap_pop_ignored(gd);
    return soltou;
}

GdkFilterReturn JanelaGtk::cb_espera_do_gerenciador(GdkXEvent* xe, GdkEvent*, gpointer p) {
    auto* j = static_cast<JanelaGtk*>(p);
    const int tipo = static_cast<XEvent*>(xe)->type;
    if ((tipo == ReparentNotify || tipo == PropertyNotify || tipo == UnmapNotify) && j->esperando_gerenciador_ &&
        !j->soltura_agendada_ && j->w_ && j->gerenciador_soltou()) {
        // Mapped from the main loop, not from inside the event's filters.
        j->soltura_agendada_ = true;
        g_idle_add_full(
            G_PRIORITY_HIGH_IDLE,
            +[](gpointer q) -> gboolean {
                auto& jj = **static_cast<std::shared_ptr<JanelaGtk>*>(q);
                jj.soltura_agendada_ = false;
                if (jj.esperando_gerenciador_ && jj.w_) jj.soltou_do_gerenciador();
                return G_SOURCE_REMOVE;
            },
            new std::shared_ptr<JanelaGtk>(j->shared_from_this()),
            +[](gpointer q) { delete static_cast<std::shared_ptr<JanelaGtk>*>(q); });
    }
    return GDK_FILTER_CONTINUE;
}

void JanelaGtk::parar_espera_do_gerenciador() {
    if (!esperando_gerenciador_) return;
    esperando_gerenciador_ = false;
    if (limite_da_espera_) g_source_remove(std::exchange(limite_da_espera_, 0));
    if (w_)
        if (GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w_)))
            gdk_window_remove_filter(gw, &JanelaGtk::cb_espera_do_gerenciador, this);
}

void JanelaGtk::soltar_filtros() {
    parar_espera_do_gerenciador();
    if (w_)
        if (GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w_)))
            gdk_window_remove_filter(gw, &JanelaGtk::cb_moldura, this);
}

void JanelaGtk::desestacionar() {
    if (!estacionada_) return;
    GtkWidget* w = GTK_WIDGET(w_);
    if (camada_) {
        estacionada_ = false;
        // Still no keyboard: a compositor hands it to any surface that would take it when that
        // surface maps (sway does), and a peek shown this way must leave it where the user types.
        // Only a window brought to the front asks for it (trazer_para_frente).
        if (posicao_alvo_) mover(posicao_alvo_->first, posicao_alvo_->second);
        posicao_alvo_.reset();
        confirmar_camada();
        return;
    }
    gtk_widget_hide(w);
    GdkWindow* gw = gtk_widget_get_window(w);
    const bool x11 = gw && GDK_IS_X11_WINDOW(gw);
    if (x11) gdk_window_set_override_redirect(gw, FALSE);
    estacionada_ = false;
    if (posicao_alvo_) {
        // On the server too, before the manager is asked to map it (see mapear_fora_da_tela).
        if (x11) {
            const int s = gtk_widget_get_scale_factor(w);
            gdk_window_move(gw, no_alcance_do_x11(posicao_alvo_->first, s),
                            no_alcance_do_x11(posicao_alvo_->second, s));
        }
        mover(posicao_alvo_->first, posicao_alvo_->second);
    }
    posicao_alvo_.reset();
}

void JanelaGtk::iniciar_camada() {
    if (o_.camada == Camada::nenhuma || backend_escolhido() != Backend::wayland || !gtk_layer_is_supported()) return;
    gtk_layer_init_for_window(w_);
    camada_ = true;
    // A panel is above the layer that takes the clicks beside it (see
    // mostrar_fora), which is above the windows.
    gtk_layer_set_layer(w_, o_.camada == Camada::painel ? GTK_LAYER_SHELL_LAYER_OVERLAY : GTK_LAYER_SHELL_LAYER_TOP);
    // On the primary monitor from the start: a new monitor for a mapped
    // surface makes a new surface, which GTK may leave unpainted.
    GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(w_));
    GdkMonitor* m = gdk_display_get_primary_monitor(d);
    if (!m && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
    if (m) gtk_layer_set_monitor(w_, m);
    if (o_.camada == Camada::barra) {
        gtk_layer_set_namespace(w_, "trelvo-barra");
        gtk_layer_set_keyboard_mode(w_, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    } else {
        gtk_layer_set_namespace(w_, "trelvo-painel");
        // Placed from the monitor's own edges until the bar docks (see
        // ancorar), then from the edge of the area the docks leave.
        gtk_layer_set_exclusive_zone(w_, -1);
        // No keyboard until brought to the front (trazer_para_frente): a
        // compositor gives a newly mapped surface that asks for it the
        // keyboard, and a spare panel mapped off screen would take it from
        // the open one.
        gtk_layer_set_keyboard_mode(w_, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    }
}

void JanelaGtk::mostrar_fora() {
    // A compositor may keep the keyboard on a panel whatever is clicked
    // beside it (sway before 1.8 does), so the panel would never see its
    // focus go: a transparent surface over the monitor's usable area (the
    // bar's reserved edge stays clickable) takes that click instead.
    if (!fora_) {
        fora_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* f = GTK_WINDOW(fora_);
        gtk_layer_init_for_window(f);
        gtk_layer_set_layer(f, GTK_LAYER_SHELL_LAYER_TOP);
        gtk_layer_set_namespace(f, "trelvo-fora-do-painel");
        gtk_layer_set_keyboard_mode(f, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
        for (auto borda : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_TOP,
                           GTK_LAYER_SHELL_EDGE_BOTTOM})
            gtk_layer_set_anchor(f, borda, TRUE);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(fora_)))
            gtk_widget_set_visual(fora_, rgba);
        gtk_widget_set_app_paintable(fora_, TRUE);
        g_signal_connect(fora_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                             cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                             cairo_set_source_rgba(cr, 0, 0, 0, 0);
                             cairo_paint(cr);
                             return TRUE;
                         }),
                         nullptr);
        gtk_widget_add_events(fora_, GDK_BUTTON_PRESS_MASK | GDK_TOUCH_MASK);
        const auto clique = +[](GtkWidget*, GdkEvent* e, gpointer p) -> gboolean {
            if (e->type != GDK_BUTTON_PRESS && e->type != GDK_TOUCH_BEGIN) return FALSE;
            auto* j = static_cast<JanelaGtk*>(p);
            j->esconder_fora();
            j->disparar(EventoJanela::clique_fora);
            return TRUE;
        };
        g_signal_connect(fora_, "button-press-event", G_CALLBACK(clique), this);
        g_signal_connect(fora_, "touch-event", G_CALLBACK(clique), this);
    }
    if (GdkMonitor* m = gtk_layer_get_monitor(w_)) gtk_layer_set_monitor(GTK_WINDOW(fora_), m);
    gtk_widget_show(fora_);
}

void JanelaGtk::esconder_fora() {
    if (fora_ && gtk_widget_get_visible(fora_)) gtk_widget_hide(fora_);
}

void JanelaGtk::confirmar_camada() {
    // The compositor sends no frame callbacks to a surface off its outputs,
    // so GTK, waiting for one, would never commit the parked surface's new
    // place; committing it here applies it, and the frames follow.
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w_));
    if (!gw || !GDK_IS_WAYLAND_WINDOW(gw) || !gtk_widget_get_mapped(GTK_WIDGET(w_))) return;
    if (wl_surface* s = gdk_wayland_window_get_wl_surface(gw)) wl_surface_commit(s);
}

void JanelaGtk::mover(int x, int y) {
    if (!camada_) {
        const int s = gtk_widget_get_scale_factor(GTK_WIDGET(w_));
        gtk_window_move(w_, no_alcance_do_x11(x, s), no_alcance_do_x11(y, s));
        return;
    }
    ancorar(x, y);
}

void JanelaGtk::ancorar(int x, int y) {
    lembrar_lugar_pedido(w_, x, y);
    GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(w_));
    GdkMonitor* m = gdk_display_get_monitor_at_point(d, x, y);
    if (!m) return;
    if (gtk_layer_get_monitor(w_) != m) gtk_layer_set_monitor(w_, m);
    GdkRectangle g;
    gdk_monitor_get_geometry(m, &g);
    int l = 0, a = 0;
    gtk_window_get_size(w_, &l, &a);
    if (o_.camada == Camada::painel) {
        gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
        gtk_layer_set_margin(w_, GTK_LAYER_SHELL_EDGE_LEFT, x - g.x);
        if (!g_borda_da_barra || estacionada_) {
            gtk_layer_set_exclusive_zone(w_, -1);
            gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_BOTTOM, FALSE);
            gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
            gtk_layer_set_margin(w_, GTK_LAYER_SHELL_EDGE_TOP, y - g.y);
            return;
        }
        // `y` was worked out with the bar at the monitor's edge: the same distance from the bar,
        // counted from the inner edge of the docks' zones, at the bar's edge.
        const auto [na_base_da_barra, reservado] = *g_borda_da_barra;
        gtk_layer_set_exclusive_zone(w_, 0);
        gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_TOP, !na_base_da_barra);
        gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_BOTTOM, na_base_da_barra);
        if (na_base_da_barra) {
            // The size asked for last (aplicar_limites), which `y` was worked out with.
            int pedida = 0;
            gtk_widget_get_size_request(GTK_WIDGET(w_), nullptr, &pedida);
            gtk_layer_set_margin(w_, GTK_LAYER_SHELL_EDGE_BOTTOM,
                                 g.y + g.height - (y + (pedida > 0 ? pedida : a)) - reservado);
        } else {
            gtk_layer_set_margin(w_, GTK_LAYER_SHELL_EDGE_TOP, y - g.y - reservado);
        }
        return;
    }
    // The bar keeps to the nearer edge, across the whole monitor or centred
    // on it (the pill): the compositor centres a surface anchored to one edge.
    const bool na_base = y + a / 2 > g.y + g.height / 2;
    const bool inteira = x <= g.x && x + l >= g.x + g.width;
    const int margem = na_base ? g.y + g.height - (y + a) : y - g.y;
    gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_TOP, !na_base);
    gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_BOTTOM, na_base);
    gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_LEFT, inteira);
    gtk_layer_set_anchor(w_, GTK_LAYER_SHELL_EDGE_RIGHT, inteira);
    gtk_layer_set_margin(w_, GTK_LAYER_SHELL_EDGE_TOP, na_base ? 0 : margem);
    gtk_layer_set_margin(w_, GTK_LAYER_SHELL_EDGE_BOTTOM, na_base ? margem : 0);
    // The compositor counts the margin into the reserved zone; a reserve
    // within the margin reserves nothing.
    const int zona = static_cast<int>(reserva_ + 0.5) - margem;
    gtk_layer_set_exclusive_zone(w_, zona > 0 ? zona : 0);
    g_borda_da_barra = BordaDaBarra{na_base, zona > 0 ? zona + margem : 0};
}

nucleo::Status JanelaGtk::definir_reserva(double reserva) {
    if (!camada_ || o_.camada != Camada::barra) return nucleo::erro("janela fora de uma camada");
    return postar([reserva](JanelaGtk& j) {
        j.reserva_ = reserva > 0 ? reserva * j.zoom_ : 0;
        if (j.posicao_pedida_) j.ancorar(j.posicao_pedida_->first, j.posicao_pedida_->second);
        else gtk_layer_set_exclusive_zone(j.w_, static_cast<int>(j.reserva_ + 0.5));
    });
}

void JanelaGtk::contar_tecla(std::uint32_t tempo, std::uint16_t codigo) {
    const std::pair<std::uint32_t, std::uint16_t> t{tempo, codigo};
    if (std::find(teclas_recentes_.begin(), teclas_recentes_.end(), t) != teclas_recentes_.end()) return;
    teclas_recentes_[teclas_entregues_ % teclas_recentes_.size()] = t;
    ++teclas_entregues_;
    if (descargas_pendentes_ > 0)
        avaliar("window." + std::string(kFuncaoTeclasEntregues) + "?.(" + std::to_string(teclas_entregues_) + ")");
}

void JanelaGtk::lembrar_tecla(std::uint32_t tempo, std::uint16_t codigo) {
    const std::pair<std::uint32_t, std::uint16_t> t{tempo, codigo};
    if (std::find(teclas_na_vista_.begin(), teclas_na_vista_.end(), t) != teclas_na_vista_.end()) return;
    teclas_na_vista_[proxima_na_vista_++ % teclas_na_vista_.size()] = t;
}

gint JanelaGtk::cb_tecla_devolvida(GtkWidget*, GdkEventKey* e, gpointer) {
    // The browser hands a key press its page left unhandled back to the toolkit, and lets the next
    // press that reaches the view pass to the toolkit in its place. A window hidden meanwhile (a
    // panel closed by that very key) makes the toolkit drop the press unseen, and the next key typed
    // into the window, once shown again, would never reach its page: the press goes to the view
    // here, as the toolkit would have passed it.
    if (e->type != GDK_KEY_PRESS || !e->window || gdk_window_is_viewable(e->window)) return FALSE;
    gpointer dono = nullptr;
    gdk_window_get_user_data(gdk_window_get_toplevel(e->window), &dono);
    if (!dono || !GTK_IS_WINDOW(dono)) return FALSE;
    auto* j = static_cast<JanelaGtk*>(g_object_get_data(G_OBJECT(dono), kChaveDaJanela));
    if (!j || !j->v_) return FALSE;
    const std::pair<std::uint32_t, std::uint16_t> t{e->time, e->hardware_keycode};
    if (std::find(j->teclas_na_vista_.begin(), j->teclas_na_vista_.end(), t) == j->teclas_na_vista_.end())
        return FALSE;  // not one the view has had: the toolkit's own drop stands
    gboolean tratada = FALSE;
    g_signal_emit_by_name(j->v_, "key-press-event", e, &tratada);
    return TRUE;
}

nucleo::Status JanelaGtk::postar(std::function<void(JanelaGtk&)> op) {
    if (destruida()) return nucleo::erro(kJanelaDestruida);
    if (!fila_->postar([self = shared_from_this(), op = std::move(op)] {
            if (!self->destruida() && self->w_) op(*self);
        }))
        return nucleo::erro(kEncerrada);
    return {};
}

void JanelaGtk::criar_conteudo(const InfoApp& info) {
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
}

GtkWidget* JanelaGtk::criar_vista(WebKitWebContext* ctx, WebKitWebView* relacionada) {
    WebKitSettings* cfg = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(cfg, FALSE);
    webkit_settings_set_enable_developer_extras(cfg, g_getenv("TRELVO_DEPURAR") != nullptr);
    webkit_settings_set_enable_write_console_messages_to_stdout(cfg, g_getenv("TRELVO_DEPURAR") != nullptr);
    webkit_settings_set_enable_back_forward_navigation_gestures(cfg, FALSE);
    // Pages are never navigated back to: a document left (a window loading
    // its page again) is dropped, not kept suspended.
    webkit_settings_set_enable_page_cache(cfg, FALSE);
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
    return view;
}

void JanelaGtk::ligar_sinais_da_vista() {
    g_signal_connect(v_, "decide-policy", G_CALLBACK(cb_politica), this);
    g_signal_connect(v_, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason r, gpointer p) {
                         auto* j = static_cast<JanelaGtk*>(p);
                         nucleo::registrar_log("erro", kOrigemLog,
                                               "processo web terminou em " + j->o_.rotulo +
                                                   (r == WEBKIT_WEB_PROCESS_CRASHED ? " (falha)" : " (memória)"));
                         if (r != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) j->carregar_de_novo_apos_queda();
                     }),
                     this);
    g_signal_connect(v_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer p) {
                         auto* j = static_cast<JanelaGtk*>(p);
                         if (e == WEBKIT_LOAD_STARTED) j->app_.marcar_carga(j->o_.rotulo, "carga-iniciada");
                         if (e == WEBKIT_LOAD_COMMITTED) j->app_.marcar_carga(j->o_.rotulo, "carga-confirmada");
                         if (e == WEBKIT_LOAD_FINISHED) j->app_.marcar_carga(j->o_.rotulo, "carga-concluida");
                         if (e == WEBKIT_LOAD_FINISHED) j->ler_fundo_da_pagina();
                         if (e == WEBKIT_LOAD_FINISHED) j->revelar_depois_de_pintar();
                         if (e != WEBKIT_LOAD_COMMITTED) return;
                         j->concluir_descargas_do_documento();
                         j->ponte_no_documento_ = false;
                         ++j->documento_;
                         j->teclas_entregues_ = 0;
                         j->teclas_recentes_.fill({});
                     }),
                     this);
    g_signal_connect(v_, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent* e, gpointer p) -> gboolean {
                         auto* j = static_cast<JanelaGtk*>(p);
                         j->lembrar_tecla(e->key.time, e->key.hardware_keycode);
                         j->contar_tecla(e->key.time, e->key.hardware_keycode);
                         return FALSE;
                     }),
                     this);
    static bool vigiando = false;  // main thread: one watch for the whole program
    if (!std::exchange(vigiando, true)) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_key_snooper_install(&JanelaGtk::cb_tecla_devolvida, nullptr);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    g_signal_connect(v_, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* e, gpointer p) -> gboolean {
                         if (g_getenv("TRELVO_DEPURAR"))
                             std::fprintf(stderr, "casca: falha ao carregar %s: %s\n", uri, e ? e->message : "");
                         return FALSE;
                     }),
                     this);
}

nucleo::Status JanelaGtk::construir(WebKitWebContext* ctx, WebKitWebView* relacionada, const InfoApp& info) {
    criar_conteudo(info);
    GtkWidget* view = criar_vista(ctx, relacionada);
    if (!view) return nucleo::erro("não foi possível criar a webview");
    v_ = WEBKIT_WEB_VIEW(view);
    app_.marcar_carga(o_.rotulo, "vista");
    ligar_sinais_da_vista();

    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    w_ = GTK_WINDOW(w);
    g_object_set_data(G_OBJECT(w), kChaveDaJanela, this);
    fixa_ate_pintar_ = o_.redimensionavel && o_.largura_minima && o_.altura_minima && o_.camada == Camada::nenhuma &&
                       backend_escolhido() == Backend::wayland;
    gtk_window_set_title(w_, o_.titulo.c_str());
    iniciar_camada();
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
    ler_zoom();
    int l = std::max(1, static_cast<int>(o_.largura * zoom_ + 0.5));
    int a = std::max(1, static_cast<int>(o_.altura * zoom_ + 0.5));
    gtk_window_set_default_size(w_, l, a);
    aplicar_limites(l, a);
    if (o_.centralizada) gtk_window_set_position(w_, GTK_WIN_POS_CENTER);
    else if (o_.x && o_.y) {
        posicao_pedida_ = {static_cast<int>(*o_.x * zoom_), static_cast<int>(*o_.y * zoom_)};
        mover(posicao_pedida_->first, posicao_pedida_->second);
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
        c_.nativa = gw && GDK_IS_X11_WINDOW(gw) ? gdk_x11_window_get_xid(gw) : (gw ? id_sem_x11() : 0);
    }
    if (GdkWindow* gw = gtk_widget_get_window(w); gw && GDK_IS_X11_WINDOW(gw)) {
        ler_moldura();
        gdk_window_add_filter(gw, &JanelaGtk::cb_moldura, this);
    }
    atualizar_cache();
    {
        std::lock_guard lk(m_);
        c_.interno = Tamanho{static_cast<int>(o_.largura * c_.escala), static_cast<int>(o_.altura * c_.escala)};
        if (o_.x && o_.y)
            c_.externa = Posicao{static_cast<int>(*o_.x * c_.escala), static_cast<int>(*o_.y * c_.escala)};
    }
    std::string url = std::string(kOrigem) + "/" + o_.pagina;
    webkit_web_view_load_uri(v_, url.c_str());
    if (o_.visivel) {
        gtk_widget_show(w);
        if (o_.focada) trazer_para_frente();
    } else if (o_.oculta_mapeada) {
        if (o_.x && o_.y) posicao_alvo_ = {static_cast<int>(*o_.x * zoom_), static_cast<int>(*o_.y * zoom_)};
        estacionar();
    }
    atualizar_cache();
    return {};
}

namespace {

// The monitor a window whose rectangle (logical) is `janela` shows on, from the monitors'
// rectangles GDK keeps: GDK's own answer would ask the server where the window is.
GdkMonitor* monitor_sob(GdkDisplay* d, const GdkRectangle& janela) {
    std::vector<RetanguloNaTela> retangulos;
    for (int i = 0, n = gdk_display_get_n_monitors(d); i < n; ++i) {
        GdkRectangle r;
        gdk_monitor_get_geometry(gdk_display_get_monitor(d, i), &r);
        retangulos.push_back({r.x, r.y, r.width, r.height});
    }
    const auto i = monitor_da_janela(retangulos, {janela.x, janela.y, janela.width, janela.height});
    return i ? gdk_display_get_monitor(d, static_cast<int>(*i)) : nullptr;
}

}  // namespace

void JanelaGtk::atualizar_cache() {
    if (!w_) return;
    GtkWidget* w = GTK_WIDGET(w_);
    GdkWindow* gw = gtk_widget_get_window(w);
    GdkDisplay* d = gtk_widget_get_display(w);
    const bool x11 = gw && GDK_IS_X11_WINDOW(gw);
    Cache n;
    {
        std::lock_guard lk(m_);
        n = c_;
    }
    int s = gtk_widget_get_scale_factor(w);
    ler_zoom();
    n.escala = s * zoom_;
    n.visivel = gtk_widget_get_visible(w) && !estacionada_;
    // Where the window's inside is on the root window (logical), as GDK took it from the last
    // configure: the manager's synthetic one says it, and GDK translates a real one itself.
    int gx = 0, gy = 0;
    if (x11) gdk_window_get_position(gw, &gx, &gy);
    if (gtk_widget_get_mapped(w)) {
        int l, a;
        gtk_window_get_size(w_, &l, &a);
        n.interno = Tamanho{l * s, a * s};
        if (estacionada_ && posicao_alvo_) {
            n.externa = Posicao{posicao_alvo_->first * s, posicao_alvo_->second * s};
        } else if (camada_) {
            // A Wayland client is never told where its surface is: where it asked.
            if (posicao_pedida_) n.externa = Posicao{posicao_pedida_->first * s, posicao_pedida_->second * s};
        } else if (x11) {
            // Parked, the window is outside the manager and has no frame.
            const auto [esquerda, topo] = estacionada_ ? std::pair{0, 0} : moldura_;
            n.externa = Posicao{gx * s - esquerda, gy * s - topo};
        } else if (gw) {
            GdkRectangle r;
            gdk_window_get_frame_extents(gw, &r);
            n.externa = Posicao{r.x * s, r.y * s};
        }
    }
    GdkMonitor* atual = nullptr;
    if (x11) atual = monitor_sob(d, GdkRectangle{gx, gy, gdk_window_get_width(gw), gdk_window_get_height(gw)});
    else if (gw) atual = gdk_display_get_monitor_at_window(d, gw);
    if (gw) {
        if (atual) n.atual = monitor_de(atual);
        else n.atual.reset();
    }
    GdkMonitor* p = gdk_display_get_primary_monitor(d);
    if (!p && gdk_display_get_n_monitors(d) > 0) p = gdk_display_get_monitor(d, 0);
    if (p) n.primario = monitor_de(p);
    else n.primario.reset();
    // A monitor's scale too counts device pixels per page pixel.
    for (auto* m : {&n.atual, &n.primario})
        if (*m) (*m)->escala *= zoom_;
    std::lock_guard lk(m_);
    if (!c_.destruida) c_ = n;
}

void JanelaGtk::ler_moldura() {
    moldura_ = {0, 0};
    GdkWindow* gw = w_ ? gtk_widget_get_window(GTK_WIDGET(w_)) : nullptr;
    if (!gw || !GDK_IS_X11_WINDOW(gw)) return;
    GdkDisplay* gd = gdk_window_get_display(gw);
    Display* d = GDK_DISPLAY_XDISPLAY(gd);
    const Window x = GDK_WINDOW_XID(gw);
    // A frame wider than this is a broken property, not a frame.
    auto limitar = [](long v) { return static_cast<int>(std::clamp(v, 0L, 4096L)); };
    gdk_x11_display_error_trap_push(gd);
    Atom tipo = 0;
    int formato = 0;
    unsigned long itens = 0, resto = 0;
    unsigned char* dados = nullptr;
    bool publicada = false;
    if (XGetWindowProperty(d, x, gdk_x11_get_xatom_by_name_for_display(gd, "_NET_FRAME_EXTENTS"), 0, 4, False,
                           XA_CARDINAL, &tipo, &formato, &itens, &resto, &dados) == Success &&
        dados && tipo == XA_CARDINAL && formato == 32 && itens == 4) {
        // Left, right, top, bottom.
        const auto* v = reinterpret_cast<const long*>(dados);
        moldura_ = {limitar(v[0]), limitar(v[2])};
        publicada = true;
    }
    if (dados) XFree(dados);
    if (!publicada) {
        Window topo = x, raiz = 0, pai = 0, *filhos = nullptr;
        unsigned n = 0;
        for (int nivel = 0; nivel < 16 && XQueryTree(d, topo, &raiz, &pai, &filhos, &n); ++nivel) {
            if (filhos) XFree(std::exchange(filhos, nullptr));
            if (!pai || pai == raiz) break;
            topo = pai;
        }
        int ox = 0, oy = 0;
        Window filho = 0;
        if (topo != x && XTranslateCoordinates(d, x, topo, 0, 0, &ox, &oy, &filho))
            moldura_ = {limitar(ox), limitar(oy)};
    }
    gdk_x11_display_error_trap_pop_ignored(gd);
}

GdkFilterReturn JanelaGtk::cb_moldura(GdkXEvent* xe, GdkEvent*, gpointer p) {
    auto* j = static_cast<JanelaGtk*>(p);
    const auto* e = static_cast<const XEvent*>(xe);
    if (!j->w_) return GDK_FILTER_CONTINUE;
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(j->w_));
    if (!gw) return GDK_FILTER_CONTINUE;
    const bool reenquadrada =
        (e->type == ReparentNotify && e->xreparent.window == GDK_WINDOW_XID(gw)) ||
        (e->type == PropertyNotify &&
         e->xproperty.atom == gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(gw), "_NET_FRAME_EXTENTS"));
    if (reenquadrada) {
        j->ler_moldura();
        j->atualizar_cache();
    }
    return GDK_FILTER_CONTINUE;
}

void JanelaGtk::ligar_ponteiro() {
    // The pointer over the window, as the page's view sees it (it covers the window).
    auto ponteiro = +[](GtkWidget* w, GdkEvent* e, gpointer p) -> gboolean {
        auto* j = static_cast<JanelaGtk*>(p);
        const auto& rotulo = j->o_.rotulo;
        const int s = gtk_widget_get_scale_factor(w);
        if (e->type == GDK_LEAVE_NOTIFY) {
            if (e->crossing.detail != GDK_NOTIFY_INFERIOR) {
                anotar_ponteiro(rotulo, std::nullopt);
                j->disparar(EventoJanela::ponteiro_saiu);
            }
        } else if (e->type == GDK_ENTER_NOTIFY) {
            anotar_ponteiro(rotulo, Posicao{static_cast<int>(e->crossing.x * s), static_cast<int>(e->crossing.y * s)});
        } else if (e->type == GDK_MOTION_NOTIFY) {
            anotar_ponteiro(rotulo, Posicao{static_cast<int>(e->motion.x * s), static_cast<int>(e->motion.y * s)});
        }
        return FALSE;
    };
    for (const char* sinal : {"enter-notify-event", "leave-notify-event", "motion-notify-event"})
        g_signal_connect(v_, sinal, G_CALLBACK(ponteiro), this);
    calar_dica_no_clique(GTK_WIDGET(v_));
}

void JanelaGtk::soltar_limites_ao_pintar() {
    // Once its first frame is on the screen, the window takes its own limits again.
    static constexpr auto kPintada = +[](gpointer q) {
        auto* j = static_cast<JanelaGtk*>(q);
        if (!j->w_) return;
        if (GdkFrameClock* r = gtk_widget_get_frame_clock(GTK_WIDGET(j->w_)))
            g_signal_handlers_disconnect_by_data(r, j);
        if (!std::exchange(j->fixa_ate_pintar_, false)) return;
        int l = 0, a = 0;
        gtk_window_get_size(j->w_, &l, &a);
        j->aplicar_limites(l, a);
    };
    auto mapeada = +[](GtkWidget* w, GdkEvent*, gpointer p) -> gboolean {
        if (GdkFrameClock* relogio = gtk_widget_get_frame_clock(w))
            g_signal_connect_swapped(relogio, "after-paint", G_CALLBACK(kPintada), p);
        return FALSE;
    };
    g_signal_connect(w_, "map-event", G_CALLBACK(mapeada), this);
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
                         if (!j->estacionada_ && j->posicao_pedida_ && !j->camada_)
                             gtk_window_move(j->w_, j->posicao_pedida_->first, j->posicao_pedida_->second);
                         j->atualizar_cache();
                         return FALSE;
                     }),
                     this);
    g_signal_connect(w_, "unmap-event", G_CALLBACK(atualizar), this);
    ligar_ponteiro();
    if (fixa_ate_pintar_) soltar_limites_ao_pintar();
    g_signal_connect(
        w_, "notify::scale-factor",
        G_CALLBACK(+[](GObject*, GParamSpec*, gpointer p) { static_cast<JanelaGtk*>(p)->atualizar_cache(); }), this);
    g_signal_connect(
        w_, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer p) -> gboolean {
            auto* j = static_cast<JanelaGtk*>(p);
            if (j->camada_ && gtk_layer_get_keyboard_mode(j->w_) == GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE) {
                gtk_layer_set_keyboard_mode(j->w_, GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
                j->confirmar_camada();
            }
            j->disparar(EventoJanela::foco_ganho);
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
    // A destroyed window is unrealized before its "destroy" signal: the filters go here, while
    // the GdkWindow that holds them still exists.
    g_signal_connect(w_, "unrealize",
                     G_CALLBACK(+[](GtkWidget*, gpointer p) { static_cast<JanelaGtk*>(p)->soltar_filtros(); }), this);
    g_signal_connect(w_, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer p) { static_cast<JanelaGtk*>(p)->ao_destruir(); }), this);
    // A monitor added, removed or made primary changes what the window answers for its monitors with
    // no configure of its own; connected before the program's own watch of the monitors, so that
    // the bar docks again from these answers.
    if (GdkScreen* tela = gdk_screen_get_default())
        g_signal_connect_swapped(tela, "monitors-changed",
                                 G_CALLBACK(+[](gpointer p) { static_cast<JanelaGtk*>(p)->atualizar_cache(); }), this);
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
    anotar_ponteiro(o_.rotulo, std::nullopt);
    soltar_filtros();
    if (GdkScreen* tela = gdk_screen_get_default()) g_signal_handlers_disconnect_by_data(tela, this);
    ao_soltar_.clear();
    if (fora_) {
        g_signal_handlers_disconnect_by_data(fora_, this);
        gtk_widget_destroy(std::exchange(fora_, nullptr));
    }
    disparar(EventoJanela::destruida);
    if (ucm_) {
        g_signal_handlers_disconnect_by_data(ucm_, this);
        g_object_unref(ucm_);
        ucm_ = nullptr;
    }
    if (w_) g_object_set_data(G_OBJECT(w_), kChaveDaJanela, nullptr);
    w_ = nullptr;
    v_ = nullptr;
}

void JanelaGtk::fechar_com_a_aplicacao() {
    {
        std::lock_guard lk(m_);
        ouvintes_.clear();
    }
    if (w_) gtk_widget_destroy(GTK_WIDGET(w_));
}

namespace {

// One page flush under way: answered by the page, by the timer or by a new document in the
// view, whichever comes first; freed when the callback and the timer have let go of it.
struct Descarga {
    std::string rotulo;
    // Run once, by the first to conclude; the window sees it only while it waits.
    std::shared_ptr<std::function<void()>> depois;
    guint timer = 0;
    int donos = 2;  // the script's callback and the timer

    bool pendente() const { return depois && *depois; }
    void concluir() {
        if (auto f = std::exchange(*depois, nullptr)) nucleo::executar_protegido(kOrigemLog, f);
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

void JanelaGtk::concluir_descargas_do_documento() {
    auto em_curso = std::exchange(descargas_em_curso_, {});
    for (auto& fraca : em_curso)
        if (auto d = fraca.lock())
            if (auto f = std::exchange(*d, nullptr)) nucleo::executar_protegido(kOrigemLog, f);
}

void JanelaGtk::descarregar(std::function<void()> depois) {
    if (!v_ || !ponte_no_documento_) {
        depois();
        return;
    }
    ++descargas_pendentes_;
    auto conclusao = std::make_shared<std::function<void()>>([w = weak_from_this(), depois = std::move(depois)] {
        if (auto j = w.lock()) --j->descargas_pendentes_;
        depois();
    });
    std::erase_if(descargas_em_curso_, [](const auto& f) { return f.expired() || !*f.lock(); });
    descargas_em_curso_.push_back(conclusao);
    auto* d = new Descarga{o_.rotulo, std::move(conclusao)};
    d->timer = g_timeout_add(
        static_cast<guint>(kEsperaDescargaMs),
        +[](gpointer p) -> gboolean {
            auto* pendente = static_cast<Descarga*>(p);
            pendente->timer = 0;
            if (pendente->pendente())
                nucleo::registrar_log("aviso", kOrigemLog,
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
                nucleo::registrar_log("aviso", kOrigemLog,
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
    nucleo::executar_protegido(kOrigemLog, [&] { j->ao_mensagem(texto); });
}

void JanelaGtk::ao_mensagem(const std::string& texto) {
    if (!v_) return;
    // The bridge answers only our own pages, whatever reached the channel.
    const char* uri = webkit_web_view_get_uri(v_);
    if (!uri || !url_da_origem(uri)) return;
    ponte_no_documento_ = true;
    auto m = ler_mensagem_ponte(texto);
    // A refused message is answered by the id it begins with; one without an
    // id can't be answered at all.
    const auto id = m ? std::optional<double>(m->id) : id_da_mensagem(texto);
    if (!id) {
        nucleo::registrar_aviso_uma_vez("ponte-sem-id", kOrigemLog,
                                        "mensagem da página sem id descartada: " + m.erro());
        return;
    }
    std::weak_ptr<JanelaGtk> fraca = shared_from_this();
    auto fila = fila_;
    auto responder = [fraca, fila, id = *id, documento = documento_](RespostaIpc::Valor v) {
        auto js = script_de_resposta(id, v);
        auto entregar = [fraca, documento, js = std::move(js)] {
            if (auto j = fraca.lock(); j && !j->destruida() && j->documento_ == documento) j->avaliar(js);
        };
        // A reply given on the main thread goes out at once (one loop turn
        // less per call); from elsewhere it is queued.
        if (std::this_thread::get_id() == g_thread_principal) entregar();
        else fila->postar(std::move(entregar));
    };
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
        resposta.responder(responder_consulta(*this, m->nome));
    }
}

gboolean JanelaGtk::cb_politica(WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType t, gpointer p) {
    auto* j = static_cast<JanelaGtk*>(p);
    if (t == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(d);
        nucleo::registrar_log("aviso", kOrigemLog, "nova janela recusada em " + j->o_.rotulo);
        return TRUE;
    }
    if (t == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(d);
        WebKitNavigationAction* acao = webkit_navigation_policy_decision_get_navigation_action(nav);
        WebKitURIRequest* req = webkit_navigation_action_get_request(acao);
        const char* uri = webkit_uri_request_get_uri(req);
        if (!uri || !url_da_origem(uri)) {
            webkit_policy_decision_ignore(d);
            nucleo::registrar_log("aviso", kOrigemLog,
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
    g_signal_connect(w, "drag-data-received",
                     G_CALLBACK(+[](GtkWidget* ww, GdkDragContext* ctx, gint x, gint y, GtkSelectionData* dados, guint,
                                    guint t, gpointer p) {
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
                         j->app_.emitir_para(j->o_.rotulo, "arquivos-soltos",
                                             nucleo::Json{{"caminhos", caminhos}, {"x", x}, {"y", y}});
                     }),
                     this);
}

}  // namespace trelvo::casca::gtk
