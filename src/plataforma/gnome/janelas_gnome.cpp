#include "plataforma/gnome/janelas_gnome.hpp"
#include "plataforma/ouvintes.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/gio/barramento.hpp"

namespace trelvo::plataforma::gnome {

namespace {

constexpr const char* kInterface = "org.trelvo.JanelasDoGnome";
constexpr const char* kTipoDaLista = "(a(tssubbtbbi))";
// Bounds on what the extension sends: windows read, a text's bytes.
constexpr std::size_t kMaxJanelas = 1024;
constexpr std::size_t kMaxTexto = 1024;
// A list that could not be read is asked again after these, doubling.
constexpr guint kPrimeiraNovaLeituraMs = 250;
constexpr guint kMaiorEsperaMs = 8000;

std::string aviso_inativa(bool nova) {
    const std::string uuid(kUuidExtensao);
    return "a extensão " + uuid + " do GNOME Shell não está ativa: só as janelas X11 (XWayland) aparecem na faixa; " +
           (nova ? "instalada agora, o GNOME a carrega depois de sair e entrar de novo na sessão; então ative-a com "
                 : "ative-a com ") +
           "'gnome-extensions enable " + uuid + "' ou no app Extensões";
}

std::string cortado(const char* s) {
    std::string r = s ? s : "";
    if (r.size() > kMaxTexto) r.resize(kMaxTexto);
    return r;
}

class JanelasGnome final : public wayland::Toplevels {
public:
    JanelasGnome(GDBusConnection* c, bool nova, std::chrono::milliseconds prazo)
        : c_(c),
          nova_(nova),
          prazo_ms_(static_cast<int>(prazo.count())),
          ctx_(g_main_context_new()),
          laco_(g_main_loop_new(ctx_, FALSE)) {
        trabalhador_.ao_acordar([this] { encerrar_laco(ctx_, laco_); });
    }
    ~JanelasGnome() override {
        trabalhador_.parar();
        g_main_loop_unref(laco_);
        g_main_context_unref(ctx_);
        g_dbus_connection_close_sync(c_, nullptr, nullptr);
        g_object_unref(c_);
    }

    nucleo::Status iniciar() {
        tomar_o_nome();
        auto s = trabalhador_.iniciar([this] { executar(); });
        if (!s) return s;
        std::unique_lock lk(m_);
        cv_.wait(lk, [this] { return pronto_; });
        return nucleo::Status::sucesso();
    }

    FonteDeToplevels fonte() const override { return FonteDeToplevels::gnome; }
    FaltaNaLista falta() override {
        std::lock_guard lk(m_);
        return falta_;
    }

    std::vector<wayland::Toplevel> lista() override {
        std::lock_guard lk(m_);
        return lista_;
    }
    std::optional<wayland::Toplevel> ler(nucleo::IdJanela j) override {
        std::lock_guard lk(m_);
        for (const auto& t : lista_)
            if (t.id == j) return t;
        return std::nullopt;
    }
    nucleo::IdJanela ativa() override {
        std::lock_guard lk(m_);
        for (const auto& t : lista_)
            if (t.ativa) return t.id;
        return 0;
    }
    FocoForaDaLista foco_fora_da_lista() override {
        std::lock_guard lk(m_);
        return foco_no_x11_ ? FocoForaDaLista::no_xwayland : FocoForaDaLista::em_nenhuma;
    }
    bool ativar(nucleo::IdJanela j) override { return pedir("Ativar", j); }
    bool minimizar(nucleo::IdJanela j) override { return pedir("Minimizar", j); }
    bool restaurar(nucleo::IdJanela j) override { return pedir("Restaurar", j); }
    bool fechar(nucleo::IdJanela j) override { return pedir("Fechar", j); }

