#include "plataforma/gio/midia_mpris.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nucleo/arquivo_limitado.hpp"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/gio/barramento.hpp"
#include "plataforma/notificacoes_recebidas.hpp"

namespace trelvo::plataforma {

namespace {

constexpr std::string_view kPrefixo = "org.mpris.MediaPlayer2.";
constexpr const char* kCaminhoMpris = "/org/mpris/MediaPlayer2";
constexpr const char* kRaiz = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
// A proxy that repeats whichever player was active last.
constexpr std::string_view kIntermediario = "org.mpris.MediaPlayer2.playerctld";

// A player's texts are kept as a notification's are: one line, bounded.
constexpr std::size_t kLimiteDeTexto = kLimiteTitulo;
// The most names of a list (the artists) read.
constexpr std::size_t kMaximoDeNomes = 20;
// A cover's address longer than any file path is no cover.
constexpr std::size_t kMaiorEndereco = 8192;

std::string texto_limitado(std::string_view s, std::size_t limite = kLimiteDeTexto) {
    return texto_de_notificacao(s, limite, false);
}

using Variante = std::shared_ptr<GVariant>;

Variante tomar(GVariant* v) {
    return Variante(v, [](GVariant* x) {
        if (x) g_variant_unref(x);
    });
}

using Barramento = std::shared_ptr<GDBusConnection>;

std::string mensagem(GError* e) {
    if (!e) return "falha desconhecida";
    if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return std::string(kReprodutorSemResposta);
    g_dbus_error_strip_remote_error(e);
    return texto_limitado(e->message);
}

// Asynchronous GIO work on a private main context of the calling thread:
// callbacks run only while this thread waits in esperar().
class ContextoPrivado {
public:
    ContextoPrivado() : ctx_(g_main_context_new()) { g_main_context_push_thread_default(ctx_); }
    ~ContextoPrivado() {
        g_main_context_pop_thread_default(ctx_);
        g_main_context_unref(ctx_);
    }
    ContextoPrivado(const ContextoPrivado&) = delete;
    ContextoPrivado& operator=(const ContextoPrivado&) = delete;

    template <typename F>
    void esperar(F pronto) {
        while (!pronto()) g_main_context_iteration(ctx_, TRUE);
    }
    GMainContext* contexto() const { return ctx_; }

private:
    GMainContext* ctx_;
};

// Several calls at once; each ends by its own time-out at the latest.
class Lote {
public:
    Lote(GDBusConnection* bus, int limite_ms) : bus_(bus), limite_ms_(limite_ms) {}

    std::size_t chamar(const std::string& destino, const char* interface, const char* metodo, GVariant* parametros,
                       const GVariantType* tipo) {
        const std::size_t i = respostas_.size();
        respostas_.emplace_back();
        erros_.emplace_back();
        ++pendentes_;
        g_dbus_connection_call(bus_, destino.c_str(), kCaminhoMpris, interface, metodo, parametros, tipo,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, limite_ms_, nullptr, &Lote::pronto,
                               new Pedido{this, i});
        return i;
    }

    void esperar() {
        ctx_.esperar([this] { return pendentes_ == 0; });
    }
    Variante resposta(std::size_t i) const { return respostas_[i]; }
    const std::string& erro(std::size_t i) const { return erros_[i]; }

    // For calls on other objects than a player (the bus itself).
    std::size_t chamar_no_barramento(const char* metodo, const GVariantType* tipo) {
        const std::size_t i = respostas_.size();
        respostas_.emplace_back();
        erros_.emplace_back();
        ++pendentes_;
        g_dbus_connection_call(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", metodo,
                               nullptr, tipo, G_DBUS_CALL_FLAGS_NONE, limite_ms_, nullptr, &Lote::pronto,
                               new Pedido{this, i});
        return i;
    }

private:
    struct Pedido {
        Lote* lote;
        std::size_t i;
    };
    static void pronto(GObject* origem, GAsyncResult* res, gpointer u) {
        auto* p = static_cast<Pedido*>(u);
        GError* e = nullptr;
        GVariant* r = g_dbus_connection_call_finish(G_DBUS_CONNECTION(origem), res, &e);
        if (r) p->lote->respostas_[p->i] = tomar(r);
        else p->lote->erros_[p->i] = mensagem(e);
        g_clear_error(&e);
        --p->lote->pendentes_;
        delete p;
    }

