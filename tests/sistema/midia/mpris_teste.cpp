// The media commands against MPRIS players on a private session bus (run
// under dbus-run-session): a small player served by this test with GDBus,
// and one that owns its name and never answers.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "ferramentas/pasta_temporaria.hpp"
#include "ferramentas/trabalhador.hpp"
#include "nucleo/codificacao.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/midia_falsa.hpp"
#include "plataforma/gio/midia_mpris.hpp"
#include "sistema/midia/midia.hpp"

namespace trelvo::sistema::teste {
namespace {

using namespace std::chrono_literals;

constexpr const char* kXml = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="PlayPause"/>
    <method name="Next"/>
    <method name="Previous"/>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
  </interface>
</node>)";

// A connection of its own to the test's bus, owning one name, served on a
// thread of its own.
class ReprodutorNoBarramento {
public:
    struct Estado {
        std::string status = "Playing";
        std::string titulo = "Canção de teste";
        std::vector<std::string> artistas = {"Banda", "Convidada"};
        std::string album = "Disco";
        std::string app = "vlc";
        std::string capa;
        int proximas = 0;
    };

    // mudo: owns the name and drops every call it gets.
    ReprodutorNoBarramento(std::string nome, bool mudo) : nome_(std::move(nome)), mudo_(mudo) {
        ::teste::iniciar_ou_lancar(t_, [this] { rodar(); });
        std::unique_lock lk(m_);
        cv_.wait(lk, [&] { return pronto_; });
    }
    ~ReprodutorNoBarramento() {
        g_main_loop_quit(laco_);
        t_.parar();
    }

    template <typename F>
    void mudar(F f) {
        std::lock_guard lk(m_);
        f(estado_);
    }
    Estado estado() {
        std::lock_guard lk(m_);
        return estado_;
    }
    // What a player sends when its state changes, `vezes` times in a row.
    void anunciar_estado(int vezes = 1) {
        for (int i = 1; i < vezes; ++i) anunciar_estado_sem_esperar();
        anunciar_estado_sem_esperar();
        g_dbus_connection_flush_sync(c_, nullptr, nullptr);
    }

private:
    void anunciar_estado_sem_esperar() {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&b, "{sv}", "PlaybackStatus", g_variant_new_string(estado().status.c_str()));
        g_dbus_connection_emit_signal(
            c_, nullptr, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", "PropertiesChanged",
            g_variant_new("(sa{sv}as)", "org.mpris.MediaPlayer2.Player", &b, nullptr), nullptr);
    }

