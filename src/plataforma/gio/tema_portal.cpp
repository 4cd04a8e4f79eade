#include "plataforma/gio/tema_portal.hpp"

#include <gio/gio.h>

#include <mutex>

#include "nucleo/log.hpp"
#include "plataforma/gio/barramento.hpp"
#include "plataforma/gio/ferramentas_gio.hpp"
#include "plataforma/gio/nomes_dbus.hpp"
#include "plataforma/gio/tema_gsettings.hpp"

namespace trelvo::plataforma {

namespace {

constexpr const char* kInterfaceDeConfiguracoes = "org.freedesktop.portal.Settings";
constexpr const char* kNamespaceDaAparencia = "org.freedesktop.appearance";
constexpr const char* kEsquemaDeCoresNoPortal = "color-scheme";

// 1 is "prefer dark"; 0 (no preference) and 2 (prefer light) are light.
std::optional<bool> escuro_do_valor(GVariant* v) {
    // Read() of older portals wraps the value in one more variant.
    GVariant* atual = g_variant_ref(v);
    while (g_variant_is_of_type(atual, G_VARIANT_TYPE_VARIANT)) {
        GVariant* dentro = g_variant_get_variant(atual);
        g_variant_unref(atual);
        atual = dentro;
    }
    std::optional<bool> r;
    if (g_variant_is_of_type(atual, G_VARIANT_TYPE_UINT32)) r = g_variant_get_uint32(atual) == 1;
    g_variant_unref(atual);
    return r;
}

class TemaPortal final : public TemaDoSistema {
public:
    explicit TemaPortal(OpcoesTemaPortal o) : o_(std::move(o)) {}
    ~TemaPortal() override {
        if (assinatura_) g_dbus_connection_signal_unsubscribe(c_, assinatura_);
        if (c_) g_object_unref(c_);
    }

    bool disponivel() override { return ler_escuro().has_value(); }
    bool gravavel() override { return false; }

    nucleo::Status escrever_apps(bool) override {
        return nucleo::erro(
            "o portal do desktop só informa o esquema de cores; a troca é feita nas configurações do desktop");
    }
    nucleo::Status escrever_sistema(bool e) override { return escrever_apps(e); }

    EstadoDoTema ler() override {
        const auto e = ler_escuro();
        return {e, e};
    }

    void anunciar() override {}

private:
    std::optional<bool> ler_escuro() {
        std::call_once(inicio_, [this] { iniciar(); });
        std::lock_guard lk(m_);
        return escuro_;
    }

    // Once: connects, subscribes and reads with the bounded wait. Only the
    // value is under m_, so a change the portal announces meanwhile (on the
    // main loop) never waits for the read.
    void iniciar() {
        auto c = conectar_barramento(o_.endereco, G_BUS_TYPE_SESSION);
        if (!c) {
            nucleo::registrar_aviso_uma_vez("tema-portal", "sistema", "esquema de cores indisponível: " + c.erro());
            return;
        }
        c_ = *c;
        // Subscribed first, so a change during the read is not lost. The
        // calling thread's default context delivers it: the process's default
        // one (the GTK main loop), since the program's threads push none of
        // their own outside a call.
        assinatura_ = g_dbus_connection_signal_subscribe(c_, nullptr, kInterfaceDeConfiguracoes, "SettingChanged",
                                                         dbus::kCaminhoDoPortal, kNamespaceDaAparencia,
                                                         G_DBUS_SIGNAL_FLAGS_NONE, ao_mudar, this, nullptr);
        GError* e = nullptr;
        GVariant* r = chamar("ReadOne", &e);
        if (!r && e && g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
            g_clear_error(&e);
            r = chamar("Read", &e);
        }
        if (!r) {
            nucleo::registrar_aviso_uma_vez(
                "tema-portal", "sistema",
                "o portal do desktop não informou o esquema de cores: " + texto_do_erro_dbus(e, "sem resposta"));
            return;
        }
        GVariant* v = nullptr;
        g_variant_get(r, "(v)", &v);
        const auto lido = escuro_do_valor(v);
        g_variant_unref(v);
        {
            // A change announced during the read is newer than the read.
            std::lock_guard lk(m_);
            if (!anunciado_) escuro_ = lido;
        }
        g_variant_unref(r);
    }

    GVariant* chamar(const char* metodo, GError** e) {
        return g_dbus_connection_call_sync(c_, dbus::kPortal, dbus::kCaminhoDoPortal, kInterfaceDeConfiguracoes, metodo,
                                           g_variant_new("(ss)", kNamespaceDaAparencia, kEsquemaDeCoresNoPortal),
                                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                                           static_cast<int>(o_.espera.count()), nullptr, e);
    }