    std::uint64_t esperar_mudanca(std::uint64_t visto, std::chrono::milliseconds ate) override {
        std::unique_lock lk(m_);
        cv_.wait_for(lk, ate, [&] { return contador_ != visto || acordado_; });
        acordado_ = false;
        return contador_;
    }
    void acordar() override {
        {
            std::lock_guard lk(m_);
            acordado_ = true;
        }
        cv_.notify_all();
    }
    std::uint64_t ouvir(std::function<void()> f) override { return ouvintes_.ouvir(std::move(f)); }
    void deixar_de_ouvir(std::uint64_t id) override { ouvintes_.deixar_de_ouvir(id); }

private:
    // Taken before the first call, on the connection that calls: the bus
    // tells the Shell of the new owner before it hands on any later call.
    // Queued behind another owner, it comes to us when that one leaves.
    void tomar_o_nome() {
        GError* e = nullptr;
        GVariant* r =
            g_dbus_connection_call_sync(c_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "RequestName", g_variant_new("(su)", kNomeDaBarra, 0u), G_VARIANT_TYPE("(u)"),
                                        G_DBUS_CALL_FLAGS_NONE, prazo_ms_, nullptr, &e);
        if (!r) {
            nucleo::registrar_aviso_uma_vez("gnome-nome", "janelas",
                                            std::string("o nome ") + kNomeDaBarra +
                                                " não foi tomado no barramento de sessão; a extensão do GNOME Shell "
                                                "não responde sem ele: " +
                                                texto_do_erro_dbus(e));
            return;
        }
        guint32 resposta = 0;
        g_variant_get(r, "(u)", &resposta);
        g_variant_unref(r);
        // 1: ours now; 4: ours already.
        if (resposta != 1 && resposta != 4)
            nucleo::registrar_aviso_uma_vez("gnome-nome", "janelas",
                                            std::string("o nome ") + kNomeDaBarra +
                                                " está com outro processo: a extensão do GNOME Shell só responde a "
                                                "quem o tem (a barra o recebe quando ele sair)");
    }

    // The extension's id of one of our windows; none when it is gone.
    std::optional<std::uint64_t> da_extensao(nucleo::IdJanela j) {
        std::lock_guard lk(m_);
        for (const auto& [ext, nosso] : ids_)
            if (nosso == j) return ext;
        return std::nullopt;
    }

    bool pedir(const char* metodo, nucleo::IdJanela j) {
        const auto ext = da_extensao(j);
        if (!ext) return false;
        GError* e = nullptr;
        GVariant* r =
            g_dbus_connection_call_sync(c_, kNomeDaExtensao, kCaminhoDaExtensao, kInterface, metodo,
                                        g_variant_new("(t)", static_cast<guint64>(*ext)), G_VARIANT_TYPE("(b)"),
                                        G_DBUS_CALL_FLAGS_NONE, prazo_ms_, nullptr, &e);
        if (!r) {
            nucleo::registrar_aviso_uma_vez(
                std::string("gnome-") + metodo, "janelas",
                std::string("a extensão do GNOME Shell recusou ") + metodo + ": " + texto_do_erro_dbus(e));
            return false;
        }
        gboolean ok = FALSE;
        g_variant_get(r, "(b)", &ok);
        g_variant_unref(r);
        return ok;
    }

    void executar() {
        g_main_context_push_thread_default(ctx_);
        const guint sinal = g_dbus_connection_signal_subscribe(
            c_, kNomeDaExtensao, kInterface, "Mudou", kCaminhoDaExtensao, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer d) {
                static_cast<JanelasGnome*>(d)->reler();
            },
            this, nullptr);
        const guint vigia = g_bus_watch_name_on_connection(
            c_, kNomeDaExtensao, G_BUS_NAME_WATCHER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, gpointer d) { static_cast<JanelasGnome*>(d)->reler(); },
            [](GDBusConnection*, const gchar*, gpointer d) { static_cast<JanelasGnome*>(d)->sem_extensao(); }, this,
            nullptr);
        {
            std::lock_guard lk(m_);
            pronto_ = true;
        }
        cv_.notify_all();
        g_main_loop_run(laco_);
        cancelar_nova_leitura();
        g_bus_unwatch_name(vigia);
        g_dbus_connection_signal_unsubscribe(c_, sinal);
        while (g_main_context_iteration(ctx_, FALSE)) {}
        g_main_context_pop_thread_default(ctx_);
    }

