// The wallpaper set the running desktop's way: GSettings in memory with
// stand-in schemas, Xfce's own settings daemon (xfconfd) and a plasmashell of
// the test on a private bus, and the Plasma script run by node.
#include "plataforma/gio/fundo_do_desktop.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/barramento_de_teste.hpp"
#include "ferramentas/pasta_temporaria.hpp"

using namespace trelvo::plataforma;
using trelvo::nucleo::Status;

namespace {

using teste_dbus::BarramentoDeTeste;
using teste_dbus::esperar_ate;
using teste_dbus::Servico;

const bool kEsquemas = [] {
    ::setenv("GSETTINGS_SCHEMA_DIR", TRELVO_ESQUEMAS_DE_FUNDO, 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    return true;
}();
const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

constexpr const char* kImagem = "/home/ana/.local/share/trelvo/papel de parede/papel-de-parede.jpg";

std::string uri(const std::string& caminho) {
    gchar* u = g_filename_to_uri(caminho.c_str(), nullptr, nullptr);
    std::string r = u;
    g_free(u);
    return r;
}

// The root window's setter of a bare window manager, recorded.
struct Raiz {
    std::vector<std::string> pedidos;
    std::optional<std::string> falha;
    std::function<Status(const std::string&)> setter() {
        return [this](const std::string& c) -> Status {
            pedidos.push_back(c);
            if (falha) return trelvo::nucleo::erro(*falha);
            return {};
        };
    }
};

std::unique_ptr<FundoDeTela> fundo(Desktop d, Raiz* raiz) {
    ConfigDoFundo c;
    c.desktop = d;
    c.barramento = BarramentoDeTeste::endereco;
    if (raiz) c.raiz = raiz->setter();
    return criar_fundo_do_desktop(std::move(c));
}

std::string gsettings(const char* esquema, const char* chave) {
    GSettings* s = g_settings_new(esquema);
    gchar* v = g_settings_get_string(s, chave);
    std::string r = v;
    g_free(v);
    g_object_unref(s);
    return r;
}

TEST(FundoDoDesktop, CadaDesktopDeGsettingsGravaASuaChave) {
    struct Caso {
        Desktop desktop;
        const char* esquema;
        std::vector<const char*> chaves;
        std::string valor;
    };
    const std::vector<Caso> casos = {
        {Desktop::gnome, "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, uri(kImagem)},
        {Desktop::cinnamon, "org.cinnamon.desktop.background", {"picture-uri"}, uri(kImagem)},
        {Desktop::mate, "org.mate.background", {"picture-filename"}, kImagem},
    };
    for (const auto& k : casos) {
        Raiz raiz;
        const Status s = fundo(k.desktop, &raiz)->definir(kImagem);
        ASSERT_TRUE(s) << nome_do_desktop(k.desktop) << ": " << s.erro();
        for (const char* chave : k.chaves) EXPECT_EQ(gsettings(k.esquema, chave), k.valor) << k.esquema << " " << chave;
        EXPECT_TRUE(raiz.pedidos.empty()) << nome_do_desktop(k.desktop);
    }
}

// Where the desktop's own way is not there (no window manager's desktop, no
// xfconfd, no plasmashell), the root window's pixmap; without one, the failure.
TEST(FundoDoDesktop, SemOJeitoDoDesktopARaizOuAFalha) {
    struct Caso {
        Desktop desktop;
        bool com_raiz;
        std::optional<std::string> falha_da_raiz;
        std::optional<std::string> erro;
    };
    const std::vector<Caso> casos = {
        {Desktop::outro, true, std::nullopt, std::nullopt},
        {Desktop::lxqt, true, std::nullopt, std::nullopt},
        {Desktop::xfce, true, std::nullopt, std::nullopt},
        {Desktop::kde, true, std::nullopt, std::nullopt},
        {Desktop::outro, true, "imagem grande demais", "imagem grande demais"},
        {Desktop::outro, false, std::nullopt, std::string(kPapelIndisponivel)},
        {Desktop::kde, false, std::nullopt, std::string(kPapelIndisponivel)},
        {Desktop::xfce, false, std::nullopt, std::string(kPapelIndisponivel)},
    };
    for (const auto& k : casos) {
        Raiz raiz;
        raiz.falha = k.falha_da_raiz;
        const Status s = fundo(k.desktop, k.com_raiz ? &raiz : nullptr)->definir(kImagem);
        const std::string nome(nome_do_desktop(k.desktop));
        if (k.erro) {
            ASSERT_FALSE(s) << nome;
            EXPECT_EQ(s.erro(), *k.erro) << nome;
        } else {
            EXPECT_TRUE(s) << nome << ": " << s.erro();
        }
        if (k.com_raiz) {
            EXPECT_EQ(raiz.pedidos, std::vector<std::string>{kImagem}) << nome;
        }
    }
}

// xfconfd, started on the private bus with a settings folder of its own.
class Xfconfd {
public:
    Xfconfd() {
        ::setenv("XDG_CONFIG_HOME", (*pasta_).c_str(), 1);
        const gchar* argv[] = {"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd", nullptr};
        GError* e = nullptr;
        if (!g_file_test(argv[0], G_FILE_TEST_IS_EXECUTABLE)) {
            disponivel_ = false;
            return;
        }
        EXPECT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                  nullptr, &pid_, &e))
            << (e ? e->message : "");
        c_ = g_dbus_connection_new_for_address_sync(
            BarramentoDeTeste::endereco.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &e);
        EXPECT_TRUE(esperar_ate([this] {
            GVariant* r =
                g_dbus_connection_call_sync(c_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "NameHasOwner", g_variant_new("(s)", "org.xfce.Xfconf"),
                                            G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
            gboolean tem = FALSE;
            if (r) {
                g_variant_get(r, "(b)", &tem);
                g_variant_unref(r);
            }
            return tem == TRUE;
        })) << "xfconfd não subiu";
    }
    ~Xfconfd() {
        if (c_) g_object_unref(c_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            g_spawn_close_pid(pid_);
        }
    }
    bool disponivel() const { return disponivel_; }

    void gravar(const std::string& propriedade, GVariant* valor) {
        GError* e = nullptr;
        GVariant* r =
            g_dbus_connection_call_sync(c_, "org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf", "SetProperty",
                                        g_variant_new("(ssv)", "xfce4-desktop", propriedade.c_str(), valor), nullptr,
                                        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
        ASSERT_TRUE(r) << (e ? e->message : "");
        g_variant_unref(r);
    }
    std::string ler(const std::string& propriedade) {
        GVariant* r =
            g_dbus_connection_call_sync(c_, "org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf", "GetProperty",
                                        g_variant_new("(ss)", "xfce4-desktop", propriedade.c_str()),
                                        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!r) return "<ausente>";
        GVariant* v = nullptr;
        g_variant_get(r, "(v)", &v);
        gchar* t = g_variant_print(v, TRUE);
        std::string s = t;
        g_free(t);
        g_variant_unref(v);
        g_variant_unref(r);
        return s;
    }

private:
    PastaTemporaria pasta_;
    bool disponivel_ = true;
    GPid pid_ = 0;
    GDBusConnection* c_ = nullptr;
};

TEST(FundoDoDesktop, XfceGravaCadaImagemDoXfdesktopNoXfconf) {
    Xfconfd xfconfd;
    if (!xfconfd.disponivel()) GTEST_SKIP() << "xfconfd não instalado";
    // Before xfdesktop wrote anything, Xfce draws no background of its own.
    Raiz raiz;
    ASSERT_TRUE(fundo(Desktop::xfce, &raiz)->definir(kImagem));
    EXPECT_EQ(raiz.pedidos, std::vector<std::string>{kImagem});

    const std::vector<std::string> imagens = {
        "/backdrop/screen0/monitorVirtual-1/workspace0/last-image",
        "/backdrop/screen0/monitorVirtual-1/workspace1/last-image",
        "/backdrop/screen0/monitorHDMI-1/workspace0/last-image",
    };
    for (const auto& p : imagens) xfconfd.gravar(p, g_variant_new_string("/usr/share/backgrounds/xfce/velho.png"));
    xfconfd.gravar("/backdrop/screen0/monitorVirtual-1/workspace0/image-style", g_variant_new_int32(5));
    xfconfd.gravar("/backdrop/screen0/monitorVirtual-1/workspace0/last-image-antiga", g_variant_new_string("/outra"));

    Raiz outra;
    const Status s = fundo(Desktop::xfce, &outra)->definir(kImagem);
    ASSERT_TRUE(s) << s.erro();
    EXPECT_TRUE(outra.pedidos.empty());
    for (const auto& p : imagens) EXPECT_EQ(xfconfd.ler(p), std::string("'") + kImagem + "'") << p;
    EXPECT_EQ(xfconfd.ler("/backdrop/screen0/monitorVirtual-1/workspace0/image-style"), "5");
    EXPECT_EQ(xfconfd.ler("/backdrop/screen0/monitorVirtual-1/workspace0/last-image-antiga"), "'/outra'");
}

// A path that is no UTF-8 (a home folder named in another encoding) can't
// travel as the string xfconf and MATE's GSettings keep: refused with the
// reason, what the desktop showed stays. The URI ways carry it escaped.
TEST(FundoDoDesktop, CaminhoQueNaoEUtf8RecusadoOndeODesktopGuardaTexto) {
    const std::string latin1 = "/home/jos\xE9/.local/share/trelvo/papel.jpg";
    Xfconfd xfconfd;
    if (!xfconfd.disponivel()) GTEST_SKIP() << "xfconfd não instalado";
    const std::string imagem = "/backdrop/screen0/monitorVirtual-1/workspace0/last-image";
    xfconfd.gravar(imagem, g_variant_new_string("/usr/share/backgrounds/xfce/velho.png"));
    {
        GSettings* s = g_settings_new("org.mate.background");
        g_settings_set_string(s, "picture-filename", "/velho.png");
        g_settings_sync();
        g_object_unref(s);
    }
    for (const Desktop d : {Desktop::xfce, Desktop::mate}) {
        Raiz raiz;
        const Status s = fundo(d, &raiz)->definir(latin1);
        ASSERT_FALSE(s) << nome_do_desktop(d);
        EXPECT_NE(s.erro().find("UTF-8"), std::string::npos) << s.erro();
        EXPECT_NE(s.erro().find("/home/jos\xEF\xBF\xBD/"), std::string::npos) << s.erro();
        EXPECT_TRUE(raiz.pedidos.empty()) << nome_do_desktop(d);
    }
    EXPECT_EQ(xfconfd.ler(imagem), "'/usr/share/backgrounds/xfce/velho.png'");
    EXPECT_EQ(gsettings("org.mate.background", "picture-filename"), "/velho.png");
    for (const Desktop d : {Desktop::gnome, Desktop::cinnamon}) {
        const Status s = fundo(d, nullptr)->definir(latin1);
        EXPECT_TRUE(s) << nome_do_desktop(d) << ": " << s.erro();
    }
    EXPECT_EQ(gsettings("org.gnome.desktop.background", "picture-uri"), uri(latin1));
}

// plasmashell's script call: records each script, or refuses it.
struct Plasma {
    std::mutex m;
    std::vector<std::string> scripts;
    std::optional<std::string> recusa;
};

void plasma_chamada(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo, GVariant* args,
                    GDBusMethodInvocation* inv, gpointer dados) {
    auto* p = static_cast<Plasma*>(dados);
    if (std::string_view(metodo) != "evaluateScript") {
        g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.UnknownMethod", metodo);
        return;
    }
    const gchar* script = nullptr;
    g_variant_get(args, "(&s)", &script);
    std::lock_guard lk(p->m);
    p->scripts.emplace_back(script);
    if (p->recusa) {
        g_dbus_method_invocation_return_dbus_error(inv, "org.kde.PlasmaShell.Error", p->recusa->c_str());
        return;
    }
    g_dbus_method_invocation_return_value(inv, g_variant_new("(s)", ""));
}

constexpr const char* kPlasmaXml = R"(<node><interface name="org.kde.PlasmaShell">
  <method name="evaluateScript"><arg type="s" direction="in"/><arg type="s" direction="out"/></method>
</interface></node>)";

TEST(FundoDoDesktop, KdePedeOScriptAoPlasmashell) {
    Plasma plasma;
    const GDBusInterfaceVTable vt{plasma_chamada, nullptr, nullptr, {}};
    Servico servico("org.kde.plasmashell", "/PlasmaShell", kPlasmaXml, &vt, &plasma);
    Raiz raiz;
    const Status s = fundo(Desktop::kde, &raiz)->definir(kImagem);
    ASSERT_TRUE(s) << s.erro();
    {
        std::lock_guard lk(plasma.m);
        EXPECT_EQ(plasma.scripts, std::vector<std::string>{script_do_plasma(uri(kImagem))});
        plasma.recusa = "Widgets are locked";
    }
    // A refusal is the answer, not a reason to draw on the root window.
    const Status recusado = fundo(Desktop::kde, &raiz)->definir(kImagem);
    ASSERT_FALSE(recusado);
    EXPECT_EQ(recusado.erro(), "Widgets are locked");
    EXPECT_TRUE(raiz.pedidos.empty());
}

std::string hex(std::string_view s) {
    std::string r;
    char b[3];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x", c);
        r += b;
    }
    return r;
}

// The script, run by a JavaScript engine over stand-in desktops, writes the
// very text it was given, whatever quotes, escapes or line ends it holds.
TEST(FundoDoDesktop, ScriptDoPlasmaNaoDeixaOCaminhoVirarCodigo) {
    struct Caso {
        std::string entrada;
        std::string esperado;
    };
    const std::vector<Caso> casos = {
        {"file:///home/ana/papel.jpg", "file:///home/ana/papel.jpg"},
        {"\"; injetado = true; \"", "\"; injetado = true; \""},
        {"\\\"; injetado = true; //", "\\\"; injetado = true; //"},
        {"a\nb\r\ninjetado = true;", "a\nb\r\ninjetado = true;"},
        {"a\xE2\x80\xA8injetado = true;\xE2\x80\xA9", "a\xE2\x80\xA8injetado = true;\xE2\x80\xA9"},
        {"</script><script>injetado = true;", "</script><script>injetado = true;"},
        {"fotos/f\xC3\xA9rias \xF0\x9F\x8E\x89.jpg", "fotos/f\xC3\xA9rias \xF0\x9F\x8E\x89.jpg"},
        {std::string("nul\0fim", 7), std::string("nul\0fim", 7)},
        {"inv\xFFlido", "inv\xEF\xBF\xBDlido"},
    };
    std::ostringstream js;
    js << "const saida = [];\nglobalThis.injetado = false;\n";
    for (const auto& k : casos) {
        js << "(function () {\n"
              "const telas = [0, 1].map(() => ({ cfg: {}, writeConfig(k, v) { "
              "this.cfg[this.currentConfigGroup.join('/') "
              "+ "
              "'/' + k] = v; } }));\n"
              "function desktops() { return telas; }\n"
           << script_do_plasma(k.entrada)
           << "saida.push(telas.map((d) => d.wallpaperPlugin + ' ' + "
              "Buffer.from(d.cfg['Wallpaper/org.kde.image/General/"
              "Image'], 'utf8').toString('hex')).join(' '));\n"
              "})();\n";
    }
    js << "saida.push('injetado ' + globalThis.injetado);\nprocess.stdout.write(saida.join('\\n'));\n";
    PastaTemporaria pasta;
    const auto arquivo = *pasta / "script.js";
    std::ofstream(arquivo) << js.str();
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node não instalado";
    FILE* p = ::popen(("node " + arquivo.string() + " 2>&1").c_str(), "r");
    ASSERT_TRUE(p);
    std::string saida;
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, p)) > 0;) saida.append(b, n);
    ASSERT_EQ(::pclose(p), 0) << saida;
    std::istringstream linhas(saida);
    std::string linha;
    for (const auto& k : casos) {
        ASSERT_TRUE(std::getline(linhas, linha)) << saida;
        const std::string h = hex(k.esperado);
        EXPECT_EQ(linha, "org.kde.image " + h + " org.kde.image " + h) << k.entrada;
    }
    ASSERT_TRUE(std::getline(linhas, linha));
    EXPECT_EQ(linha, "injetado false");
}

}  // namespace