    ContextoPrivado ctx_;
    GDBusConnection* bus_;
    int limite_ms_;
    std::vector<Variante> respostas_;
    std::vector<std::string> erros_;
    int pendentes_ = 0;
};

// The text a player keeps under that key, as it was sent (a list's names
// joined), never more than `limite` bytes of it read; none when absent.
std::optional<std::string> bruto_em(GVariant* dic, const char* chave, std::size_t limite) {
    if (!dic) return std::nullopt;
    auto v = tomar(g_variant_lookup_value(dic, chave, nullptr));
    if (!v) return std::nullopt;
    if (g_variant_is_of_type(v.get(), G_VARIANT_TYPE_STRING)) {
        gsize n = 0;
        const gchar* t = g_variant_get_string(v.get(), &n);
        return std::string(t, std::min<std::size_t>(n, limite));
    }
    if (g_variant_is_of_type(v.get(), G_VARIANT_TYPE_STRING_ARRAY)) {
        std::string r;
        const gsize n = std::min<gsize>(g_variant_n_children(v.get()), kMaximoDeNomes);
        for (gsize i = 0; i < n && r.size() < limite; ++i) {
            auto nome = tomar(g_variant_get_child_value(v.get(), i));
            gsize tam = 0;
            const gchar* t = g_variant_get_string(nome.get(), &tam);
            if (i) r += ", ";
            r.append(t, std::min<std::size_t>(tam, limite));
        }
        return r;
    }
    return std::nullopt;
}

// A text to show: one line, bounded as a notification's.
std::optional<std::string> texto_em(GVariant* dic, const char* chave) {
    auto t = bruto_em(dic, chave, kLimiteDeTexto * 8 + 64);
    if (!t) return std::nullopt;
    return texto_limitado(*t);
}

std::optional<bool> booleano_em(GVariant* dic, const char* chave) {
    if (!dic) return std::nullopt;
    auto v = tomar(g_variant_lookup_value(dic, chave, G_VARIANT_TYPE_BOOLEAN));
    if (!v) return std::nullopt;
    return g_variant_get_boolean(v.get()) != FALSE;
}

// Players send times in microseconds with any integer type, or a double.
std::optional<double> microssegundos_em(GVariant* dic, const char* chave) {
    if (!dic) return std::nullopt;
    auto v = tomar(g_variant_lookup_value(dic, chave, nullptr));
    if (!v) return std::nullopt;
    const GVariantClass c = g_variant_classify(v.get());
    double us;
    switch (c) {
        case G_VARIANT_CLASS_INT64:
            us = static_cast<double>(g_variant_get_int64(v.get()));
            break;
        case G_VARIANT_CLASS_UINT64:
            us = static_cast<double>(g_variant_get_uint64(v.get()));
            break;
        case G_VARIANT_CLASS_INT32:
            us = g_variant_get_int32(v.get());
            break;
        case G_VARIANT_CLASS_UINT32:
            us = g_variant_get_uint32(v.get());
            break;
        case G_VARIANT_CLASS_DOUBLE:
            us = g_variant_get_double(v.get());
            break;
        default:
            return std::nullopt;
    }
    return us / 1e6;
}

std::optional<CapaLida> ler_arquivo_de_capa(const std::string& url, std::size_t limite) {
    // Only a file of this machine: a cover is never fetched from the network.
    if (!url.starts_with("file://")) return std::nullopt;
    gchar* host = nullptr;
    gchar* nome = g_filename_from_uri(url.c_str(), &host, nullptr);
    const bool local = !host || std::string_view(host) == "localhost";
    g_free(host);
    if (!nome) return std::nullopt;
    const std::string caminho = nome;
    g_free(nome);
    if (!local) return std::nullopt;
    std::optional<CapaLida> r;
    auto bytes = nucleo::ler_arquivo_limitado(caminho, limite);
    if (bytes && !bytes->empty()) {
        // Only an image goes to the page, told by its bytes whatever the file is named.
        gboolean incerto = FALSE;
        gchar* tipo =
            g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(bytes->data()), bytes->size(), &incerto);
        gchar* mime = tipo ? g_content_type_get_mime_type(tipo) : nullptr;
        if (mime && std::string_view(mime).starts_with("image/")) r = CapaLida{mime, std::move(*bytes)};
        g_free(mime);
        g_free(tipo);
    }
    return r;
}

class SessaoMpris final : public SessaoDeMidia {
public:
    SessaoMpris(Barramento bus, std::string nome, Variante props, std::optional<std::string> app, int limite_ms)
        : bus_(std::move(bus)),
          nome_(std::move(nome)),
          props_(std::move(props)),
          app_(std::move(app)),
          limite_ms_(limite_ms) {}

