#include "plataforma/x11/x11_janelas.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "plataforma/x11/x11_comum.hpp"

namespace trelvo {

namespace x11 {

std::optional<plataforma::Bitmap> escolher_icone_argb(const std::vector<unsigned long>& v, int lado) {
    const std::uint64_t total = v.size();
    std::uint64_t p = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> melhor;  // offset of the pixels, entry index unused
    std::int64_t melhor_l = 0, melhor_a = 0;
    while (p + 2 <= total) {
        const std::uint64_t l = v[p] & 0xFFFFFFFFul, a = v[p + 1] & 0xFFFFFFFFul;
        if (l == 0 || a == 0 || l > 1024 || a > 1024) break;
        if (p + 2 + l * a > total) break;
        const std::int64_t maior = static_cast<std::int64_t>(std::max(l, a));
        const std::int64_t dist = std::abs(maior - lado);
        const std::int64_t dist_melhor = std::abs(std::max(melhor_l, melhor_a) - lado);
        if (!melhor || dist < dist_melhor || (dist == dist_melhor && maior > std::max(melhor_l, melhor_a))) {
            melhor = std::make_pair(p + 2, 0);
            melhor_l = static_cast<std::int64_t>(l);
            melhor_a = static_cast<std::int64_t>(a);
        }
        p += 2 + l * a;
    }
    if (!melhor) return std::nullopt;
    plataforma::Bitmap b;
    b.largura = static_cast<std::int32_t>(melhor_l);
    b.altura = static_cast<std::int32_t>(melhor_a);
    b.bgra.resize(static_cast<std::size_t>(melhor_l * melhor_a) * 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(melhor_l * melhor_a); ++i) {
        const unsigned long argb = v[melhor->first + i];
        b.bgra[i * 4 + 0] = static_cast<std::uint8_t>(argb & 0xFF);
        b.bgra[i * 4 + 1] = static_cast<std::uint8_t>((argb >> 8) & 0xFF);
        b.bgra[i * 4 + 2] = static_cast<std::uint8_t>((argb >> 16) & 0xFF);
        b.bgra[i * 4 + 3] = static_cast<std::uint8_t>((argb >> 24) & 0xFF);
    }
    return b;
}

}  // namespace x11

namespace {

using plataforma::IdJanela;

// A property as read: its type and format, and its items (format 32) or
// bytes (format 8).
struct Valor {
    Atom tipo = None;
    int formato = 0;
    std::vector<unsigned long> itens;
    std::string bytes;
};

std::string latin1_para_utf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class LeitorDeJanelasX11 final : public plataforma::LeitorDeJanelas {
public:
    explicit LeitorDeJanelasX11(Display* d) : d_(d), raiz_(DefaultRootWindow(d)) {
        const auto a = [d](const char* n) { return x11::atomo(d, n); };
        a_clientes_ = a("_NET_CLIENT_LIST");
        a_ativa_ = a("_NET_ACTIVE_WINDOW");
        a_desktop_atual_ = a("_NET_CURRENT_DESKTOP");
        a_desktop_ = a("_NET_WM_DESKTOP");
        a_nome_ = a("_NET_WM_NAME");
        a_utf8_ = a("UTF8_STRING");
        a_texto_composto_ = a("COMPOUND_TEXT");
        a_estado_ = a("_NET_WM_STATE");
        a_oculta_ = a("_NET_WM_STATE_HIDDEN");
        a_sem_barra_ = a("_NET_WM_STATE_SKIP_TASKBAR");
        a_atencao_ = a("_NET_WM_STATE_DEMANDS_ATTENTION");
        a_tipo_ = a("_NET_WM_WINDOW_TYPE");
        a_pid_ = a("_NET_WM_PID");
        a_wm_state_ = a("WM_STATE");
        a_icone_ = a("_NET_WM_ICON");
        a_app_gtk_ = a("_GTK_APPLICATION_ID");
        a_maquina_ = a("WM_CLIENT_MACHINE");
        for (const char* t : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR",
                              "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_SPLASH",
                              "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                              "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                              "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND"})
            tipos_ferramenta_.push_back(a(t));
        tipos_de_app_ = {a("_NET_WM_WINDOW_TYPE_NORMAL"), a("_NET_WM_WINDOW_TYPE_DIALOG")};
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0) host_ = host;
        if (::pipe2(acordador_, O_CLOEXEC | O_NONBLOCK) != 0) acordador_[0] = acordador_[1] = -1;
        XSelectInput(d_, raiz_, PropertyChangeMask);
        XFlush(d_);
    }