    static void ao_mudar(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* p,
                         gpointer dados) {
        auto* t = static_cast<TemaPortal*>(dados);
        if (!g_variant_is_of_type(p, G_VARIANT_TYPE("(ssv)"))) return;
        const gchar* ns = nullptr;
        const gchar* chave = nullptr;
        GVariant* v = nullptr;
        g_variant_get(p, "(&s&sv)", &ns, &chave, &v);
        if (g_strcmp0(ns, kNamespaceDaAparencia) == 0 && g_strcmp0(chave, kEsquemaDeCoresNoPortal) == 0) {
            if (auto e = escuro_do_valor(v)) {
                std::lock_guard lk(t->m_);
                t->escuro_ = e;
                t->anunciado_ = true;
            }
        }
        g_variant_unref(v);
    }

    OpcoesTemaPortal o_;
    std::once_flag inicio_;
    std::mutex m_;
    std::optional<bool> escuro_;
    bool anunciado_ = false;
    GDBusConnection* c_ = nullptr;
    guint assinatura_ = 0;
};

}  // namespace

std::shared_ptr<TemaDoSistema> criar_tema_portal(OpcoesTemaPortal o) {
    return std::make_shared<TemaPortal>(std::move(o));
}

LeitoresDoEsquemaGnome leitores_do_esquema_gnome(const std::string& endereco, const std::string& raiz_proc) {
    LeitoresDoEsquemaGnome l;
    l.sessao_gnome = processo_do_usuario("gnome-shell", raiz_proc) || processo_do_usuario("gsd-xsettings", raiz_proc);
    EnderecosDbus e;
    e.sessao = endereco;
    e.limite = std::chrono::milliseconds(1000);
    l.portal_gnome = (servico_da_sessao("org.freedesktop.impl.portal.desktop.gnome", e) ||
                      servico_da_sessao("org.freedesktop.impl.portal.desktop.gtk", e)) &&
                     !servico_rodando("org.freedesktop.impl.portal.desktop.kde", e);
    return l;
}

std::shared_ptr<TemaDoSistema> escolher_tema_do_desktop(std::shared_ptr<TemaDoSistema> gsettings,
                                                        const LeitoresDoEsquemaGnome& leitores,
                                                        const std::function<std::shared_ptr<TemaDoSistema>()>& portal) {
    if (gsettings->disponivel()) {
        if (leitores.algum()) return gsettings;
        nucleo::registrar_aviso_uma_vez(
            "tema-gnome-sem-leitor", "sistema",
            "o esquema de cores do GNOME está instalado, mas nada neste desktop o lê: o tema não é trocado por ele");
    }
    return portal();
}

namespace {

class TemaEscolhidoNoUso final : public TemaDoSistema {
public:
    explicit TemaEscolhidoNoUso(std::function<std::shared_ptr<TemaDoSistema>()> escolher)
        : escolher_(std::move(escolher)) {}

    bool disponivel() override { return tema().disponivel(); }
    bool gravavel() override { return tema().gravavel(); }
    nucleo::Status escrever_apps(bool escuro) override { return tema().escrever_apps(escuro); }
    nucleo::Status escrever_sistema(bool escuro) override { return tema().escrever_sistema(escuro); }
    EstadoDoTema ler() override { return tema().ler(); }
    void anunciar() override { tema().anunciar(); }

private:
    TemaDoSistema& tema() {
        std::call_once(escolha_, [this] {
            escolhido_ = escolher_();
            escolher_ = nullptr;
        });
        return *escolhido_;
    }

    std::function<std::shared_ptr<TemaDoSistema>()> escolher_;
    std::once_flag escolha_;
    std::shared_ptr<TemaDoSistema> escolhido_;
};

}  // namespace

std::shared_ptr<TemaDoSistema> escolher_no_primeiro_uso(std::function<std::shared_ptr<TemaDoSistema>()> escolher) {
    return std::make_shared<TemaEscolhidoNoUso>(std::move(escolher));
}

std::shared_ptr<TemaDoSistema> criar_tema_do_desktop() {
    return escolher_no_primeiro_uso([] {
        auto gsettings = criar_tema_gsettings();
        // Who reads the key matters only where it is installed.
        const auto leitores = gsettings->disponivel() ? leitores_do_esquema_gnome() : LeitoresDoEsquemaGnome{};
        return escolher_tema_do_desktop(std::move(gsettings), leitores, [] {
            // One for the process: the signal's subscription points at it.
            static auto* portal = new std::shared_ptr<TemaDoSistema>(criar_tema_portal());
            return *portal;
        });
    });
}

}  // namespace trelvo::plataforma