    std::optional<std::string> id_do_app() override {
        if (app_ && !app_->empty()) return app_;
        // The bus name says the player: org.mpris.MediaPlayer2.<player>[.instance<n>]
        std::string s = nome_.substr(kPrefixo.size());
        if (const auto i = s.find(".instance"); i != std::string::npos) s.resize(i);
        return s;
    }

    std::optional<Reproducao> reproducao() override {
        const auto s = texto_em(props_.get(), "PlaybackStatus");
        if (!s) return std::nullopt;
        if (*s == "Playing") return Reproducao::Tocando;
        if (*s == "Paused") return Reproducao::Pausada;
        if (*s == "Stopped") return Reproducao::Parada;
        return std::nullopt;
    }

    std::optional<PropriedadesDeMidia> propriedades() override {
        auto m = metadados();
        if (!m) return std::nullopt;
        return PropriedadesDeMidia{texto_em(m.get(), "xesam:title"), texto_em(m.get(), "xesam:artist"),
                                   texto_em(m.get(), "xesam:album")};
    }

    std::optional<ControlesDeMidia> controles() override {
        if (!props_) return std::nullopt;
        return ControlesDeMidia{booleano_em(props_.get(), "CanGoPrevious").value_or(false),
                                booleano_em(props_.get(), "CanGoNext").value_or(false)};
    }

    std::optional<LinhaDoTempo> linha_do_tempo() override {
        if (!props_) return std::nullopt;
        auto m = metadados();
        return LinhaDoTempo{microssegundos_em(m.get(), "mpris:length"), microssegundos_em(props_.get(), "Position")};
    }

    std::optional<CapaLida> ler_capa(std::size_t limite) override {
        auto m = metadados();
        const auto url = bruto_em(m.get(), "mpris:artUrl", kMaiorEndereco + 1);
        if (!url || url->size() > kMaiorEndereco) return std::nullopt;
        return ler_arquivo_de_capa(*url, limite);
    }

    nucleo::Status enviar(AcaoDeMidia acao) override {
        const char* metodo = acao == AcaoDeMidia::Alternar  ? "PlayPause"
                             : acao == AcaoDeMidia::Proxima ? "Next"
                             : acao == AcaoDeMidia::Pausar  ? "Pause"
                                                            : "Previous";
        GError* e = nullptr;
        GVariant* r = g_dbus_connection_call_sync(bus_.get(), nome_.c_str(), kCaminhoMpris, kPlayer, metodo, nullptr,
                                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, limite_ms_, nullptr, &e);
        if (r) {
            g_variant_unref(r);
            return nucleo::Status::sucesso();
        }
        std::string m = mensagem(e);
        g_clear_error(&e);
        return nucleo::Erro{std::move(m)};
    }

private:
    Variante metadados() const {
        if (!props_) return nullptr;
        return tomar(g_variant_lookup_value(props_.get(), "Metadata", G_VARIANT_TYPE_VARDICT));
    }

    Barramento bus_;
    std::string nome_;
    Variante props_;  // the player's properties at the listing; null when it did not answer
    std::optional<std::string> app_;
    int limite_ms_;
};

class SessoesMpris final : public SessoesDeMidia {
public:
    SessoesMpris(Barramento bus, int limite_ms) : bus_(std::move(bus)), limite_ms_(limite_ms) {}

