#include "plataforma/x11/x11_janelas_atalho.hpp"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

#include "nucleo/log.hpp"
#include "plataforma/x11/x11_leitura_janela.hpp"

namespace trelvo::plataforma {

namespace {

using namespace std::chrono_literals;

// How long a window manager gets to carry out a request before we read the
// outcome: activation is confirmed or not within this time.
constexpr auto kEsperaDoGerenciador = 100ms;
constexpr long kFonteUsuario = 2;  // EWMH: the request comes from a pager acting for the user

class JanelasX11 final : public plataforma::JanelasDoSistema {
public:
    explicit JanelasX11(Display* d)
        : d_(d),
          raiz_(DefaultRootWindow(d)),
          a_(d),
          host_(x11::nome_da_maquina()),
          processo_(d),
          pilha_(x11::atomo(d, "_NET_CLIENT_LIST_STACKING")),
          fechar_(x11::atomo(d, "_NET_CLOSE_WINDOW")),
          suporte_(x11::atomo(d, "_NET_SUPPORTING_WM_CHECK")),
          tipo_desktop_(x11::atomo(d, "_NET_WM_WINDOW_TYPE_DESKTOP")),
          marca_(x11::atomo(d, "_TRELVO_HORA")) {
        XSetWindowAttributes at{};
        at.event_mask = PropertyChangeMask;
        relogio_ = XCreateWindow(d_, raiz_, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &at);
        XSync(d_, False);
    }
    ~JanelasX11() override { x11::fechar_conexao(d_); }

    nucleo::IdJanela janela_da_frente() override {
        std::lock_guard lk(m_);
        return frente();
    }
    bool e_janela(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        return existe(j);
    }
    bool minimizada(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        return iconica(j);
    }
    void minimizar(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        if (!existe(j)) return;
        XIconifyWindow(d_, janela(j), DefaultScreen(d_));
        XSync(d_, False);
        esperar(j, [&] { return iconica(j); });
    }
    void restaurar(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        if (!existe(j)) return;
        // Mapping an iconic client asks its manager to show it again.
        XMapWindow(d_, janela(j));
        XSync(d_, False);
        esperar(j, [&] { return !iconica(j); });
    }
    bool trazer_para_frente(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        if (!existe(j)) return false;
        mensagem(j, a_.ativa, {kFonteUsuario, static_cast<long>(hora_do_servidor()), static_cast<long>(frente())});
        return esperar(j, [&] { return frente() == j; });
    }
    void fechar(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        if (!existe(j)) return;
        mensagem(j, fechar_, {static_cast<long>(hora_do_servidor()), kFonteUsuario, 0});
    }
    nucleo::IdJanela proxima_na_ordem_z(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        // Bottom to top: the one below is the one before.
        const auto pilha = x11::ler_cardinais(d_, raiz_, pilha_);
        const auto it = std::find(pilha.begin(), pilha.end(), static_cast<unsigned long>(j));
        if (it == pilha.end() || it == pilha.begin()) return 0;
        return static_cast<nucleo::IdJanela>(*(it - 1));
    }
    std::uint32_t processo_da_janela(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        const auto l = ler(j);
        return l ? l->leitura.pid : 0;
    }
    nucleo::IdJanela janela_do_shell() override {
        std::lock_guard lk(m_);
        for (unsigned long w : x11::ler_cardinais(d_, raiz_, pilha_)) {
            const auto tipos = x11::ler_cardinais(d_, static_cast<Window>(w), a_.tipo);
            if (std::find(tipos.begin(), tipos.end(), tipo_desktop_) != tipos.end())
                return static_cast<nucleo::IdJanela>(w);
        }
        return 0;
    }
    std::uint32_t processo_atual() override { return static_cast<std::uint32_t>(::getpid()); }
    std::uint8_t teclas_super() override {
        std::lock_guard lk(m_);
        char mapa[32] = {};
        XQueryKeymap(d_, mapa);
        const auto apertada = [&](KeySym s) {
            const KeyCode k = XKeysymToKeycode(d_, s);
            return k != 0 && (mapa[k / 8] & (1 << (k % 8))) != 0;
        };
        return static_cast<std::uint8_t>((apertada(XK_Super_L) ? 1 : 0) | (apertada(XK_Super_R) ? 2 : 0));
    }
    bool janela_alternavel(nucleo::IdJanela j, std::uint32_t proprio) override {
        std::lock_guard lk(m_);
        const auto r = ler(j);
        if (!r) return false;
        const auto& l = r->leitura;
        const auto atual = x11::ler_cardinal(d_, raiz_, a_.desktop_atual);
        return l.pid != 0 && l.pid != proprio && !l.minimizada && l.visivel && !l.tem_dono &&
               !(l.ferramenta && !l.de_app) && !l.titulo.empty() && !x11::encoberta(r->desktop, atual);
    }
    std::uint32_t processo_do_gerenciador() override {
        std::lock_guard lk(m_);
        const auto marca = x11::ler_cardinal(d_, raiz_, suporte_);
        if (!marca) return 0;  // no manager that says so
        // Its check window's creator as the server knows it.
        const auto l = ler(static_cast<nucleo::IdJanela>(*marca));
        if (l && l->leitura.pid != 0) return l->leitura.pid;
        if (processo_.disponivel())
            nucleo::registrar_aviso_uma_vez(
                "x11-processo-do-gerenciador", "janelas",
                "processo do gerenciador de janelas desconhecido; encerrar tarefa o protege só "
                "pelo nome");
        else
            nucleo::registrar_aviso_uma_vez("x11-processo-do-gerenciador-sem-xres", "janelas",
                                            "processo do gerenciador de janelas desconhecido (o servidor X não tem a "
                                            "extensão X-Resource); encerrar tarefa o protege só pelo nome");
        return 0;
    }

private:
    static Window janela(nucleo::IdJanela j) { return static_cast<Window>(j); }

