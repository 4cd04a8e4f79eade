#include "plataforma/gio/rede_networkmanager.hpp"

#include <gio/gio.h>

#include <memory>
#include <mutex>

#include "nucleo/log.hpp"
#include "nucleo/utf8.hpp"
#include "plataforma/gio/barramento.hpp"

namespace trelvo::plataforma {
namespace {

constexpr const char* kNome = "org.freedesktop.NetworkManager";
constexpr const char* kCaminhoDoNetworkManager = "/org/freedesktop/NetworkManager";
constexpr const char* kAtiva = "org.freedesktop.NetworkManager.Connection.Active";
constexpr const char* kSemFio = "org.freedesktop.NetworkManager.Device.Wireless";
constexpr const char* kPonto = "org.freedesktop.NetworkManager.AccessPoint";
constexpr guint32 kConectividadeTotal = 4;  // NM_CONNECTIVITY_FULL

struct Variante {
    GVariant* v = nullptr;
    Variante() = default;
    explicit Variante(GVariant* x) : v(x) {}
    Variante(const Variante&) = delete;
    Variante& operator=(const Variante&) = delete;
    ~Variante() {
        if (v) g_variant_unref(v);
    }
    explicit operator bool() const { return v != nullptr; }
};

class RedeNetworkManager final : public Rede {
public:
    RedeNetworkManager(std::string endereco, int limite_ms) : endereco_(std::move(endereco)), limite_ms_(limite_ms) {}
    ~RedeNetworkManager() override {
        if (c_) g_object_unref(c_);
    }

    std::optional<PerfilDeRede> perfil_de_internet() override {
        GDBusConnection* c = conexao();
        if (!c) return std::nullopt;
        std::unique_ptr<GDBusConnection, void (*)(GDBusConnection*)> ref(c,
                                                                         [](GDBusConnection* x) { g_object_unref(x); });
        Variante primaria = propriedade(c, kCaminhoDoNetworkManager, kNome, "PrimaryConnection");
        if (!primaria) {
            nucleo::registrar_aviso_uma_vez("networkmanager", "sistema",
                                            "NetworkManager indisponível: conexão atual desconhecida");
            return std::nullopt;
        }
        if (!g_variant_is_of_type(primaria.v, G_VARIANT_TYPE_OBJECT_PATH)) return std::nullopt;
        const std::string ativa = g_variant_get_string(primaria.v, nullptr);
        if (ativa.empty() || ativa == "/") return std::nullopt;

        PerfilDeRede p;
        if (Variante v = propriedade(c, kCaminhoDoNetworkManager, kNome, "Connectivity");
            v && g_variant_is_of_type(v.v, G_VARIANT_TYPE_UINT32))
            p.internet = g_variant_get_uint32(v.v) == kConectividadeTotal;
        if (Variante v = propriedade(c, ativa.c_str(), kAtiva, "Id");
            v && g_variant_is_of_type(v.v, G_VARIANT_TYPE_STRING))
            p.nome = nucleo::utf8_com_substituicao(g_variant_get_string(v.v, nullptr));
        if (Variante v = propriedade(c, ativa.c_str(), kAtiva, "Type");
            v && g_variant_is_of_type(v.v, G_VARIANT_TYPE_STRING)) {
            const std::string_view tipo = g_variant_get_string(v.v, nullptr);
            p.sem_fio = tipo == "802-11-wireless";
            p.movel = tipo == "gsm" || tipo == "cdma";
        }
        if (p.sem_fio) ler_ponto_de_acesso(c, ativa, p);
        return p;
    }

private:
    // A private connection of our own (a new reference): the shared
    // system-bus object ends the process when the bus goes away; this one is
    // opened again instead.
    GDBusConnection* conexao() {
        std::lock_guard lk(m_);
        if (c_ && g_dbus_connection_is_closed(c_)) {
            g_object_unref(c_);
            c_ = nullptr;
        }
        if (c_) return static_cast<GDBusConnection*>(g_object_ref(c_));
        auto c = conectar_barramento(endereco_, G_BUS_TYPE_SYSTEM);
        if (!c) {
            nucleo::registrar_aviso_uma_vez("networkmanager-barramento", "sistema",
                                            "barramento do sistema indisponível: " + c.erro());
            return nullptr;
        }
        c_ = *c;
        return static_cast<GDBusConnection*>(g_object_ref(c_));
    }