    ~LeitorDeJanelasX11() override {
        for (int fd : acordador_)
            if (fd >= 0) ::close(fd);
        x11::fechar_conexao(d_);
    }

    std::vector<IdJanela> janelas() override {
        processar();
        if (lista_suja_) {
            const auto lista = x11::ler_cardinais(d_, raiz_, a_clientes_);
            std::unordered_map<Window, Registro> novos;
            for (unsigned long w : lista) {
                auto it = registros_.find(w);
                if (it != registros_.end()) {
                    novos.emplace(w, std::move(it->second));
                    registros_.erase(it);
                } else {
                    // Watch before reading, so no change between the two is missed.
                    XSelectInput(d_, static_cast<Window>(w), PropertyChangeMask | StructureNotifyMask);
                    novos.emplace(w, Registro{});
                }
            }
            for (auto& [w, r] : registros_)
                if (!r.sumiu) XSelectInput(d_, w, NoEventMask);
            registros_ = std::move(novos);
            lista_.assign(lista.begin(), lista.end());
            lista_suja_ = false;
            XFlush(d_);
        }
        std::vector<IdJanela> out;
        out.reserve(lista_.size());
        for (Window w : lista_) out.push_back(static_cast<IdJanela>(w));
        return out;
    }

    std::optional<plataforma::LeituraJanela> ler(IdJanela id) override {
        processar();
        const Window w = static_cast<Window>(id);
        if (id <= 0) return std::nullopt;
        auto it = registros_.find(w);
        Registro avulso;
        Registro& r = it != registros_.end() ? it->second : avulso;
        if (r.sumiu) return std::nullopt;
        if (r.sujo) {
            if (!reler(w, r)) {
                r.sumiu = true;
                return std::nullopt;
            }
            r.sujo = false;
        }
        plataforma::LeituraJanela l = r.leitura;
        const auto atual = desktop_atual();
        l.encoberta = r.desktop && *r.desktop != 0xFFFFFFFFul && atual && *r.desktop != *atual;
        return l;
    }

    IdJanela janela_em_frente() override {
        processar();
        if (ativa_suja_) {
            ativa_ = x11::ler_cardinal(d_, raiz_, a_ativa_).value_or(None);
            ativa_suja_ = false;
        }
        return static_cast<IdJanela>(ativa_);
    }

    std::optional<plataforma::Bitmap> icone_da_janela(IdJanela id, int lado) override {
        processar();
        auto it = registros_.find(static_cast<Window>(id));
        if (it == registros_.end() || it->second.sumiu) return std::nullopt;
        Registro& r = it->second;
        if (r.icone_sujo || r.lado_do_icone != lado) {
            // 4 MiB of pixels at most: larger icons are not read whole.
            const auto v = propriedade(static_cast<Window>(id), a_icone_, 1L << 20);
            if (!v) return std::nullopt;
            r.icone = v->formato == 32 ? x11::escolher_icone_argb(v->itens, lado) : std::nullopt;
            r.lado_do_icone = lado;
            r.icone_sujo = false;
        }
        return r.icone;
    }

    std::string caminho_do_processo(std::uint32_t pid) override {
        if (pid == 0) return {};
        char buf[4096];
        const std::string link = "/proc/" + std::to_string(pid) + "/exe";
        const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return {};
        std::string s(buf, static_cast<std::size_t>(n));
        // A program replaced on disk while it runs still is that program.
        constexpr std::string_view kApagado = " (deleted)";
        if (s.size() > kApagado.size() && s.ends_with(kApagado)) s.resize(s.size() - kApagado.size());
        return s;
    }

    std::uint32_t pid_proprio() override { return static_cast<std::uint32_t>(::getpid()); }

    bool esperar_mudanca(std::chrono::milliseconds ate) override {
        using namespace std::chrono;
        if (processar()) return true;
        const auto limite = steady_clock::now() + ate;
        for (;;) {
            XFlush(d_);
            const auto resta = duration_cast<milliseconds>(limite - steady_clock::now());
            if (resta <= 0ms) return false;
            pollfd p[2] = {{ConnectionNumber(d_), POLLIN, 0}, {acordador_[0], POLLIN, 0}};
            const int r = ::poll(p, acordador_[0] >= 0 ? 2 : 1, static_cast<int>(resta.count()));
            if (r > 0 && (p[1].revents & POLLIN)) {
                char lixo[64];
                while (::read(acordador_[0], lixo, sizeof lixo) > 0) {
                }
                return false;
            }
            if (r > 0 && processar()) return true;
        }
    }

