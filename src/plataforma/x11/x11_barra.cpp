#include "plataforma/x11/x11_barra.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "nucleo/log.hpp"
#include "plataforma/x11/x11_comum.hpp"

namespace trelvo::plataforma {

std::array<long, 12> struts_da_reserva(const Retangulo& r, std::uint32_t borda, std::int32_t,
                                       std::int32_t altura_raiz) {
    std::array<long, 12> s{};
    if (r.largura() <= 0 || r.altura() <= 0) return s;
    if (borda == kBordaTopo) {
        s[2] = std::max<long>(0, r.base);
        s[8] = r.esquerda;
        s[9] = r.direita - 1;
    } else if (borda == kBordaBase) {
        s[3] = std::max<long>(0, altura_raiz - r.topo);
        s[10] = r.esquerda;
        s[11] = r.direita - 1;
    }
    return s;
}

Retangulo afastar_de_outras_reservas(Retangulo p, std::uint32_t borda, const std::vector<std::array<long, 12>>& outras,
                                     std::int32_t altura_raiz) {
    for (const auto& s : outras) {
        if (borda == kBordaTopo && s[2] > 0) {
            const bool cruza = s[8] < p.direita && s[9] >= p.esquerda;
            const auto ocupado = static_cast<std::int32_t>(s[2]);
            if (cruza && p.topo < ocupado) {
                p.base += ocupado - p.topo;
                p.topo = ocupado;
            }
        }
        if (borda == kBordaBase && s[3] > 0) {
            const bool cruza = s[10] < p.direita && s[11] >= p.esquerda;
            const auto ocupado = altura_raiz - static_cast<std::int32_t>(s[3]);
            if (cruza && p.base > ocupado) {
                p.topo -= p.base - ocupado;
                p.base = ocupado;
            }
        }
    }
    return p;
}

std::optional<std::array<long, 12>> reserva_sem_janela(const Retangulo& area, const Retangulo& monitor,
                                                       std::uint32_t borda,
                                                       const std::vector<std::array<long, 12>>& struts,
                                                       std::int32_t altura_raiz) {
    if (area.largura() <= 0 || area.altura() <= 0) return std::nullopt;
    const auto cruza = [&](long inicio, long fim) { return inicio < monitor.direita && fim >= monitor.esquerda; };
    std::array<long, 12> r{};
    long explicada = 0;
    if (borda == kBordaTopo) {
        if (area.topo <= monitor.topo) return std::nullopt;
        for (const auto& s : struts)
            if (cruza(s[8], s[9])) explicada = std::max(explicada, s[2]);
        if (area.topo <= explicada) return std::nullopt;
        r[2] = area.topo;
        r[8] = monitor.esquerda;
        r[9] = monitor.direita - 1;
        return r;
    }
    if (borda == kBordaBase) {
        if (area.base >= monitor.base) return std::nullopt;
        for (const auto& s : struts)
            if (cruza(s[10], s[11])) explicada = std::max(explicada, s[3]);
        const long reservada = altura_raiz - area.base;
        if (reservada <= explicada) return std::nullopt;
        r[3] = reservada;
        r[10] = monitor.esquerda;
        r[11] = monitor.direita - 1;
        return r;
    }
    return std::nullopt;
}

namespace {

std::optional<std::array<long, 12>> strut_de(Display* d, Window w, Atom parcial) {
    const auto v = x11::ler_cardinais(d, w, parcial);
    if (v.size() < 12) return std::nullopt;
    std::array<long, 12> s{};
    for (int i = 0; i < 12; ++i) s[i] = static_cast<long>(v[i]);
    return s;
}

class ShellAppbarX11 final : public ShellAppbar {
public:
    explicit ShellAppbarX11(Display* d) : d_(d) {
        a_parcial_ = x11::atomo(d, "_NET_WM_STRUT_PARTIAL");
        a_strut_ = x11::atomo(d, "_NET_WM_STRUT");
        a_clientes_ = x11::atomo(d, "_NET_CLIENT_LIST");
        a_area_ = x11::atomo(d, "_NET_WORKAREA");
        a_area_atual_ = x11::atomo(d, "_NET_CURRENT_DESKTOP");
    }
    ~ShellAppbarX11() override { x11::fechar_conexao(d_); }