    std::vector<std::unique_ptr<SessaoDeMidia>> lista() override {
        std::vector<std::string> nomes;
        {
            Lote l(bus_.get(), limite_ms_);
            const auto i = l.chamar_no_barramento("ListNames", G_VARIANT_TYPE("(as)"));
            l.esperar();
            auto r = l.resposta(i);
            if (!r) return {};
            GVariantIter* it = nullptr;
            const gchar* n = nullptr;
            g_variant_get(r.get(), "(as)", &it);
            while (g_variant_iter_next(it, "&s", &n)) {
                const std::string_view s(n);
                if (s.starts_with(kPrefixo) && s.size() > kPrefixo.size() && s != kIntermediario) nomes.emplace_back(s);
            }
            g_variant_iter_free(it);
        }
        std::sort(nomes.begin(), nomes.end());
        Lote l(bus_.get(), limite_ms_);
        std::vector<std::pair<std::size_t, std::size_t>> pedidos;
        for (const auto& n : nomes)
            pedidos.emplace_back(l.chamar(n, "org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", kPlayer),
                                          G_VARIANT_TYPE("(a{sv})")),
                                 l.chamar(n, "org.freedesktop.DBus.Properties", "Get",
                                          g_variant_new("(ss)", kRaiz, "DesktopEntry"), G_VARIANT_TYPE("(v)")));
        l.esperar();
        std::vector<std::unique_ptr<SessaoDeMidia>> r;
        for (std::size_t k = 0; k < nomes.size(); ++k) {
            Variante props;
            if (auto v = l.resposta(pedidos[k].first)) props = tomar(g_variant_get_child_value(v.get(), 0));
            std::optional<std::string> app;
            if (auto v = l.resposta(pedidos[k].second)) {
                auto dentro = tomar(g_variant_get_child_value(v.get(), 0));
                auto valor = tomar(g_variant_get_variant(dentro.get()));
                if (g_variant_is_of_type(valor.get(), G_VARIANT_TYPE_STRING))
                    app = texto_limitado(g_variant_get_string(valor.get(), nullptr), kLimiteApp);
            }
            r.push_back(std::make_unique<SessaoMpris>(bus_, nomes[k], std::move(props), std::move(app), limite_ms_));
        }
        return r;
    }

    std::unique_ptr<SessaoDeMidia> atual() override { return nullptr; }

private:
    Barramento bus_;
    int limite_ms_;
};

class GerenteMpris final : public GerenteDeMidia {
public:
    explicit GerenteMpris(OpcoesMpris op) : limite_ms_(static_cast<int>(op.limite.count())) {}

    nucleo::Resultado<std::unique_ptr<SessoesDeMidia>> pedir() override {
        auto bus = barramento();
        if (!bus) return bus.falha();
        return std::unique_ptr<SessoesDeMidia>(std::make_unique<SessoesMpris>(std::move(*bus), limite_ms_));
    }

private:
    // One private connection, made on first use and again after it closed.
    // The lock is never held while connecting.
    nucleo::Resultado<Barramento> barramento() {
        {
            std::lock_guard lk(m_);
            if (bus_ && !g_dbus_connection_is_closed(bus_.get())) return bus_;
        }
        auto novo = conectar();
        if (!novo) return novo;
        std::lock_guard lk(m_);
        if (!bus_ || g_dbus_connection_is_closed(bus_.get())) bus_ = *novo;
        return bus_;
    }

    nucleo::Resultado<Barramento> conectar() {
        auto c = conectar_barramento(std::nullopt, G_BUS_TYPE_SESSION, nullptr, std::chrono::milliseconds(limite_ms_));
        if (!c) return c.falha();
        return Barramento(*c, [](GDBusConnection* x) { g_object_unref(x); });
    }

    int limite_ms_;
    std::mutex m_;
    Barramento bus_;
};

}  // namespace

std::shared_ptr<GerenteDeMidia> criar_gerente_mpris(OpcoesMpris opcoes) {
    return std::make_shared<GerenteMpris>(opcoes);
}

namespace {

// Players announce their changes on the bus: a player coming or going (its
// name's owner), its properties (state, track, volume) and a jump in its
// position. A burst of notices (a new track changes several properties) is
// told once, 100 ms after its first; notices that never stop (a player
// sending hundreds a second) at most once a second: each notice makes the
// page read every player again, and the tile shows no more than that.
class VigiaMpris final : public Vigia {
public:
    explicit VigiaMpris(AoMudar ao_mudar) : ao_mudar_(std::move(ao_mudar)) {
        ctx_ = g_main_context_new();
        loop_ = g_main_loop_new(ctx_, FALSE);
        cancelar_ = g_cancellable_new();
        // The stop cancels the connection under way and ends the loop.
        trabalhador_.ao_acordar([this] {
            g_cancellable_cancel(cancelar_);
            g_main_context_invoke(
                ctx_,
                [](gpointer l) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(l));
                    return G_SOURCE_REMOVE;
                },
                loop_);
        });
        (void)trabalhador_.iniciar([this] { executar(); });
    }

    ~VigiaMpris() override {
        trabalhador_.parar();
        g_object_unref(cancelar_);
        g_main_loop_unref(loop_);
        g_main_context_unref(ctx_);
    }