    void acordar() override {
        if (acordador_[1] < 0) return;
        const char c = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t n = ::write(acordador_[1], &c, 1);
    }

private:
    struct Registro {
        bool sujo = true;
        bool sumiu = false;
        plataforma::LeituraJanela leitura;
        std::optional<unsigned long> desktop;
        bool icone_sujo = true;
        int lado_do_icone = 0;
        std::optional<plataforma::Bitmap> icone;
    };

    // Takes in the notices that arrived; true when one of them can change
    // the list.
    bool processar() {
        bool relevante = false;
        while (XPending(d_) > 0) {
            XEvent ev;
            XNextEvent(d_, &ev);
            relevante = tratar(ev) || relevante;
        }
        return relevante;
    }

    bool tratar(const XEvent& ev) {
        switch (ev.type) {
            case PropertyNotify: {
                const auto& p = ev.xproperty;
                if (p.window == raiz_) {
                    if (p.atom == a_clientes_) return lista_suja_ = true;
                    if (p.atom == a_ativa_) return ativa_suja_ = true;
                    if (p.atom == a_desktop_atual_) return desktop_sujo_ = true;
                    return false;
                }
                auto it = registros_.find(p.window);
                if (it == registros_.end()) return false;
                if (p.atom == a_icone_) return it->second.icone_sujo = true;
                if (p.atom == XA_WM_NAME || p.atom == a_nome_ || p.atom == a_estado_ || p.atom == XA_WM_HINTS ||
                    p.atom == a_desktop_ || p.atom == a_tipo_ || p.atom == XA_WM_TRANSIENT_FOR ||
                    p.atom == a_wm_state_ || p.atom == XA_WM_CLASS || p.atom == a_app_gtk_ || p.atom == a_pid_ ||
                    p.atom == a_maquina_)
                    return it->second.sujo = true;
                return false;
            }
            case DestroyNotify: {
                auto it = registros_.find(ev.xdestroywindow.window);
                if (it == registros_.end()) return false;
                it->second.sumiu = true;
                return true;
            }
            case MapNotify:
            case UnmapNotify: {
                const Window w = ev.type == MapNotify ? ev.xmap.window : ev.xunmap.window;
                auto it = registros_.find(w);
                if (it == registros_.end()) return false;
                return it->second.sujo = true;
            }
            default: return false;
        }
    }

    std::optional<unsigned long> desktop_atual() {
        if (desktop_sujo_) {
            desktop_atual_ = x11::ler_cardinal(d_, raiz_, a_desktop_atual_);
            desktop_sujo_ = false;
        }
        return desktop_atual_;
    }

    // None when the request failed: the window is gone.
    std::optional<Valor> propriedade(Window w, Atom a, long comprimento = 4096) {
        Atom tipo = None;
        int formato = 0;
        unsigned long n = 0, resto = 0;
        unsigned char* dados = nullptr;
        if (XGetWindowProperty(d_, w, a, 0, comprimento, False, AnyPropertyType, &tipo, &formato, &n, &resto, &dados) !=
            Success)
            return std::nullopt;
        Valor v;
        v.tipo = tipo;
        v.formato = formato;
        if (dados) {
            if (formato == 32) {
                // Format 32 comes back as an array of long.
                const auto* p = reinterpret_cast<const unsigned long*>(dados);
                v.itens.assign(p, p + n);
            } else if (formato == 8) {
                v.bytes.assign(reinterpret_cast<const char*>(dados), n);
            }
            XFree(dados);
        }
        return v;
    }

    std::string texto_de(const Valor& v) {
        if (v.formato != 8) return {};
        if (v.tipo == XA_STRING) return latin1_para_utf8(v.bytes);
        if (v.tipo == a_texto_composto_) {
            XTextProperty tp;
            tp.value = reinterpret_cast<unsigned char*>(const_cast<char*>(v.bytes.data()));
            tp.encoding = v.tipo;
            tp.format = 8;
            tp.nitems = v.bytes.size();
            char** lista = nullptr;
            int n = 0;
            std::string out;
            if (Xutf8TextPropertyToTextList(d_, &tp, &lista, &n) >= Success && lista) {
                for (int i = 0; i < n; ++i) out += lista[i];
                XFreeStringList(lista);
            }
            return out;
        }
        return v.bytes;
    }