    void nova(const RegistroAppbar& r) override { registradas_.insert(r.janela); }

    void consultar_posicao(RegistroAppbar& r) override {
        if (!registradas_.count(r.janela)) return;
        std::vector<std::array<long, 12>> outras;
        for (auto w : x11::ler_cardinais(d_, DefaultRootWindow(d_), a_clientes_)) {
            if (static_cast<nucleo::IdJanela>(w) == r.janela) continue;
            if (const auto s = strut_de(d_, static_cast<Window>(w), a_parcial_)) outras.push_back(*s);
        }
        if (const auto alheia = reserva_alheia(r, outras)) outras.push_back(*alheia);
        r.retangulo = afastar_de_outras_reservas(r.retangulo, r.borda, outras, altura_raiz());
    }

    void definir_posicao(RegistroAppbar& r) override {
        if (!registradas_.count(r.janela)) return;
        consultar_posicao(r);
        const auto s = struts_da_reserva(r.retangulo, r.borda, largura_raiz(), altura_raiz());
        long v[12];
        std::copy(s.begin(), s.end(), v);
        const Window w = static_cast<Window>(r.janela);
        XChangeProperty(d_, w, a_parcial_, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(v), 12);
        XChangeProperty(d_, w, a_strut_, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(v), 4);
        XFlush(d_);
        escrita_[r.borda] = r.borda == kBordaBase ? s[3] : s[2];
    }

    void posicao_da_janela_mudou(nucleo::IdJanela) override {}

    void remover(nucleo::IdJanela janela) override {
        registradas_.erase(janela);
        const Window w = static_cast<Window>(janela);
        XDeleteProperty(d_, w, a_parcial_);
        XDeleteProperty(d_, w, a_strut_);
        XSync(d_, False);
    }

private:
    std::int32_t largura_raiz() const { return DisplayWidth(d_, DefaultScreen(d_)); }
    std::int32_t altura_raiz() const { return DisplayHeight(d_, DefaultScreen(d_)); }

    // The work area over the monitor of the proposal: the window manager's
    // own per-monitor list when it keeps one (_GTK_WORKAREAS_Dn), else the
    // desktop's _NET_WORKAREA.
    std::optional<Retangulo> area_sobre(const Retangulo& monitor) {
        const Window raiz = DefaultRootWindow(d_);
        const auto atual = x11::ler_cardinal(d_, raiz, a_area_atual_).value_or(0);
        const auto nome = "_GTK_WORKAREAS_D" + std::to_string(atual);
        std::optional<Retangulo> melhor;
        std::int64_t maior = 0;
        const auto por_monitor = x11::ler_cardinais(d_, raiz, x11::atomo(d_, nome.c_str()));
        for (std::size_t i = 0; i + 4 <= por_monitor.size() && i < 4 * 64; i += 4) {
            const auto* a = &por_monitor[i];
            const Retangulo c{static_cast<std::int32_t>(a[0]), static_cast<std::int32_t>(a[1]),
                              static_cast<std::int32_t>(a[0] + a[2]), static_cast<std::int32_t>(a[1] + a[3])};
            const std::int64_t l = std::min(c.direita, monitor.direita) - std::max(c.esquerda, monitor.esquerda);
            const std::int64_t h = std::min(c.base, monitor.base) - std::max(c.topo, monitor.topo);
            if (l > 0 && h > 0 && l * h > maior) {
                maior = l * h;
                melhor = c;
            }
        }
        if (melhor) return melhor;
        const auto areas = x11::ler_cardinais(d_, raiz, a_area_);
        if (atual > 1024 || areas.size() < 4 * (atual + 1)) return std::nullopt;
        const auto* a = &areas[4 * atual];
        return Retangulo{static_cast<std::int32_t>(a[0]), static_cast<std::int32_t>(a[1]),
                         static_cast<std::int32_t>(a[0] + a[2]), static_cast<std::int32_t>(a[1] + a[3])};
    }