    void rodar() {
        GMainContext* ctx = g_main_context_new();
        g_main_context_push_thread_default(ctx);
        laco_ = g_main_loop_new(ctx, FALSE);
        gchar* endereco = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GDBusConnection* c = g_dbus_connection_new_for_address_sync(
            endereco,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_free(endereco);
        c_ = c;
        GDBusNodeInfo* no = g_dbus_node_info_new_for_xml(kXml, nullptr);
        std::vector<guint> registros;
        if (mudo_) {
            g_dbus_connection_add_filter(
                c,
                [](GDBusConnection*, GDBusMessage* m, gboolean entrando, gpointer) -> GDBusMessage* {
                    if (entrando && g_dbus_message_get_message_type(m) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
                        g_object_unref(m);
                        return nullptr;
                    }
                    return m;
                },
                nullptr, nullptr);
        } else {
            static const GDBusInterfaceVTable vt{
                &ReprodutorNoBarramento::metodo, &ReprodutorNoBarramento::propriedade, nullptr, {}};
            for (int i = 0; i < 2; ++i)
                registros.push_back(g_dbus_connection_register_object(c, "/org/mpris/MediaPlayer2", no->interfaces[i],
                                                                      &vt, this, nullptr, nullptr));
        }
        GVariant* r = g_dbus_connection_call_sync(
            c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", nome_.c_str(), 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (r) g_variant_unref(r);
        {
            std::lock_guard lk(m_);
            pronto_ = true;
        }
        cv_.notify_all();
        g_main_loop_run(laco_);
        for (auto id : registros) g_dbus_connection_unregister_object(c, id);
        g_dbus_connection_close_sync(c, nullptr, nullptr);
        g_object_unref(c);
        g_dbus_node_info_unref(no);
        g_main_loop_unref(laco_);
        g_main_context_pop_thread_default(ctx);
        g_main_context_unref(ctx);
    }

    static void metodo(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* nome, GVariant*,
                       GDBusMethodInvocation* inv, gpointer u) {
        auto* self = static_cast<ReprodutorNoBarramento*>(u);
        {
            std::lock_guard lk(self->m_);
            if (std::string_view(nome) == "PlayPause")
                self->estado_.status = self->estado_.status == "Playing" ? "Paused" : "Playing";
            if (std::string_view(nome) == "Next") ++self->estado_.proximas;
        }
        g_dbus_method_invocation_return_value(inv, nullptr);
    }

    static GVariant* propriedade(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* nome,
                                 GError**, gpointer u) {
        auto* self = static_cast<ReprodutorNoBarramento*>(u);
        std::lock_guard lk(self->m_);
        const std::string_view n(nome);
        if (n == "Identity") return g_variant_new_string("Tocador de teste");
        if (n == "DesktopEntry") return g_variant_new_string(self->estado_.app.c_str());
        if (n == "PlaybackStatus") return g_variant_new_string(self->estado_.status.c_str());
        if (n == "Position") return g_variant_new_int64(119'000'000);
        if (n == "CanGoNext") return g_variant_new_boolean(TRUE);
        if (n == "CanGoPrevious") return g_variant_new_boolean(FALSE);
        if (n == "Metadata") {
            GVariantBuilder b;
            g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&b, "{sv}", "mpris:trackid", g_variant_new_object_path("/faixa/1"));
            g_variant_builder_add(&b, "{sv}", "xesam:title", g_variant_new_string(self->estado_.titulo.c_str()));
            std::vector<const gchar*> artistas;
            for (const auto& a : self->estado_.artistas) artistas.push_back(a.c_str());
            g_variant_builder_add(&b, "{sv}", "xesam:artist",
                                  g_variant_new_strv(artistas.data(), static_cast<gssize>(artistas.size())));
            g_variant_builder_add(&b, "{sv}", "xesam:album", g_variant_new_string(self->estado_.album.c_str()));
            g_variant_builder_add(&b, "{sv}", "mpris:length", g_variant_new_int64(185'000'000));
            if (!self->estado_.capa.empty())
                g_variant_builder_add(&b, "{sv}", "mpris:artUrl", g_variant_new_string(self->estado_.capa.c_str()));
            return g_variant_builder_end(&b);
        }
        return nullptr;
    }

    std::string nome_;
    bool mudo_;
    trelvo::nucleo::Trabalhador t_{"mpris", "teste"};
    GMainLoop* laco_ = nullptr;
    GDBusConnection* c_ = nullptr;
    std::mutex m_;
    std::condition_variable cv_;
    bool pronto_ = false;
    Estado estado_;
};

// The eight bytes every PNG starts with, and a little more.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29);

TEST(Mpris, TituloPosicaoCapaEPlayPauseNoBarramento) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "rode com dbus-run-session";
    PastaTemporaria tmp;
    {
        std::ofstream(tmp / "capa sem extensão", std::ios::binary) << kPng;
        std::ofstream(tmp / "nao-e-imagem.png", std::ios::binary) << "segredo: 1234";
    }
    auto teclas = std::make_shared<plataforma::TeclasDeMidiaFalsas>();
    MidiaDoSistema midia(plataforma::criar_gerente_mpris({500ms}), teclas);
    EXPECT_FALSE(midia.ler_midia_agora());  // no player yet

    // The silent one sorts first: it must not hold back the player that answers.
    ReprodutorNoBarramento mudo("org.mpris.MediaPlayer2.aaa_mudo", true);
    auto tocador = std::make_unique<ReprodutorNoBarramento>("org.mpris.MediaPlayer2.teste.instance42", false);
    gchar* uri = g_filename_to_uri((tmp / "capa sem extensão").c_str(), nullptr, nullptr);
    tocador->mudar([&](auto& e) { e.capa = uri; });
    g_free(uri);

