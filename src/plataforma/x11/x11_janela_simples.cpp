#include "plataforma/x11/x11_janela_simples.hpp"

#include <unistd.h>

#include "plataforma/x11/x11_comum.hpp"

namespace trelvo::plataforma {

struct JanelaX11Simples::Dados {
    Display* d = nullptr;
    Window w = None;
};

JanelaX11Simples::JanelaX11Simples(std::unique_ptr<Dados> d) : d_(std::move(d)) {}

JanelaX11Simples::~JanelaX11Simples() {
    if (d_->w != None) XDestroyWindow(d_->d, d_->w);
    x11::fechar_conexao(d_->d);
}

std::unique_ptr<JanelaX11Simples> JanelaX11Simples::criar(const std::string& titulo, const std::string& classe, Caixa c,
                                                          std::uint32_t pid_dono) {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    auto dados = std::make_unique<Dados>();
    dados->d = d;
    const int s = DefaultScreen(d);
    dados->w = XCreateSimpleWindow(d, DefaultRootWindow(d), c.x, c.y, static_cast<unsigned>(std::max(1, c.largura)),
                                   static_cast<unsigned>(std::max(1, c.altura)), 0, BlackPixel(d, s), WhitePixel(d, s));
    XStoreName(d, dados->w, titulo.c_str());
    // The title is UTF-8: WM_NAME alone would be read as Latin-1, as its type says.
    XChangeProperty(d, dados->w, x11::atomo(d, "_NET_WM_NAME"), x11::atomo(d, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(titulo.data()), static_cast<int>(titulo.size()));
    XClassHint dica;
    std::string nome = classe;
    dica.res_name = nome.data();
    dica.res_class = nome.data();
    XSetClassHint(d, dados->w, &dica);
    long pid = pid_dono ? static_cast<long>(pid_dono) : static_cast<long>(::getpid());
    XChangeProperty(d, dados->w, x11::atomo(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    // Keep the requested position: the window manager honours it.
    XSizeHints dicas{};
    dicas.flags = USPosition | USSize;
    dicas.x = c.x;
    dicas.y = c.y;
    dicas.width = c.largura;
    dicas.height = c.altura;
    XSetWMNormalHints(d, dados->w, &dicas);
    // Other connections act on it at once: the server must know it first.
    XSync(d, False);
    return std::unique_ptr<JanelaX11Simples>(new JanelaX11Simples(std::move(dados)));
}

nucleo::IdJanela JanelaX11Simples::id() const { return d_->w; }

void JanelaX11Simples::mostrar() {
    XMapRaised(d_->d, d_->w);
    XSync(d_->d, False);
}

void JanelaX11Simples::fechar() {
    if (d_->w == None) return;
    XDestroyWindow(d_->d, d_->w);
    d_->w = None;
    XFlush(d_->d);
}

namespace {

void mensagem_ao_gerente(Display* d, Window w, Atom tipo, long a, long b, long c) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = tipo;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = a;
    ev.xclient.data.l[1] = b;
    ev.xclient.data.l[2] = c;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
}

}  // namespace

void JanelaX11Simples::pedir_tela_cheia(bool ligada) {
    mensagem_ao_gerente(d_->d, d_->w, x11::atomo(d_->d, "_NET_WM_STATE"), ligada ? 1 : 0,
                        static_cast<long>(x11::atomo(d_->d, "_NET_WM_STATE_FULLSCREEN")), 0);
}

void JanelaX11Simples::maximizar() {
    // The initial state of a window not yet mapped; a mapped one asks.
    Atom estados[] = {x11::atomo(d_->d, "_NET_WM_STATE_MAXIMIZED_VERT"),
                      x11::atomo(d_->d, "_NET_WM_STATE_MAXIMIZED_HORZ")};
    XChangeProperty(d_->d, d_->w, x11::atomo(d_->d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(estados), 2);
    mensagem_ao_gerente(d_->d, d_->w, x11::atomo(d_->d, "_NET_WM_STATE"), 1,
                        static_cast<long>(x11::atomo(d_->d, "_NET_WM_STATE_MAXIMIZED_VERT")),
                        static_cast<long>(x11::atomo(d_->d, "_NET_WM_STATE_MAXIMIZED_HORZ")));
}

void JanelaX11Simples::ativar() {
    mensagem_ao_gerente(d_->d, d_->w, x11::atomo(d_->d, "_NET_ACTIVE_WINDOW"), 2, CurrentTime, 0);
}

void JanelaX11Simples::pedir_atencao(bool urgente) {
    XWMHints* h = XGetWMHints(d_->d, d_->w);
    XWMHints novo{};
    if (h) {
        novo = *h;
        XFree(h);
    }
    if (urgente) novo.flags |= XUrgencyHint;
    else novo.flags &= ~XUrgencyHint;
    XSetWMHints(d_->d, d_->w, &novo);
    XFlush(d_->d);
}

int JanelaX11Simples::processar_eventos(const std::function<void(const EventoDaAreaDeTrabalho&)>& aviso) {
    int n = 0;
    while (XPending(d_->d) > 0) {
        XEvent ev;
        XNextEvent(d_->d, &ev);
        if (ev.type == ClientMessage && ev.xclient.format == 32 && ev.xclient.window == d_->w) {
            EventoDaAreaDeTrabalho e{EventoDaAreaDeTrabalho::Tipo::mensagem};
            e.id = x11::kBaseMensagens + static_cast<std::uint32_t>(ev.xclient.message_type);
            e.janela = d_->w;
            if (aviso) aviso(e);
            ++n;
        }
    }
    return n;
}

std::optional<Retangulo> area_de_trabalho_ewmh() {
    x11::Conexao c;
    if (!c) return std::nullopt;
    Display* d = c.get();
    const Window raiz = DefaultRootWindow(d);
    const auto areas = x11::ler_cardinais(d, raiz, x11::atomo(d, "_NET_WORKAREA"));
    const auto atual = x11::ler_cardinal(d, raiz, x11::atomo(d, "_NET_CURRENT_DESKTOP")).value_or(0);
    if (areas.size() < 4 * (atual + 1)) return std::nullopt;
    const auto* a = &areas[4 * atual];
    return Retangulo{static_cast<std::int32_t>(a[0]), static_cast<std::int32_t>(a[1]),
                     static_cast<std::int32_t>(a[0] + a[2]), static_cast<std::int32_t>(a[1] + a[3])};
}

}  // namespace trelvo::plataforma
