#include "plataforma/x11/x11_gancho_teclado.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "plataforma/x11/x11_comum.hpp"
#undef Status  // Xlib's macro; ours is the type
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "nucleo/log.hpp"

namespace trelvo::plataforma {

namespace {

SimboloDeTecla simbolo_do_keysym(KeySym k) {
    using S = SimboloDeTecla;
    switch (k) {
        case XK_Super_L:
            return S::super_esquerda;
        case XK_Super_R:
            return S::super_direita;
        case XK_Shift_L:
            return S::shift_esquerdo;
        case XK_Shift_R:
            return S::shift_direito;
        case XK_Control_L:
            return S::ctrl_esquerdo;
        case XK_Control_R:
            return S::ctrl_direito;
        case XK_Alt_L:
        case XK_Meta_L:
            return S::alt_esquerdo;
        case XK_Alt_R:
        case XK_Meta_R:
        case XK_ISO_Level3_Shift:
            return S::alt_direito;
        default:
            break;
    }
    if (k >= XK_0 && k <= XK_9) return simbolo_do_digito(static_cast<int>(k - XK_0));
    return S::outra;
}

// Key symbols by keycode, and the unmapped keycode of the masking key.
struct Mapa {
    std::array<SimboloDeTecla, 256> tecla{};
    int neutra = 0;

