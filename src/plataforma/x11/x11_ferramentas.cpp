#include "plataforma/x11/x11_ferramentas.hpp"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>

#include <mutex>
#include <optional>

#include "nucleo/log.hpp"
#include "plataforma/x11/x11_comum.hpp"
#include "plataforma/x11/x11_processo_do_cliente.hpp"
#undef Status  // Xlib's macro; ours is the type

namespace trelvo::plataforma {

namespace {

// One lazily opened connection, used under its own lock.
class ConexaoPreguicosa {
protected:
    Display* abrir(const char* chave) {
        if (c_) return c_->get();
        if (tentou_) return nullptr;
        tentou_ = true;
        auto c = std::make_unique<x11::Conexao>();
        if (!*c) {
            nucleo::registrar_aviso_uma_vez(chave, "sistema",
                                            std::string("sem display X11: ") + chave + " indisponível");
            return nullptr;
        }
        c_ = std::move(c);
        return c_->get();
    }
    std::mutex m_;

private:
    std::unique_ptr<x11::Conexao> c_;
    bool tentou_ = false;
};

class PrimeiroPlanoX11 final : public PrimeiroPlano, ConexaoPreguicosa {
public:
    std::optional<std::uint64_t> ocioso_ms() override {
        std::lock_guard lk(m_);
        Display* d = abrir("tempo de tela");
        if (!d) return std::nullopt;
        int ev = 0, er = 0;
        if (!XScreenSaverQueryExtension(d, &ev, &er)) {
            nucleo::registrar_aviso_uma_vez("x11-ocioso", "sistema",
                                            "tempo ocioso indisponível (sem a extensão XScreenSaver)");
            return std::nullopt;
        }
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (!info) return std::nullopt;
        std::optional<std::uint64_t> r;
        if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info)) r = info->idle;
        XFree(info);
        return r;
    }

    std::optional<JanelaDeUso> janela() override {
        std::lock_guard lk(m_);
        Display* d = abrir("tempo de tela");
        if (!d) return std::nullopt;
        const auto ativa = x11::ler_cardinal(d, DefaultRootWindow(d), x11::atomo(d, "_NET_ACTIVE_WINDOW"));
        if (!ativa || *ativa == 0) return std::nullopt;
        const Window w = static_cast<Window>(*ativa);
        JanelaDeUso j;
        if (auto pid = x11::ler_cardinal(d, w, x11::atomo(d, "_NET_WM_PID"))) j.pid = static_cast<std::uint32_t>(*pid);
        // Many programs publish no _NET_WM_PID; the server knows the client's process.
        if (!j.pid) {
            if (!processo_) processo_.emplace(d);
            j.pid = (*processo_)(w);
        }
        if (j.pid) j.caminho = x11::caminho_do_processo(j.pid);
        const Atom desktop = x11::atomo(d, "_NET_WM_WINDOW_TYPE_DESKTOP");
        for (auto t : x11::ler_cardinais(d, w, x11::atomo(d, "_NET_WM_WINDOW_TYPE")))
            if (t == desktop) j.area_de_trabalho = true;
        return j;
    }

private:
    std::optional<x11::ProcessoDoCliente> processo_;  // on the connection of abrir
};

class TecladoEAreaX11Real final : public TecladoEAreaX11, ConexaoPreguicosa {
public:
    nucleo::Status alternar_area_de_trabalho() override {
        std::lock_guard lk(m_);
        Display* d = abrir("área de trabalho");
        if (!d) return nucleo::erro("sem display");
        const Window raiz = DefaultRootWindow(d);
        const Atom mostrando = x11::atomo(d, "_NET_SHOWING_DESKTOP");
        const auto atual = x11::ler_cardinal(d, raiz, mostrando);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = raiz;
        e.xclient.message_type = mostrando;
        e.xclient.format = 32;
        e.xclient.data.l[0] = (atual && *atual) ? 0 : 1;
        if (!XSendEvent(d, raiz, False, SubstructureRedirectMask | SubstructureNotifyMask, &e))
            return nucleo::erro("o servidor X recusou a mensagem");
        XFlush(d);
        return nucleo::Status::sucesso();
    }