    const auto inicio = std::chrono::steady_clock::now();
    auto m = midia.ler_midia_agora();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->titulo, "Canção de teste");
    EXPECT_EQ(m->artista, "Banda, Convidada");
    EXPECT_EQ(m->album, "Disco");
    EXPECT_EQ(m->app, "VLC");
    EXPECT_TRUE(m->tocando);
    EXPECT_EQ(m->posicao, 119.0);
    EXPECT_EQ(m->duracao, 185.0);
    EXPECT_FALSE(m->pode_voltar);
    EXPECT_TRUE(m->pode_avancar);
    EXPECT_EQ(m->capa, "data:image/png;base64," + nucleo::base64(kPng));

    ASSERT_TRUE(midia.enviar_comando_de_midia("alternar"));
    EXPECT_EQ(tocador->estado().status, "Paused");
    m = midia.ler_midia_agora();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->tocando);
    ASSERT_TRUE(midia.enviar_comando_de_midia("proxima"));
    EXPECT_EQ(tocador->estado().proximas, 1);
    EXPECT_TRUE(teclas->pressionadas().empty());

    // A cover only from a local image file.
    const std::pair<std::string, const char*> capas[] = {
        {"https://exemplo.test/capa.png", "rede"},
        {"file://outra-maquina" + (tmp / "capa sem extensão").string(), "outra máquina"},
        {"file://" + (tmp / "nao-e-imagem.png").string(), "não é imagem"},
        {"file:///dev/null", "não é arquivo comum"},
    };
    int n = 0;
    for (const auto& [url, nome] : capas) {
        tocador->mudar([&](auto& e) {
            e.capa = url;
            e.titulo = "Faixa " + std::to_string(++n);
        });
        m = midia.ler_midia_agora();
        ASSERT_TRUE(m) << nome;
        EXPECT_FALSE(m->capa) << nome;
    }

    // Only the silent player is left: nothing to show, commands go to the keys.
    tocador.reset();
    m = midia.ler_midia_agora();
    EXPECT_FALSE(m);
    EXPECT_TRUE(midia.enviar_comando_de_midia("alternar"));
    EXPECT_EQ(teclas->pressionadas(), std::vector<plataforma::AcaoDeMidia>{plataforma::AcaoDeMidia::Alternar});
}