    // What the work area reserves along the bar's edge beyond every dock's
    // strut. The bar's own strut, once written, hides it in the work area,
    // so it is remembered from the last reading where it showed; a work area
    // that still holds the bar's withdrawn strut is not taken for one.
    std::optional<std::array<long, 12>> reserva_alheia(const RegistroAppbar& r,
                                                       const std::vector<std::array<long, 12>>& outras) {
        const auto monitor = monitor_de_maior_area(r.retangulo, x11::monitores(d_));
        if (!monitor) return std::nullopt;
        const auto propria = strut_de(d_, static_cast<Window>(r.janela), a_parcial_);
        auto todas = outras;
        if (propria) todas.push_back(*propria);
        const auto area = area_sobre(*monitor);
        const auto achada = area ? reserva_sem_janela(*area, *monitor, r.borda, todas, altura_raiz()) : std::nullopt;
        if (achada) {
            const long valor = r.borda == kBordaBase ? (*achada)[3] : (*achada)[2];
            const auto e = escrita_.find(r.borda);
            if (propria || e == escrita_.end() || e->second != valor) alheias_[r.borda] = *achada;
        } else if (!propria) {
            alheias_.erase(r.borda);
        }
        const auto a = alheias_.find(r.borda);
        if (a == alheias_.end()) return std::nullopt;
        return a->second;
    }

    Display* d_;
    Atom a_parcial_, a_strut_, a_clientes_, a_area_, a_area_atual_;
    std::set<nucleo::IdJanela> registradas_;
    std::map<std::uint32_t, std::array<long, 12>> alheias_;  // by edge
    std::map<std::uint32_t, long> escrita_;                  // the bar's last strut, by edge
};

class JanelaDaBarraX11 final : public JanelaDaBarra {
public:
    JanelaDaBarraX11(Display* d, bool propria, std::function<int()> escala,
                     std::function<void(const Caixa&)> pedido_enviado)
        : d_(d), propria_(propria), escala_(std::move(escala)), pedido_enviado_(std::move(pedido_enviado)) {}
    ~JanelaDaBarraX11() override {
        if (propria_) x11::fechar_conexao(d_);
    }

    std::int32_t dpi(nucleo::IdJanela) override {
        int e = 1;
        if (escala_) {
            e = escala_();
        } else if (const char* s = std::getenv("GDK_SCALE")) {
            e = std::atoi(s);
        }
        return 96 * std::max(1, e);
    }

    Retangulo tela_primaria() override { return x11::monitores(d_).front(); }

    void ocultar(nucleo::IdJanela j) override {
        XUnmapWindow(d_, static_cast<Window>(j));
        XFlush(d_);
    }