    nucleo::Status proximo_layout() override {
        std::lock_guard lk(m_);
        Display* d = abrir("teclado");
        if (!d) return nucleo::erro("sem display");
        XkbStateRec st{};
        if (XkbGetState(d, XkbUseCoreKbd, &st) != Success) return nucleo::erro("estado do teclado ilegível");
        const int n = static_cast<int>(layouts(d).size());
        if (n < 2) return nucleo::erro("só há um layout de teclado");
        if (!XkbLockGroup(d, XkbUseCoreKbd, static_cast<unsigned>((st.group + 1) % n)))
            return nucleo::erro("o servidor X recusou");
        XFlush(d);
        return nucleo::Status::sucesso();
    }

    nucleo::Status tocar_teclas(const std::vector<std::string>& teclas) override {
        std::lock_guard lk(m_);
        Display* d = abrir("teclas");
        if (!d) return nucleo::erro("sem display");
        int ev = 0, er = 0, maior = 0, menor = 0;
        if (!XTestQueryExtension(d, &ev, &er, &maior, &menor))
            return nucleo::erro("o servidor X não tem a extensão XTEST");
        std::vector<KeyCode> codigos;
        for (const auto& t : teclas) {
            const KeySym k = XStringToKeysym(t.c_str());
            const KeyCode c = k == NoSymbol ? 0 : XKeysymToKeycode(d, k);
            if (c == 0) return nucleo::erro("a tecla " + t + " não existe neste teclado");
            codigos.push_back(c);
        }
        for (KeyCode c : codigos) XTestFakeKeyEvent(d, c, True, CurrentTime);
        for (auto it = codigos.rbegin(); it != codigos.rend(); ++it) XTestFakeKeyEvent(d, *it, False, CurrentTime);
        XSync(d, False);
        return nucleo::Status::sucesso();
    }

    nucleo::Status pedir_ao_painel(const std::string& mensagem, const std::string& acao) override {
        std::lock_guard lk(m_);
        Display* d = abrir("painel");
        if (!d) return nucleo::erro("sem display");
        const Window raiz = DefaultRootWindow(d);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = raiz;
        e.xclient.message_type = x11::atomo(d, mensagem.c_str());
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(x11::atomo(d, acao.c_str()));
        e.xclient.data.l[1] = CurrentTime;
        if (!XSendEvent(d, raiz, False, StructureNotifyMask, &e))
            return nucleo::erro("o servidor X recusou a mensagem");
        XFlush(d);
        return nucleo::Status::sucesso();
    }

    std::string layout_atual() override {
        std::lock_guard lk(m_);
        Display* d = abrir("teclado");
        if (!d) return {};
        XkbStateRec st{};
        if (XkbGetState(d, XkbUseCoreKbd, &st) != Success) return {};
        const auto l = layouts(d);
        return st.group < l.size() ? l[st.group] : std::string();
    }

private:
    // The layouts of the rules names (rules, model, layout, variant,
    // options: NUL-separated), in group order.
    static std::vector<std::string> layouts(Display* d) {
        std::vector<std::string> r;
        Atom tipo = None;
        int formato = 0;
        unsigned long n = 0, resta = 0;
        unsigned char* dados = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), x11::atomo(d, "_XKB_RULES_NAMES"), 0, 1024, False, XA_STRING,
                               &tipo, &formato, &n, &resta, &dados) != Success ||
            !dados)
            return r;
        std::vector<std::string> campos;
        std::string atual;
        for (unsigned long i = 0; i < n; ++i) {
            if (dados[i] == 0) {
                campos.push_back(atual);
                atual.clear();
            } else {
                atual += static_cast<char>(dados[i]);
            }
        }
        campos.push_back(atual);
        XFree(dados);
        if (campos.size() < 3) return r;
        std::string parte;
        for (char c : campos[2] + ",") {
            if (c == ',') {
                r.push_back(parte);
                parte.clear();
            } else {
                parte += c;
            }
        }
        return r;
    }
};

}  // namespace

std::shared_ptr<PrimeiroPlano> criar_primeiro_plano_x11() { return std::make_shared<PrimeiroPlanoX11>(); }
std::shared_ptr<TecladoEAreaX11> criar_teclado_e_area_x11() { return std::make_shared<TecladoEAreaX11Real>(); }

}  // namespace trelvo::plataforma