    void sem_extensao() {
        cancelar_nova_leitura();
        tentativas_ = 0;
        nucleo::registrar_aviso_uma_vez("gnome-extensao", "janelas", aviso_inativa(nova_));
        publicar({}, nova_ ? FaltaNaLista::extensao_do_gnome_nova : FaltaNaLista::extensao_do_gnome, false);
    }

    void reler() {
        GError* e = nullptr;
        GVariant* r =
            g_dbus_connection_call_sync(c_, kNomeDaExtensao, kCaminhoDaExtensao, kInterface, "Lista", nullptr,
                                        G_VARIANT_TYPE(kTipoDaLista), G_DBUS_CALL_FLAGS_NONE, prazo_ms_, nullptr, &e);
        if (!r) {
            nucleo::registrar_aviso_uma_vez(
                "gnome-lista", "janelas",
                "a extensão do GNOME Shell não deu a lista de janelas (lida de novo em instantes): " +
                    texto_do_erro_dbus(e));
            ler_de_novo();
            return;
        }
        cancelar_nova_leitura();
        tentativas_ = 0;
        std::vector<Lida> lidas;
        bool foco_no_x11 = false;
        GVariant* itens = g_variant_get_child_value(r, 0);
        const gsize n = std::min<gsize>(g_variant_n_children(itens), kMaxJanelas);
        for (gsize i = 0; i < n; ++i) {
            guint64 id = 0, pai = 0;
            const gchar* titulo = nullptr;
            const gchar* classe = nullptr;
            guint32 pid = 0;
            gboolean minimizada = FALSE, ativa = FALSE, na_atual = FALSE, x11 = FALSE;
            gint32 monitor = 0;
            g_variant_get_child(itens, i, "(t&s&subbtbbi)", &id, &titulo, &classe, &pid, &minimizada, &ativa, &pai,
                                &na_atual, &x11, &monitor);
            // XWayland's windows come from the X side, with their icons; the
            // Shell still says whether one of them holds the focus.
            if (x11) {
                foco_no_x11 = foco_no_x11 || ativa != FALSE;
                continue;
            }
            lidas.push_back({id, pai, cortado(titulo), cortado(classe), minimizada != FALSE, ativa != FALSE});
        }
        g_variant_unref(itens);
        g_variant_unref(r);
        publicar(lidas, FaltaNaLista::nenhuma, foco_no_x11);
    }