    void ler(Display* d) {
        int min = 8, max = 255;
        XDisplayKeycodes(d, &min, &max);
        tecla.fill(SimboloDeTecla::outra);
        neutra = 0;
        for (int kc = min; kc <= max && kc < 256; ++kc) {
            const KeySym k0 = XkbKeycodeToKeysym(d, static_cast<KeyCode>(kc), 0, 0);
            const KeySym k1 = XkbKeycodeToKeysym(d, static_cast<KeyCode>(kc), 0, 1);
            if (k0 == NoSymbol && k1 == NoSymbol) {
                if (neutra == 0) neutra = kc;
                continue;
            }
            tecla[static_cast<std::size_t>(kc)] = simbolo_do_keysym(k0);
        }
    }
};

// poll's timeout for the pump's wait: -1 (no limit) for one too long to count.
int espera_do_poll(std::chrono::milliseconds ate) {
    if (ate.count() < 0) return 0;
    return ate >= std::chrono::milliseconds(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(ate.count());
}

unsigned int mascara_do_modificador(Display* d, KeySym k, unsigned int padrao) {
    const KeyCode kc = XKeysymToKeycode(d, k);
    if (kc == 0) return padrao;
    XModifierKeymap* m = XGetModifierMapping(d);
    if (!m) return padrao;
    unsigned int r = 0;
    for (int mod = 0; mod < 8 && r == 0; ++mod)
        for (int i = 0; i < m->max_keypermod; ++i)
            if (m->modifiermap[mod * m->max_keypermod + i] == kc) {
                r = 1u << mod;
                break;
            }
    XFreeModifiermap(m);
    return r ? r : padrao;
}

class GanchoX11 final : public GanchoTeclado {
public:
    GanchoX11(ProcedimentoGancho p, std::function<bool()> deve_capturar, std::atomic<bool>* capturando)
        : procedimento_(std::move(p)),
          deve_capturar_(std::move(deve_capturar)),
          capturando_publico_(capturando),
          despertador_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~GanchoX11() override {
        remover();
        if (despertador_ >= 0) ::close(despertador_);
    }

    bool instalar(std::string& erro) override {
        // The new connection listens before the old one goes: a refusal
        // leaves the hook in force, and no key falls between the two.
        Display* novo = x11::abrir_conexao();
        if (!novo) {
            erro = "gancho de teclado indisponível: sem tela X";
            return false;
        }
        int opcode = 0, evento = 0, falha = 0;
        int maior = 2, menor = 2;
        if (!XQueryExtension(novo, "XInputExtension", &opcode, &evento, &falha) ||
            XIQueryVersion(novo, &maior, &menor) != Success) {
            erro = "gancho de teclado indisponível: sem XInput2";
            x11::fechar_conexao(novo);
            return false;
        }
        std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
        XISetMask(bits.data(), XI_RawKeyPress);
        XISetMask(bits.data(), XI_RawKeyRelease);
        XIEventMask m{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
        XISelectEvents(novo, DefaultRootWindow(novo), &m, 1);
        XSync(novo, False);
        if (const int e = x11::tomar_primeiro_erro(novo); e != 0) {
            erro = "gancho de teclado indisponível: XInput2 recusou os eventos (erro X " + std::to_string(e) + ")";
            x11::fechar_conexao(novo);
            return false;
        }
        remover();
        d_ = novo;
        opcode_ = opcode;
        mapa_.ler(d_);
        ler_dispositivos_xtest();
        return true;
    }

    void remover() override {
        if (!d_) return;
        soltar_capturas();
        x11::fechar_conexao(d_);
        d_ = nullptr;
        vistos_.fill(Visto{});
    }

    bool bombeia() const override { return true; }

    void bombear(std::chrono::milliseconds ate) override {
        if (!d_) {
            pollfd p{despertador_, POLLIN, 0};
            ::poll(&p, despertador_ >= 0 ? 1 : 0, espera_do_poll(ate));
            esvaziar_despertador();
            return;
        }
        atualizar_capturas();
        if (XPending(d_) == 0) {
            pollfd p[2] = {{ConnectionNumber(d_), POLLIN, 0}, {despertador_, POLLIN, 0}};
            ::poll(p, despertador_ >= 0 ? 2 : 1, espera_do_poll(ate));
            esvaziar_despertador();
        }
        while (d_ && XPending(d_) > 0) {
            XEvent ev;
            XNextEvent(d_, &ev);
            tratar(ev);
        }
    }

    void acordar() override {
        if (despertador_ < 0) return;
        const std::uint64_t um = 1;
        // A full counter already wakes the pump: a refused write loses nothing.
        if (::write(despertador_, &um, sizeof um) < 0) return;
    }

private:
    void esvaziar_despertador() {
        std::uint64_t n = 0;
        if (despertador_ >= 0 && ::read(despertador_, &n, sizeof n) < 0) return;  // nothing was pending
    }

    struct Visto {
        Time tempo = 0;
        bool baixa = false;
        bool engolida = false;
        bool valido = false;
    };

    void ler_dispositivos_xtest() {
        xtest_.clear();
        int n = 0;
        XIDeviceInfo* info = XIQueryDevice(d_, XIAllDevices, &n);
        for (int i = 0; i < n; ++i)
            if (info[i].name && std::string(info[i].name).find("XTEST") != std::string::npos)
                xtest_.insert(info[i].deviceid);
        if (info) XIFreeDeviceInfo(info);
    }

    bool chamar(std::uint32_t kc, bool baixa, Time tempo, bool injetada) {
        EventoTeclado e;
        e.tecla = kc < 256 ? mapa_.tecla[kc] : SimboloDeTecla::outra;
        if (kc == static_cast<std::uint32_t>(mapa_.neutra)) e.tecla = SimboloDeTecla::neutra;
        e.baixa = baixa;
        e.tempo = static_cast<std::uint32_t>(tempo);
        e.injetada = injetada;
        // The masking keystroke is the one key with no symbol, sent through XTEST.
        e.propria = injetada && e.tecla == SimboloDeTecla::neutra;
        e.codigo = kc;
        return procedimento_ && procedimento_(e);
    }

    // One key event, met once: while our grab is active the server sends the
    // keys to us as core events and may hold back their raw events, so both
    // paths are fed and an event seen on both (same key, direction and time)
    // is decided once.
    bool processar(std::uint32_t kc, bool baixa, Time tempo, bool injetada) {
        auto& v = vistos_[kc & 0xFF];
        if (v.valido && v.tempo == tempo && v.baixa == baixa) return v.engolida;
        const bool engolida = chamar(kc, baixa, tempo, injetada);
        v = Visto{tempo, baixa, engolida, true};
        return engolida;
    }

    void tratar(XEvent& ev) {
        if (ev.type == GenericEvent && ev.xcookie.extension == opcode_ && XGetEventData(d_, &ev.xcookie)) {
            const auto* r = static_cast<const XIRawEvent*>(ev.xcookie.data);
            if (ev.xcookie.evtype == XI_RawKeyPress || ev.xcookie.evtype == XI_RawKeyRelease)
                (void)processar(static_cast<std::uint32_t>(r->detail), ev.xcookie.evtype == XI_RawKeyPress, r->time,
                                xtest_.count(r->sourceid) != 0);
            XFreeEventData(d_, &ev.xcookie);
            return;
        }
        if (ev.type == KeyPress) {
            // Only our grabs deliver core key events to this connection.
            const bool engolida = processar(ev.xkey.keycode, true, ev.xkey.time, false);
            XAllowEvents(d_, engolida ? AsyncKeyboard : ReplayKeyboard, ev.xkey.time);
            XFlush(d_);
            return;
        }
        if (ev.type == KeyRelease) {
            (void)processar(ev.xkey.keycode, false, ev.xkey.time, false);
            return;
        }
        if (ev.type == MappingNotify) {
            XRefreshKeyboardMapping(&ev.xmapping);
            mapa_.ler(d_);
            if (capturando_) {
                soltar_capturas();
                atualizar_capturas();
            }
        }
    }

    std::vector<unsigned int> modificadores() {
        const unsigned int super = mascara_do_modificador(d_, XK_Super_L, Mod4Mask);
        const unsigned int num = mascara_do_modificador(d_, XK_Num_Lock, Mod2Mask);
        std::vector<unsigned int> r;
        for (unsigned int base : {super, super | ShiftMask})
            for (unsigned int extra : {0u, static_cast<unsigned int>(LockMask), num, LockMask | num})
                r.push_back(base | extra);
        return r;
    }

    void atualizar_capturas() {
        const bool quer = !recusada_ && deve_capturar_ && deve_capturar_();
        if (quer == capturando_) return;
        if (!quer) {
            soltar_capturas();
            return;
        }
        const Window raiz = DefaultRootWindow(d_);
        (void)x11::tomar_primeiro_erro(d_);
        for (KeySym k = XK_0; k <= XK_9; ++k) {
            const KeyCode kc = XKeysymToKeycode(d_, k);
            if (kc == 0) continue;
            for (unsigned int m : modificadores()) {
                XGrabKey(d_, kc, m, raiz, False, GrabModeAsync, GrabModeSync);
                capturas_.emplace_back(kc, m);
            }
        }
        XSync(d_, False);
        capturando_ = true;
        if (const int e = x11::tomar_primeiro_erro(d_); e != 0) {
            soltar_capturas();
            recusada_ = true;
            nucleo::registrar_log("aviso", "atalhos",
                                  "outro programa já captura Super+dígito (erro X " + std::to_string(e) +
                                      "); o gancho só observa as teclas");
            return;
        }
        if (capturando_publico_) capturando_publico_->store(true);
    }

    void soltar_capturas() {
        if (!d_) return;
        const Window raiz = DefaultRootWindow(d_);
        for (const auto& [kc, m] : capturas_) XUngrabKey(d_, kc, m, raiz);
        capturas_.clear();
        capturando_ = false;
        if (capturando_publico_) capturando_publico_->store(false);
        XSync(d_, False);
        (void)x11::tomar_primeiro_erro(d_);
    }

    ProcedimentoGancho procedimento_;
    std::function<bool()> deve_capturar_;
    std::atomic<bool>* capturando_publico_;
    Display* d_ = nullptr;
    int opcode_ = 0;
    Mapa mapa_;
    std::set<int> xtest_;
    std::array<Visto, 256> vistos_{};
    std::vector<std::pair<KeyCode, unsigned int>> capturas_;
    bool capturando_ = false;
    bool recusada_ = false;  // logged once; observe-only from then on
    int despertador_ = -1;   // eventfd: acordar() cuts the pump's wait short
};

class TecladoX11 final : public Teclado {
public:
    explicit TecladoX11(Display* d) : d_(d) { mapa_.ler(d_); }
    ~TecladoX11() override { x11::fechar_conexao(d_); }

    bool tecla_baixa(SimboloDeTecla tecla) override { return teclas_baixas(std::span(&tecla, 1)) != 0; }

    // One round trip for all the keys asked about.
    std::uint32_t teclas_baixas(std::span<const SimboloDeTecla> teclas) override {
        std::lock_guard lk(m_);
        char mapa[32] = {};
        XQueryKeymap(d_, mapa);
        std::uint32_t r = 0;
        for (std::size_t kc = 0; kc < mapa_.tecla.size(); ++kc) {
            if (!(mapa[kc / 8] & (1 << (kc % 8)))) continue;
            for (std::size_t i = 0; i < teclas.size() && i < 32; ++i)
                if (mapa_.tecla[kc] == teclas[i]) r |= 1u << i;
        }
        return r;
    }

    std::uint32_t injetar_tecla_neutra() override {
        std::lock_guard lk(m_);
        if (mapa_.neutra == 0) {
            nucleo::registrar_aviso_uma_vez("tecla-neutra", "atalhos",
                                            "o teclado não tem código livre para a tecla neutra");
            return 0;
        }
        const auto kc = static_cast<unsigned int>(mapa_.neutra);
        std::uint32_t n = XTestFakeKeyEvent(d_, kc, True, CurrentTime) ? 1 : 0;
        const bool subiu = XTestFakeKeyEvent(d_, kc, False, CurrentTime);
        if (subiu) ++n;
        if (n == 1 && !subiu && XTestFakeKeyEvent(d_, kc, False, CurrentTime)) ++n;
        XFlush(d_);
        return n;
    }

private:
    std::mutex m_;
    Display* d_;
    Mapa mapa_;
};

}  // namespace

std::unique_ptr<GanchoTeclado> criar_gancho_teclado_x11(ProcedimentoGancho procedimento,
                                                        std::function<bool()> deve_capturar,
                                                        std::atomic<bool>* capturando) {
    return std::make_unique<GanchoX11>(std::move(procedimento), std::move(deve_capturar), capturando);
}

std::unique_ptr<Teclado> criar_teclado_x11() {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    int evento = 0, erro = 0, maior = 0, menor = 0;
    if (!XTestQueryExtension(d, &evento, &erro, &maior, &menor)) {
        x11::fechar_conexao(d);
        return nullptr;
    }
    return std::make_unique<TecladoX11>(d);
}

}  // namespace trelvo::plataforma