// A player's texts of megabytes reach the tile as a notification's would:
// one line, bounded.
TEST(Mpris, TextosEnormesDeUmReprodutorChegamLimitados) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "rode com dbus-run-session";
    // A time limit for a loaded machine: the answer is megabytes long.
    MidiaDoSistema midia(plataforma::criar_gerente_mpris({30s}), std::make_shared<plataforma::TeclasDeMidiaFalsas>());
    ReprodutorNoBarramento tocador("org.mpris.MediaPlayer2.enorme", false);
    tocador.mudar([](auto& e) {
        e.titulo = std::string(1'000'000, 'T');
        e.album = "Disco\n" + std::string(200'000, 'a');
        e.artistas.assign(10'000, std::string(100, 'b'));
        e.app = std::string(100'000, 'v');
    });
    const auto m = midia.ler_midia_agora();
    ASSERT_TRUE(m);
    EXPECT_LE(m->titulo.size(), 503u);
    EXPECT_TRUE(m->titulo.starts_with("TTTT"));
    EXPECT_LE(m->artista.size(), 503u);
    EXPECT_TRUE(m->artista.starts_with(std::string(100, 'b') + ", "));
    EXPECT_LE(m->album.size(), 503u);
    EXPECT_TRUE(m->album.starts_with("Disco aaa")) << "uma linha só";
    EXPECT_LE(m->app.size(), 203u);
}

// A media watcher and how many times it told, to wait on.
class VigiaContado {
public:
    VigiaContado()
        : vigia_(plataforma::vigiar_reprodutores_mpris([this] {
              std::lock_guard lk(m_);
              ++avisos_;
              cv_.notify_all();
          })) {}
    bool existe() const { return vigia_ != nullptr; }
    int avisos() {
        std::lock_guard lk(m_);
        return avisos_;
    }
    // Whether it told more than `n` times within 20 s.
    bool mais_que(int n) {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, 20s, [&] { return avisos_ > n; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int avisos_ = 0;
    std::unique_ptr<plataforma::Vigia> vigia_;  // last: stopped before what it tells goes
};

// The watcher is told once it listens, when a player comes, when it announces a new state
// and when it goes.
TEST(Mpris, VigiaOuveReprodutorChegarMudarESair) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "rode com dbus-run-session";
    VigiaContado vigia;
    ASSERT_TRUE(vigia.existe());
    const auto esperar_mais = [&](const char* o_que, auto&& agir) {
        const int n = vigia.avisos();
        agir();
        EXPECT_TRUE(vigia.mais_que(n)) << o_que;
    };
    // Once subscribed it tells: what was read before may be stale.
    ASSERT_TRUE(vigia.mais_que(0)) << "a inscrição";
    std::unique_ptr<ReprodutorNoBarramento> tocador;
    esperar_mais("a chegada do reprodutor",
                 [&] { tocador = std::make_unique<ReprodutorNoBarramento>("org.mpris.MediaPlayer2.vigiado", false); });
    esperar_mais("o novo estado", [&] {
        tocador->mudar([](auto& e) { e.status = "Paused"; });
        tocador->anunciar_estado();
    });
    esperar_mais("a saída do reprodutor", [&] { tocador.reset(); });
}

// A bus daemon of its own listening at `soquete`, up once it has said its address.
class DaemonDoBarramento {
public:
    explicit DaemonDoBarramento(const std::filesystem::path& soquete) {
        const std::string endereco = "--address=unix:path=" + soquete.string();
        GError* e = nullptr;
        p_ = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, &e, "dbus-daemon", "--session", "--nofork",
                              "--print-address=1", endereco.c_str(), nullptr);
        EXPECT_NE(p_, nullptr) << (e ? e->message : "");
        g_clear_error(&e);
        if (!p_) return;
        GDataInputStream* linhas = g_data_input_stream_new(g_subprocess_get_stdout_pipe(p_));
        gchar* dito = g_data_input_stream_read_line(linhas, nullptr, nullptr, nullptr);
        EXPECT_NE(dito, nullptr) << "o dbus-daemon não disse o endereço";
        g_free(dito);
        g_object_unref(linhas);
    }
    ~DaemonDoBarramento() {
        if (!p_) return;
        g_subprocess_force_exit(p_);
        g_subprocess_wait(p_, nullptr, nullptr);
        g_object_unref(p_);
    }
    DaemonDoBarramento(const DaemonDoBarramento&) = delete;
    DaemonDoBarramento& operator=(const DaemonDoBarramento&) = delete;

private:
    GSubprocess* p_ = nullptr;
};

// The session names its bus in the environment, or only by the socket in its runtime folder: either
// way the watcher and the commands reach the players there.
TEST(Mpris, BarramentoDaSessaoPeloAmbienteOuSoPelaPastaDeExecucao) {
    // The session's own variables come back however the cases end.
    struct Ambiente {
        std::map<std::string, std::optional<std::string>> antes;
        Ambiente() {
            for (const char* v : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
                if (const char* x = std::getenv(v)) antes[v] = x;
                else antes[v] = std::nullopt;
        }
        ~Ambiente() {
            for (const auto& [v, valor] : antes)
                if (valor) ::setenv(v.c_str(), valor->c_str(), 1);
                else ::unsetenv(v.c_str());
        }
    } ambiente;
    for (const bool so_na_pasta : {false, true}) {
        SCOPED_TRACE(so_na_pasta ? "só na pasta de execução" : "no ambiente");
        PastaTemporaria pasta;
        std::filesystem::create_directories(pasta / "vazia");
        DaemonDoBarramento daemon(pasta / "bus");
        if (so_na_pasta) {
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
            ::setenv("XDG_RUNTIME_DIR", pasta->c_str(), 1);
        } else {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (pasta / "bus").string()).c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", (pasta / "vazia").c_str(), 1);
        }
        VigiaContado vigia;
        ASSERT_TRUE(vigia.existe());
        ASSERT_TRUE(vigia.mais_que(0)) << "o vigia não se inscreveu";
        const int inscrito = vigia.avisos();
        ReprodutorNoBarramento tocador("org.mpris.MediaPlayer2.da_sessao", false);
        EXPECT_TRUE(vigia.mais_que(inscrito)) << "a chegada do reprodutor";
        MidiaDoSistema midia(plataforma::criar_gerente_mpris({2000ms}),
                             std::make_shared<plataforma::TeclasDeMidiaFalsas>());
        ASSERT_TRUE(midia.enviar_comando_de_midia("proxima"));
        EXPECT_EQ(tocador.estado().proximas, 1);
    }
}

// A player that announces a change hundreds of times a second: the watcher
// tells at most about once a second, the first soon after the burst began.
TEST(Mpris, VigiaJuntaOsAvisosDeUmReprodutorQueNaoPara) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "rode com dbus-run-session";
    auto tocador = std::make_unique<ReprodutorNoBarramento>("org.mpris.MediaPlayer2.falante", false);
    VigiaContado vigia;
    ASSERT_TRUE(vigia.existe());
    // The one told once it listens.
    ASSERT_TRUE(vigia.mais_que(0));
    const int antes = vigia.avisos();
    // 500 a second for two seconds, as the player sends them.
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        tocador->anunciar_estado(50);
        std::this_thread::sleep_until(inicio + (i + 1) * 100ms);
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const int durante = vigia.avisos() - antes;
    EXPECT_GE(durante, 1);
    // One per second of the burst, and one more for where it began.
    EXPECT_LE(durante, static_cast<int>(segundos) + 2) << "em " << segundos << " s";
}

}  // namespace
}  // namespace trelvo::sistema::teste