private:
    void executar() {
        g_main_context_push_thread_default(ctx_);
        auto conexao = conectar_barramento(std::nullopt, G_BUS_TYPE_SESSION, cancelar_);
        if (!conexao) {
            if (!g_cancellable_is_cancelled(cancelar_))
                nucleo::registrar_aviso_uma_vez("vigia-midia", "sistema",
                                                "os reprodutores não são vigiados: " + conexao.erro());
            g_main_context_pop_thread_default(ctx_);
            return;
        }
        GDBusConnection* bus = *conexao;
        const guint dono = g_dbus_connection_signal_subscribe(
            bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            "org.mpris.MediaPlayer2", G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE, &VigiaMpris::ao_sinal, this, nullptr);
        const guint propriedades = g_dbus_connection_signal_subscribe(
            bus, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged", kCaminhoMpris, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &VigiaMpris::ao_sinal, this, nullptr);
        const guint salto =
            g_dbus_connection_signal_subscribe(bus, nullptr, kPlayer, "Seeked", kCaminhoMpris, nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, &VigiaMpris::ao_sinal, this, nullptr);
        // The bus going away ends the watch: the session is ending.
        const gulong fechou = g_signal_connect_swapped(bus, "closed", G_CALLBACK(g_main_loop_quit), loop_);
        if (!g_cancellable_is_cancelled(cancelar_)) {
            // What was read before the subscription may be stale already.
            ao_mudar_();
            g_main_loop_run(loop_);
        }
        g_signal_handler_disconnect(bus, fechou);
        for (const guint s : {dono, propriedades, salto}) g_dbus_connection_signal_unsubscribe(bus, s);
        if (espera_) g_source_destroy(espera_);
        if (espera_) g_source_unref(espera_);
        espera_ = nullptr;
        g_object_unref(bus);
        // Unsubscribing hands the callbacks' last references to this context.
        while (g_main_context_iteration(ctx_, FALSE)) {}
        g_main_context_pop_thread_default(ctx_);
    }

    static void ao_sinal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                         gpointer u) {
        auto* v = static_cast<VigiaMpris*>(u);
        if (v->espera_) return;
        gint64 atraso_ms = kRajadaMs;
        if (v->ultimo_aviso_us_) {
            const gint64 desde_ms = (g_get_monotonic_time() - *v->ultimo_aviso_us_) / 1000;
            atraso_ms = std::max(atraso_ms, kIntervaloMinimoMs - desde_ms);
        }
        v->espera_ = g_timeout_source_new(static_cast<guint>(atraso_ms));
        g_source_set_callback(
            v->espera_,
            [](gpointer dado) -> gboolean {
                auto* vigia = static_cast<VigiaMpris*>(dado);
                g_source_unref(vigia->espera_);
                vigia->espera_ = nullptr;
                vigia->ultimo_aviso_us_ = g_get_monotonic_time();
                vigia->ao_mudar_();
                return G_SOURCE_REMOVE;
            },
            v, nullptr);
        g_source_attach(v->espera_, v->ctx_);
    }

    static constexpr gint64 kRajadaMs = 100;
    static constexpr gint64 kIntervaloMinimoMs = 1000;

    const AoMudar ao_mudar_;
    std::optional<gint64> ultimo_aviso_us_;  // when the last notice was told; the watcher's thread only
    GMainContext* ctx_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GCancellable* cancelar_ = nullptr;
    GSource* espera_ = nullptr;  // the burst's pending notice; the watcher's thread only
    nucleo::Trabalhador trabalhador_{"vigia-midia", "sistema"};
};

}  // namespace

std::unique_ptr<Vigia> vigiar_reprodutores_mpris(AoMudar ao_mudar) {
    if (!ha_barramento_de_sessao()) return nullptr;
    return std::make_unique<VigiaMpris>(std::move(ao_mudar));
}

}  // namespace trelvo::plataforma
