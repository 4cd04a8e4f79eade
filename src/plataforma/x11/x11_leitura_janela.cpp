#include "plataforma/x11/x11_leitura_janela.hpp"

#include <unistd.h>

#include <algorithm>

#include "nucleo/utf8.hpp"

namespace trelvo::plataforma::x11 {

namespace {

// Each Latin-1 byte is the code point of the same number.
std::string latin1_para_utf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) nucleo::anexar_utf8(out, c);
    return out;
}

}  // namespace

AtomosDeJanela::AtomosDeJanela(Display* d) {
    const auto a = [d](const char* n) { return atomo(d, n); };
    clientes = a("_NET_CLIENT_LIST");
    ativa = a("_NET_ACTIVE_WINDOW");
    desktop_atual = a("_NET_CURRENT_DESKTOP");
    desktop = a("_NET_WM_DESKTOP");
    nome = a("_NET_WM_NAME");
    utf8 = a("UTF8_STRING");
    texto_composto = a("COMPOUND_TEXT");
    estado = a("_NET_WM_STATE");
    oculta = a("_NET_WM_STATE_HIDDEN");
    sem_barra = a("_NET_WM_STATE_SKIP_TASKBAR");
    atencao = a("_NET_WM_STATE_DEMANDS_ATTENTION");
    tipo = a("_NET_WM_WINDOW_TYPE");
    wm_state = a("WM_STATE");
    icone = a("_NET_WM_ICON");
    app_gtk = a("_GTK_APPLICATION_ID");
    maquina = a("WM_CLIENT_MACHINE");
    for (const char* t :
         {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR",
          "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_SPLASH",
          "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
          "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND"})
        tipos_ferramenta.push_back(a(t));
    tipos_de_app = {a("_NET_WM_WINDOW_TYPE_NORMAL"), a("_NET_WM_WINDOW_TYPE_DIALOG")};
}

std::optional<Propriedade> ler_propriedade(Display* d, Window w, Atom a, long comprimento) {
    Atom tipo = None;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    if (XGetWindowProperty(d, w, a, 0, comprimento, False, AnyPropertyType, &tipo, &formato, &n, &resto, &dados) !=
        Success)
        return std::nullopt;
    Propriedade v;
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

std::string texto_da_propriedade(Display* d, const Propriedade& v, const AtomosDeJanela& a) {
    if (v.formato != 8) return {};
    if (v.tipo == XA_STRING) return latin1_para_utf8(v.bytes);
    if (v.tipo == a.texto_composto) {
        XTextProperty tp;
        tp.value = reinterpret_cast<unsigned char*>(const_cast<char*>(v.bytes.data()));
        tp.encoding = v.tipo;
        tp.format = 8;
        tp.nitems = v.bytes.size();
        char** lista = nullptr;
        int n = 0;
        std::string out;
        if (Xutf8TextPropertyToTextList(d, &tp, &lista, &n) >= Success && lista) {
            for (int i = 0; i < n; ++i) out += lista[i];
            XFreeStringList(lista);
        }
        return out;
    }
    return v.bytes;
}

std::optional<LeituraX11> ler_janela(Display* d, Window w, const AtomosDeJanela& a, const std::string& host,
                                     const ProcessoDoCliente* processo) {
    XWindowAttributes atrib;
    if (!XGetWindowAttributes(d, w, &atrib)) return std::nullopt;
    const auto wm_state = ler_propriedade(d, w, a.wm_state, 2);
    const auto transiente = ler_propriedade(d, w, XA_WM_TRANSIENT_FOR, 1);
    const auto tipos = ler_propriedade(d, w, a.tipo);
    const auto estado = ler_propriedade(d, w, a.estado);
    const auto dicas = ler_propriedade(d, w, XA_WM_HINTS, 9);
    const auto nome = ler_propriedade(d, w, a.nome, 1024);
    const auto desktop = ler_propriedade(d, w, a.desktop, 1);
    const auto maquina = ler_propriedade(d, w, a.maquina, 256);
    const auto classe = ler_propriedade(d, w, XA_WM_CLASS, 256);
    const auto app = ler_propriedade(d, w, a.app_gtk, 256);
    // Any failed request: the window went away in the middle.
    if (!wm_state || !transiente || !tipos || !estado || !dicas || !nome || !desktop || !maquina || !classe || !app)
        return std::nullopt;

    LeituraX11 r;
    auto& l = r.leitura;
    l.id = static_cast<nucleo::IdJanela>(w);
    if (!wm_state->itens.empty() && wm_state->tipo == a.wm_state)
        l.visivel = wm_state->itens[0] == NormalState || wm_state->itens[0] == IconicState;
    else l.visivel = atrib.map_state == IsViewable;
    l.tem_dono = !transiente->itens.empty() && transiente->itens[0] != None && transiente->itens[0] != w;
    for (unsigned long t : tipos->itens) {
        // The first type this reader knows decides.
        if (std::find(a.tipos_ferramenta.begin(), a.tipos_ferramenta.end(), t) != a.tipos_ferramenta.end()) {
            l.ferramenta = true;
            break;
        }
        if (std::find(a.tipos_de_app.begin(), a.tipos_de_app.end(), t) != a.tipos_de_app.end()) break;
    }
    for (unsigned long s : estado->itens) {
        if (s == a.oculta) l.minimizada = true;
        if (s == a.sem_barra) l.ferramenta = true;
        if (s == a.atencao) l.pede_atencao = true;
    }
    if (!dicas->itens.empty() && (dicas->itens[0] & XUrgencyHint)) l.pede_atencao = true;

    if (!nome->bytes.empty() && nome->tipo == a.utf8) {
        l.titulo = nome->bytes;
    } else {
        const auto antigo = ler_propriedade(d, w, XA_WM_NAME, 1024);
        if (!antigo) return std::nullopt;
        l.titulo = texto_da_propriedade(d, *antigo, a);
    }
    if (!desktop->itens.empty()) r.desktop = desktop->itens[0] & 0xFFFFFFFFul;
    // The owner is the server's answer alone: _NET_WM_PID is whatever the
    // client wrote, and end task, pinning and new window act on that process.
    // A window of another machine names its local carrier (ssh) there.
    const std::string maquina_da_janela = texto_da_propriedade(d, *maquina, a);
    const bool local = maquina_da_janela.empty() || maquina_da_janela == host;
    if (local && processo) l.pid = (*processo)(w);
    if (classe->formato == 8) {
        const std::string& c = classe->bytes;
        const auto zero = c.find('\0');
        l.instancia = c.substr(0, zero);
        if (zero != std::string::npos) {
            const auto fim = c.find('\0', zero + 1);
            l.classe = c.substr(zero + 1, fim == std::string::npos ? std::string::npos : fim - zero - 1);
        }
    }
    if (app->formato == 8) l.id_aplicativo = app->bytes;
    return r;
}

bool altera_leitura(const AtomosDeJanela& a, Atom p) {
    return p == XA_WM_NAME || p == a.nome || p == a.estado || p == XA_WM_HINTS || p == a.desktop || p == a.tipo ||
           p == XA_WM_TRANSIENT_FOR || p == a.wm_state || p == XA_WM_CLASS || p == a.app_gtk || p == a.maquina;
}

bool encoberta(std::optional<unsigned long> desktop, std::optional<unsigned long> atual) {
    return desktop && *desktop != 0xFFFFFFFFul && atual && *desktop != *atual;
}

std::string nome_da_maquina() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return {};
    return host;
}

}  // namespace trelvo::plataforma::x11
