#include "plataforma/gio/fundo_do_desktop.hpp"

#include <gio/gio.h>

#include <cstdio>
#include <regex>
#include <vector>

#include "nucleo/log.hpp"
#include "nucleo/utf8.hpp"
#include "plataforma/gio/barramento.hpp"
#include "plataforma/gio/gsettings_seguro.hpp"

namespace trelvo::plataforma {

namespace {

// A way that is not there on this session (its schema, its service) lets
// the next one try; any other failure is the answer.
struct Tentativa {
    nucleo::Status status;
    bool ausente = false;
};

Tentativa ausente() { return {nucleo::erro(std::string(kPapelIndisponivel)), true}; }

nucleo::Resultado<std::string> uri_do_arquivo(const std::string& caminho) {
    GError* e = nullptr;
    gchar* uri = g_filename_to_uri(caminho.c_str(), nullptr, &e);
    if (!uri) {
        std::string texto = e && e->message ? e->message : "caminho inválido";
        if (e) g_error_free(e);
        return nucleo::erro(texto);
    }
    std::string r = uri;
    g_free(uri);
    return r;
}

// A path as the desktops that keep paths (xfconf, MATE's GSettings) read it:
// a string, which must be UTF-8; a file name in another encoding is
// converted the way GLib names files, and one that can't be is refused.
nucleo::Resultado<std::string> caminho_em_utf8(const std::string& caminho) {
    gchar* utf8 = g_filename_to_utf8(caminho.c_str(), static_cast<gssize>(caminho.size()), nullptr, nullptr, nullptr);
    if (!utf8 || !nucleo::utf8_valido(utf8)) {
        g_free(utf8);
        return nucleo::erro("o caminho da imagem não é um texto UTF-8 que o desktop aceite: " +
                            nucleo::utf8_com_substituicao(caminho, true));
    }
    std::string r = utf8;
    g_free(utf8);
    return r;
}

// One string key of a GSettings schema, and its dark-style twin when the
// schema has one.
Tentativa gravar_gsettings(const char* esquema, const char* chave, const char* chave_escura, const std::string& valor) {
    GSettings* s = abrir_gsettings(esquema, chave);
    if (!s) return ausente();
    bool ok = g_settings_set_string(s, chave, valor.c_str());
    if (ok && chave_escura) {
        GSettingsSchema* sc = nullptr;
        g_object_get(s, "settings-schema", &sc, nullptr);
        if (sc && g_settings_schema_has_key(sc, chave_escura))
            ok = g_settings_set_string(s, chave_escura, valor.c_str());
        if (sc) g_settings_schema_unref(sc);
    }
    g_settings_sync();
    g_object_unref(s);
    if (!ok) return {nucleo::erro("o sistema não aceitou o papel de parede"), false};
    return {};
}

// Nobody owns the name, or the remote error is `nada_aqui` (what the service
// answers for a setting it does not hold).
bool servico_ausente(const GError* e, const char* nada_aqui) {
    if (!e) return false;
    if (g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
        return true;
    if (!nada_aqui || !g_dbus_error_is_remote_error(e)) return false;
    gchar* nome = g_dbus_error_get_remote_error(e);
    const bool r = nome && std::string_view(nome) == nada_aqui;
    g_free(nome);
    return r;
}

struct Conexao {
    GDBusConnection* c = nullptr;
    explicit Conexao(GDBusConnection* x) : c(x) {}
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;
    ~Conexao() {
        if (c) {
            g_dbus_connection_close_sync(c, nullptr, nullptr);
            g_object_unref(c);
        }
    }
};

// A call on the session bus; `ausente` when nobody owns the name.
struct Chamada {
    GVariant* resposta = nullptr;  // the caller unrefs it
    Tentativa falha;
};

Chamada chamar(GDBusConnection* c, const char* nome, const char* caminho, const char* interface, const char* metodo,
               GVariant* args, const GVariantType* tipo, int limite_ms, const char* nada_aqui = nullptr) {
    GError* e = nullptr;
    GVariant* r = g_dbus_connection_call_sync(c, nome, caminho, interface, metodo, args, tipo, G_DBUS_CALL_FLAGS_NONE,
                                              limite_ms, nullptr, &e);
    if (r) return {r, {}};
    if (servico_ausente(e, nada_aqui)) {
        g_error_free(e);
        return {nullptr, ausente()};
    }
    return {nullptr, {nucleo::erro(texto_do_erro_dbus(e, "o sistema não aceitou o papel de parede")), false}};
}

constexpr const char* kXfconf = "org.xfce.Xfconf";
constexpr const char* kXfconfCaminho = "/org/xfce/Xfconf";

// Every image xfdesktop keeps, one per screen, monitor and workspace.
Tentativa gravar_xfconf(GDBusConnection* c, const std::string& caminho, int limite_ms) {
    Chamada todas = chamar(c, kXfconf, kXfconfCaminho, kXfconf, "GetAllProperties",
                           g_variant_new("(ss)", "xfce4-desktop", "/backdrop"), G_VARIANT_TYPE("(a{sv})"), limite_ms,
                           "org.xfce.Xfconf.Error.PropertyNotFound");
    if (!todas.resposta) return todas.falha;
    static const std::regex kImagem("/backdrop/screen[0-9]+/monitor[^/]+/workspace[0-9]+/last-image");
    std::vector<std::string> chaves;
    GVariantIter* it = nullptr;
    g_variant_get(todas.resposta, "(a{sv})", &it);
    const gchar* chave = nullptr;
    GVariant* valor = nullptr;
    while (g_variant_iter_next(it, "{&sv}", &chave, &valor)) {
        if (std::regex_match(chave, kImagem)) chaves.emplace_back(chave);
        g_variant_unref(valor);
    }
    g_variant_iter_free(it);
    g_variant_unref(todas.resposta);
    // Without xfdesktop's images nothing of Xfce draws the background: the
    // root window shows.
    if (chaves.empty()) return ausente();
    for (const auto& k : chaves) {
        Chamada r = chamar(c, kXfconf, kXfconfCaminho, kXfconf, "SetProperty",
                           g_variant_new("(ssv)", "xfce4-desktop", k.c_str(), g_variant_new_string(caminho.c_str())),
                           nullptr, limite_ms);
        if (!r.resposta) return r.falha;
        g_variant_unref(r.resposta);
    }
    return {};
}

Tentativa gravar_plasma(GDBusConnection* c, const std::string& uri, int limite_ms) {
    const std::string script = script_do_plasma(uri);
    Chamada r = chamar(c, "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript",
                       g_variant_new("(s)", script.c_str()), nullptr, limite_ms);
    if (!r.resposta) return r.falha;
    g_variant_unref(r.resposta);
    return {};
}

class FundoDoDesktop final : public FundoDeTela {
public:
    explicit FundoDoDesktop(ConfigDoFundo c) : c_(std::move(c)) {}

    nucleo::Status definir(const std::string& caminho) override {
        Tentativa t = pelo_desktop(caminho);
        if (!t.ausente) return t.status;
        if (c_.raiz) return c_.raiz(caminho);
        nucleo::registrar_aviso_uma_vez("papel-indisponivel", "papel",
                                        std::string("papel de parede indisponível: nada o mostra neste desktop (") +
                                            std::string(nome_do_desktop(c_.desktop)) + ")");
        return t.status;
    }

private:
    Tentativa pelo_desktop(const std::string& caminho) {
        switch (c_.desktop) {
            case Desktop::gnome:
            case Desktop::cinnamon: {
                auto uri = uri_do_arquivo(caminho);
                if (!uri) return {uri.falha(), false};
                return c_.desktop == Desktop::gnome
                           ? gravar_gsettings("org.gnome.desktop.background", "picture-uri", "picture-uri-dark", *uri)
                           : gravar_gsettings("org.cinnamon.desktop.background", "picture-uri", nullptr, *uri);
            }
            case Desktop::mate: {
                auto utf8 = caminho_em_utf8(caminho);
                if (!utf8) return {utf8.falha(), false};
                return gravar_gsettings("org.mate.background", "picture-filename", nullptr, *utf8);
            }
            case Desktop::xfce:
            case Desktop::kde: {
                auto con = conectar_barramento(c_.barramento, G_BUS_TYPE_SESSION);
                if (!con) return ausente();
                Conexao c(*con);
                if (c_.desktop == Desktop::xfce) {
                    auto utf8 = caminho_em_utf8(caminho);
                    if (!utf8) return {utf8.falha(), false};
                    return gravar_xfconf(c.c, *utf8, c_.limite_ms);
                }
                auto uri = uri_do_arquivo(caminho);
                if (!uri) return {uri.falha(), false};
                return gravar_plasma(c.c, *uri, c_.limite_ms);
            }
            case Desktop::lxqt:
            case Desktop::outro:
                break;
        }
        return ausente();
    }

    ConfigDoFundo c_;
};

}  // namespace

std::string literal_js(std::string_view texto) {
    std::string r = "\"";
    auto unidade = [&](unsigned u) {
        char b[8];
        std::snprintf(b, sizeof b, "\\u%04X", u & 0xFFFFu);
        r += b;
    };
    for (std::size_t i = 0; i < texto.size();) {
        const std::size_t n = nucleo::sequencia_utf8(texto, i);
        if (n == 0) {
            unidade(0xFFFD);
            ++i;
            continue;
        }
        const std::uint32_t cp = nucleo::ponto_de_codigo(texto, i, n);
        i += n;
        if (cp == '"' || cp == '\\') {
            r += '\\';
            r += static_cast<char>(cp);
        } else if (cp >= 0x20 && cp < 0x7F) {
            r += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            unidade(cp);
        } else {
            const std::uint32_t v = cp - 0x10000;
            unidade(0xD800 + (v >> 10));
            unidade(0xDC00 + (v & 0x3FF));
        }
    }
    r += '"';
    return r;
}

std::string script_do_plasma(std::string_view uri) {
    return "var imagem = " + literal_js(uri) +
           ";\n"
           "var ds = desktops();\n"
           "for (var i = 0; i < ds.length; i++) {\n"
           "    var d = ds[i];\n"
           "    d.wallpaperPlugin = \"org.kde.image\";\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    d.writeConfig(\"Image\", imagem);\n"
           "}\n";
}

std::unique_ptr<FundoDeTela> criar_fundo_do_desktop(ConfigDoFundo c) {
    return std::make_unique<FundoDoDesktop>(std::move(c));
}

}  // namespace trelvo::plataforma