    bool existe(nucleo::IdJanela j) {
        if (j <= 0) return false;
        XWindowAttributes at{};
        return XGetWindowAttributes(d_, janela(j), &at) != 0;
    }
    nucleo::IdJanela frente() {
        const auto f = x11::ler_cardinal(d_, raiz_, a_.ativa);
        return f ? static_cast<nucleo::IdJanela>(*f) : 0;
    }
    // Iconic by ICCCM's WM_STATE, or hidden by the manager's own state.
    bool iconica(nucleo::IdJanela j) {
        if (j <= 0) return false;
        const auto estado = x11::ler_propriedade(d_, janela(j), a_.wm_state, 2);
        if (estado && estado->tipo == a_.wm_state && !estado->itens.empty() && estado->itens[0] == IconicState)
            return true;
        const auto r = ler(j);
        return r && r->leitura.minimizada;
    }
    std::optional<x11::LeituraX11> ler(nucleo::IdJanela j) {
        if (j <= 0) return std::nullopt;
        return x11::ler_janela(d_, janela(j), a_, host_, &processo_);
    }
    void mensagem(nucleo::IdJanela j, Atom tipo, std::initializer_list<long> dados) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = janela(j);
        e.xclient.message_type = tipo;
        e.xclient.format = 32;
        int i = 0;
        for (long v : dados) e.xclient.data.l[i++] = v;
        XSendEvent(d_, raiz_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(d_, False);
    }
    // The server's current time, from the notice of a change on a window of ours.
    Time hora_do_servidor() {
        XChangeProperty(d_, relogio_, marca_, XA_CARDINAL, 32, PropModeReplace, nullptr, 0);
        XSync(d_, False);
        XEvent e{};
        Time t = CurrentTime;
        while (XCheckTypedWindowEvent(d_, relogio_, PropertyNotify, &e)) t = e.xproperty.time;
        return t;
    }
    // Waits, kEsperaDoGerenciador at most, until the manager carried out a request. Its answer is
    // a change of a property (the window's state, the root's active window), so the wait sleeps on
    // the connection and looks again at each notice of a change on either, not on a timer.
    template <typename F>
    bool esperar(nucleo::IdJanela j, F pronto) {
        const auto fim = std::chrono::steady_clock::now() + kEsperaDoGerenciador;
        XSelectInput(d_, raiz_, PropertyChangeMask);
        XSelectInput(d_, janela(j), PropertyChangeMask);
        XSync(d_, False);  // watched before the first look: no change falls between the two
        bool ok = pronto();
        while (!ok && aguardar_aviso(fim)) ok = pronto();
        XSelectInput(d_, janela(j), NoEventMask);
        XSelectInput(d_, raiz_, NoEventMask);
        XSync(d_, False);
        descartar_eventos();
        return ok;
    }
    // Sleeps until the server sends an event or `fim` passes (false then); the events are dropped.
    bool aguardar_aviso(std::chrono::steady_clock::time_point fim) {
        for (;;) {
            if (XPending(d_) > 0) {
                descartar_eventos();
                return true;
            }
            const auto resta =
                std::chrono::ceil<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now()).count();
            if (resta <= 0) return false;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(resta));
            if ((r < 0 && errno != EINTR) || (r > 0 && (p.revents & (POLLERR | POLLHUP)))) return false;
        }
    }
    // This connection handles no event of its own but the clock's notices, read as they come; a
    // change of the keyboard's mapping still reaches Xlib's keymap.
    void descartar_eventos() {
        XEvent e{};
        while (XPending(d_) > 0) {
            XNextEvent(d_, &e);
            if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
        }
    }

    std::mutex m_;
    Display* d_;
    Window raiz_;
    x11::AtomosDeJanela a_;
    std::string host_;
    x11::ProcessoDoCliente processo_;
    Atom pilha_, fechar_, suporte_, tipo_desktop_, marca_;
    Window relogio_ = None;
};

}  // namespace

std::unique_ptr<plataforma::JanelasDoSistema> abrir_janelas_do_sistema_x11() {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<JanelasX11>(d);
}

}  // namespace trelvo::plataforma