    Variante propriedade(GDBusConnection* c, const char* caminho, const char* interface, const char* nome) {
        GVariant* r = g_dbus_connection_call_sync(c, kNome, caminho, "org.freedesktop.DBus.Properties", "Get",
                                                  g_variant_new("(ss)", interface, nome), G_VARIANT_TYPE("(v)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, limite_ms_, nullptr, nullptr);
        if (!r) return {};
        GVariant* dentro = nullptr;
        g_variant_get(r, "(v)", &dentro);
        g_variant_unref(r);
        return Variante(dentro);
    }

    void ler_ponto_de_acesso(GDBusConnection* c, const std::string& ativa, PerfilDeRede& p) {
        Variante dispositivos = propriedade(c, ativa.c_str(), kAtiva, "Devices");
        if (!dispositivos || !g_variant_is_of_type(dispositivos.v, G_VARIANT_TYPE("ao")) ||
            g_variant_n_children(dispositivos.v) == 0)
            return;
        const gchar* dispositivo = nullptr;
        g_variant_get_child(dispositivos.v, 0, "&o", &dispositivo);
        Variante ponto = propriedade(c, dispositivo, kSemFio, "ActiveAccessPoint");
        if (!ponto || !g_variant_is_of_type(ponto.v, G_VARIANT_TYPE_OBJECT_PATH)) return;
        const std::string caminho = g_variant_get_string(ponto.v, nullptr);
        if (caminho.empty() || caminho == "/") return;
        if (Variante v = propriedade(c, caminho.c_str(), kPonto, "Ssid");
            v && g_variant_is_of_type(v.v, G_VARIANT_TYPE_BYTESTRING)) {
            gsize n = 0;
            const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(v.v, &n, 1));
            p.ssid = nucleo::utf8_com_substituicao(std::string(bytes ? bytes : "", n));
        }
        if (Variante v = propriedade(c, caminho.c_str(), kPonto, "Strength");
            v && g_variant_is_of_type(v.v, G_VARIANT_TYPE_BYTE))
            p.forca = g_variant_get_byte(v.v);
    }

    std::string endereco_;
    int limite_ms_;
    std::mutex m_;
    GDBusConnection* c_ = nullptr;
};

class AjustesGnome final : public AjustesDoSistema {
public:
    nucleo::Status abrir(std::string_view pagina) override {
        const char* painel = pagina == "wifi" ? "wifi" : pagina == "bluetooth" ? "bluetooth" : "network";
        gchar* programa = g_find_program_in_path("gnome-control-center");
        if (!programa) {
            nucleo::registrar_aviso_uma_vez("ajustes-de-rede", "sistema",
                                            "configurações de rede indisponíveis neste sistema");
            return nucleo::erro("configurações de rede indisponíveis");
        }
        const gchar* argv[] = {programa, painel, nullptr};
        GError* e = nullptr;
        // Without DO_NOT_REAP_CHILD GLib starts it through an intermediate
        // child, so no process of ours is left to reap.
        const gboolean ok =
            g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &e);
        g_free(programa);
        if (!ok) {
            std::string texto = e ? e->message : "falha ao abrir as configurações";
            if (e) g_error_free(e);
            return nucleo::erro(texto);
        }
        return {};
    }
};

}  // namespace

std::unique_ptr<Rede> criar_rede_networkmanager(std::string endereco, int limite_ms) {
    return std::make_unique<RedeNetworkManager>(std::move(endereco), limite_ms);
}
std::unique_ptr<AjustesDoSistema> criar_ajustes_gnome() { return std::make_unique<AjustesGnome>(); }

}  // namespace trelvo::plataforma