    void mostrar_sem_ativar(nucleo::IdJanela j) override {
        const Window w = static_cast<Window>(j);
        XWindowAttributes a;
        if (XGetWindowAttributes(d_, w, &a) && a.map_state != IsUnmapped) return;
        // A user time of 0 asks the window manager not to focus it.
        long zero = 0;
        XChangeProperty(d_, w, x11::atomo(d_, "_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&zero), 1);
        XMapWindow(d_, w);
        XFlush(d_);
    }

    bool mover_por_cima(nucleo::IdJanela j, const Caixa& c) override {
        if (c.largura <= 0 || c.altura <= 0) return false;
        const Window w = static_cast<Window>(j);
        // The bar's size is not the user's to change, and a window manager
        // holds a move to the size hints it last saw.
        XSizeHints* h = XAllocSizeHints();
        if (h) {
            long fornecidas = 0;
            XGetWMNormalHints(d_, w, h, &fornecidas);
            h->flags |= PMinSize | PMaxSize;
            h->min_width = h->max_width = c.largura;
            h->min_height = h->max_height = c.altura;
            XSetWMNormalHints(d_, w, h);
            XFree(h);
        }
        XMoveResizeWindow(d_, w, c.x, c.y, static_cast<unsigned>(c.largura), static_cast<unsigned>(c.altura));
        XRaiseWindow(d_, w);
        // From here on the window manager's answer is what it does with it.
        XSync(d_, False);
        if (pedido_enviado_) pedido_enviado_(c);
        return true;
    }

    bool arredondar_cantos(nucleo::IdJanela, bool redondos) override {
        if (redondos)
            nucleo::registrar_aviso_uma_vez("x11-cantos", "appbar",
                                            "cantos arredondados indisponíveis; a pílula fica com cantos retos");
        return false;
    }

    void marcar_como_barra(nucleo::IdJanela j) override {
        const Window w = static_cast<Window>(j);
        XWindowAttributes a;
        // The window manager reads the type only when the window is mapped.
        if (XGetWindowAttributes(d_, w, &a) && a.map_state != IsUnmapped) XWithdrawWindow(d_, w, DefaultScreen(d_));
        Atom tipo = x11::atomo(d_, "_NET_WM_WINDOW_TYPE_DOCK");
        XChangeProperty(d_, w, x11::atomo(d_, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&tipo), 1);
        Atom estados[] = {x11::atomo(d_, "_NET_WM_STATE_SKIP_TASKBAR"), x11::atomo(d_, "_NET_WM_STATE_SKIP_PAGER"),
                          x11::atomo(d_, "_NET_WM_STATE_ABOVE"), x11::atomo(d_, "_NET_WM_STATE_STICKY")};
        XChangeProperty(d_, w, x11::atomo(d_, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(estados), 4);
        long todas = 0xFFFFFFFFl;
        XChangeProperty(d_, w, x11::atomo(d_, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&todas), 1);
        XFlush(d_);
    }

    std::uint32_t registrar_mensagem(const std::string& nome) override {
        const Atom a = XInternAtom(d_, nome.c_str(), False);
        return a == None ? 0 : x11::kBaseMensagens + static_cast<std::uint32_t>(a);
    }

    void registrar_gancho_do_shell(nucleo::IdJanela) override {
        // Activations and attention come from the root's property changes,
        // which the desktop's listener hears on its own connection and
        // thread. Nothing reads this connection's events: any it asked for
        // would stay in its queue for good, one for each change of the
        // desktop (every focus change, every window shown or closed).
    }

private:
    Display* d_;
    bool propria_;
    std::function<int()> escala_;
    std::function<void(const Caixa&)> pedido_enviado_;
};

}  // namespace

std::optional<bool> gerenciador_reserva_bordas() {
    x11::Conexao c;
    if (!c) return std::nullopt;
    Display* d = c.get();
    const auto suportados = x11::ler_cardinais(d, DefaultRootWindow(d), x11::atomo(d, "_NET_SUPPORTED"));
    if (suportados.empty()) return std::nullopt;
    const Atom parcial = x11::atomo(d, "_NET_WM_STRUT_PARTIAL"), strut = x11::atomo(d, "_NET_WM_STRUT");
    for (const unsigned long a : suportados)
        if (a == parcial || a == strut) return true;
    return false;
}

std::unique_ptr<ShellAppbar> criar_shell_appbar_x11() {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<ShellAppbarX11>(d);
}

std::unique_ptr<JanelaDaBarra> criar_janela_da_barra_x11(void* display, std::function<int()> escala,
                                                         std::function<void(const Caixa&)> pedido_enviado) {
    Display* d = static_cast<Display*>(display);
    const bool propria = d == nullptr;
    if (propria) d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<JanelaDaBarraX11>(d, propria, std::move(escala), std::move(pedido_enviado));
}

}  // namespace trelvo::plataforma