    // Reads every property the list uses; false when the window went away.
    bool reler(Window w, Registro& r) {
        XWindowAttributes atrib;
        if (!XGetWindowAttributes(d_, w, &atrib)) return false;
        plataforma::LeituraJanela l;
        l.id = static_cast<IdJanela>(w);

        const auto wm_state = propriedade(w, a_wm_state_, 2);
        const auto transiente = propriedade(w, XA_WM_TRANSIENT_FOR, 1);
        const auto tipos = propriedade(w, a_tipo_);
        const auto estado = propriedade(w, a_estado_);
        const auto dicas = propriedade(w, XA_WM_HINTS, 9);
        const auto nome = propriedade(w, a_nome_, 1024);
        const auto desktop = propriedade(w, a_desktop_, 1);
        const auto pid = propriedade(w, a_pid_, 1);
        const auto maquina = propriedade(w, a_maquina_, 256);
        const auto classe = propriedade(w, XA_WM_CLASS, 256);
        const auto app = propriedade(w, a_app_gtk_, 256);
        if (!wm_state || !transiente || !tipos || !estado || !dicas || !nome || !desktop || !pid || !maquina ||
            !classe || !app)
            return false;

        if (!wm_state->itens.empty() && wm_state->tipo == a_wm_state_)
            l.visivel = wm_state->itens[0] == NormalState || wm_state->itens[0] == IconicState;
        else
            l.visivel = atrib.map_state == IsViewable;
        l.tem_dono = !transiente->itens.empty() && transiente->itens[0] != None && transiente->itens[0] != w;
        for (unsigned long t : tipos->itens) {
            // The first type this reader knows decides.
            if (std::find(tipos_ferramenta_.begin(), tipos_ferramenta_.end(), t) != tipos_ferramenta_.end()) {
                l.ferramenta = true;
                break;
            }
            if (std::find(tipos_de_app_.begin(), tipos_de_app_.end(), t) != tipos_de_app_.end()) break;
        }
        for (unsigned long s : estado->itens) {
            if (s == a_oculta_) l.minimizada = true;
            if (s == a_sem_barra_) l.ferramenta = true;
            if (s == a_atencao_) l.pede_atencao = true;
        }
        if (!dicas->itens.empty() && (dicas->itens[0] & XUrgencyHint)) l.pede_atencao = true;

        if (!nome->bytes.empty() && nome->tipo == a_utf8_) {
            l.titulo = nome->bytes;
        } else {
            const auto antigo = propriedade(w, XA_WM_NAME, 1024);
            if (!antigo) return false;
            l.titulo = texto_de(*antigo);
        }
        r.desktop = desktop->itens.empty() ? std::nullopt : std::optional<unsigned long>(desktop->itens[0] & 0xFFFFFFFFul);
        // A process id of another machine names no process here.
        const std::string host = texto_de(*maquina);
        if (!pid->itens.empty() && (host.empty() || host == host_)) l.pid = static_cast<std::uint32_t>(pid->itens[0]);
        if (classe->formato == 8) {
            const std::string& c = classe->bytes;
            const auto zero = c.find('\0');
            l.instancia = c.substr(0, zero);
            if (zero != std::string::npos) {
                const auto fim = c.find('\0', zero + 1);
                l.classe = c.substr(zero + 1, fim == std::string::npos ? std::string::npos : fim - zero - 1);
            }
        }
        l.id_aplicativo = app->formato == 8 ? app->bytes : std::string();
        r.leitura = std::move(l);
        return true;
    }

    Display* d_;
    Window raiz_;
    int acordador_[2] = {-1, -1};
    std::string host_;
    Atom a_clientes_, a_ativa_, a_desktop_atual_, a_desktop_, a_nome_, a_utf8_, a_texto_composto_, a_estado_,
        a_oculta_, a_sem_barra_, a_atencao_, a_tipo_, a_pid_, a_wm_state_, a_icone_, a_app_gtk_, a_maquina_;
    std::vector<unsigned long> tipos_ferramenta_, tipos_de_app_;

    std::unordered_map<Window, Registro> registros_;
    std::vector<Window> lista_;
    bool lista_suja_ = true;
    Window ativa_ = None;
    bool ativa_suja_ = true;
    std::optional<unsigned long> desktop_atual_;
    bool desktop_sujo_ = true;
};

}  // namespace

std::unique_ptr<plataforma::LeitorDeJanelas> abrir_leitor_de_janelas_x11() {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<LeitorDeJanelasX11>(d);
}

}  // namespace trelvo