    // A list the Shell didn't give (busy past the time-out) is asked again
    // while the extension stays on the bus, sooner first; one at a time.
    void ler_de_novo() {
        if (nova_leitura_) return;
        const guint espera = std::min<guint>(kPrimeiraNovaLeituraMs << std::min(tentativas_, 5u), kMaiorEsperaMs);
        ++tentativas_;
        nova_leitura_ = g_timeout_source_new(espera);
        g_source_set_callback(
            nova_leitura_,
            [](gpointer d) {
                auto* self = static_cast<JanelasGnome*>(d);
                g_source_unref(self->nova_leitura_);
                self->nova_leitura_ = nullptr;
                self->reler();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(nova_leitura_, ctx_);
    }
    void cancelar_nova_leitura() {
        if (!nova_leitura_) return;
        g_source_destroy(nova_leitura_);
        g_source_unref(nova_leitura_);
        nova_leitura_ = nullptr;
    }

    struct Lida {
        std::uint64_t id = 0, pai = 0;
        std::string titulo, classe;
        bool minimizada = false, ativa = false;
    };

    void publicar(const std::vector<Lida>& lidas, FaltaNaLista falta, bool foco_no_x11) {
        bool mudou = false;
        {
            std::lock_guard lk(m_);
            std::map<std::uint64_t, nucleo::IdJanela> ids;
            for (const auto& l : lidas) {
                const auto it = ids_.find(l.id);
                ids[l.id] = it != ids_.end() ? it->second : wayland::kBaseIdToplevel + (++ultimo_id_);
            }
            std::vector<wayland::Toplevel> nova;
            nova.reserve(lidas.size());
            for (const auto& l : lidas) {
                wayland::Toplevel t;
                t.id = ids[l.id];
                t.titulo = l.titulo;
                t.app_id = l.classe;
                if (const auto p = ids.find(l.pai); l.pai != 0 && p != ids.end()) t.pai = p->second;
                t.ativa = l.ativa;
                t.minimizada = l.minimizada;
                nova.push_back(std::move(t));
            }
            ids_ = std::move(ids);
            if (nova != lista_ || falta != falta_ || foco_no_x11 != foco_no_x11_) {
                lista_ = std::move(nova);
                falta_ = falta;
                foco_no_x11_ = foco_no_x11;
                ++contador_;
                mudou = true;
            }
        }
        if (!mudou) return;
        cv_.notify_all();
        ouvintes_.avisar();
    }

    GDBusConnection* c_;
    const bool nova_;
    const int prazo_ms_;
    GMainContext* ctx_;
    GMainLoop* laco_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pronto_ = false;
    bool acordado_ = false;
    std::uint64_t contador_ = 0;
    std::uint64_t ultimo_id_ = 0;
    std::map<std::uint64_t, nucleo::IdJanela> ids_;  // the extension's id -> ours
    std::vector<wayland::Toplevel> lista_;
    bool foco_no_x11_ = false;  // the Shell's focus on an XWayland window
    // The reading thread's alone: a pending new read of the list, and how
    // many failed in a row.
    GSource* nova_leitura_ = nullptr;
    unsigned tentativas_ = 0;
    FaltaNaLista falta_ = FaltaNaLista::nenhuma;  // unknown until the bus says whether the extension runs
    Ouvintes ouvintes_;                           // its lock after m_
    nucleo::Trabalhador trabalhador_{"janelas-gnome", "janelas"};
};

}  // namespace

std::shared_ptr<wayland::Toplevels> abrir_janelas_gnome(OpcoesJanelasGnome op) {
    auto c = conectar_barramento(op.endereco_do_barramento, G_BUS_TYPE_SESSION);
    if (!c) {
        nucleo::registrar_aviso_uma_vez(
            "gnome-barramento", "janelas",
            "lista de janelas do GNOME Shell indisponível: sem barramento de sessão (" + c.erro() + ")");
        return nullptr;
    }
    auto t = std::make_shared<JanelasGnome>(*c, op.extensao_nova, op.prazo);
    if (const auto s = t->iniciar(); !s) {
        nucleo::registrar_aviso_uma_vez("gnome-barramento", "janelas",
                                        "lista de janelas do GNOME Shell indisponível: " + s.erro());
        return nullptr;
    }
    return t;
}

std::optional<std::filesystem::path> pasta_de_extensoes_do_usuario() {
    const char* dados = std::getenv("XDG_DATA_HOME");
    if (dados && dados[0] == '/') return std::filesystem::path(dados) / "gnome-shell" / "extensions";
    const char* casa = std::getenv("HOME");
    if (!casa || casa[0] != '/') return std::nullopt;
    return std::filesystem::path(casa) / ".local" / "share" / "gnome-shell" / "extensions";
}

nucleo::Resultado<bool> instalar_extensao(const std::filesystem::path& pasta_de_extensoes) {
    const auto pasta = pasta_de_extensoes / std::string(kUuidExtensao);
    bool escreveu = false;
    for (const auto& a : arquivos_da_extensao()) {
        const auto alvo = pasta / a.nome;
        if (const auto atual = nucleo::ler_arquivo(alvo, nullptr, 1u << 20); atual && *atual == a.conteudo) continue;
        if (const auto s = nucleo::criar_pastas(pasta); !s) return s.falha();
        // The Shell reads them as the user.
        if (const auto s = nucleo::gravar_arquivo_atomico(alvo, a.conteudo); !s) return s.falha();
        escreveu = true;
    }
    return escreveu;
}

}  // namespace trelvo::plataforma::gnome
