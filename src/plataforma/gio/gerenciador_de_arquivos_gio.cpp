#include <gio/gio.h>

#include "plataforma/gerenciador_de_arquivos.hpp"

#include <optional>

#include "nucleo/log.hpp"
#include "plataforma/gio/barramento.hpp"

namespace trelvo::plataforma {

namespace {

constexpr int kLimiteMs = 3000;

bool ha_programa_padrao_de_pastas() {
    GAppInfo* a = g_app_info_get_default_for_type("inode/directory", FALSE);
    if (!a) return false;
    g_object_unref(a);
    return true;
}

class GerenciadorDBus final : public GerenciadorDeArquivos {
public:
    GerenciadorDBus(std::function<nucleo::Status(std::string_view)> abrir, std::function<bool()> abre_pastas)
        : abrir_(std::move(abrir)), abre_pastas_(std::move(abre_pastas)) {}

    nucleo::Status mostrar_arquivo(const std::filesystem::path& arquivo) override {
        if (mostrar_pelo_dbus(arquivo)) return nucleo::Status::sucesso();
        if (!abre_pastas_()) {
            nucleo::registrar_aviso_uma_vez("gerenciador-de-arquivos:sem-programa-de-pastas", "plataforma",
                                            "nenhum gerenciador de arquivos na sessão e nenhum programa padrão "
                                            "para pastas (inode/directory): pastas não podem ser mostradas");
            return nucleo::erro(std::string(kNenhumProgramaDePastas));
        }
        // No file manager on the bus: its folder, with the desktop's opener.
        return abrir_(arquivo.parent_path().string());
    }

private:
    static bool mostrar_pelo_dbus(const std::filesystem::path& arquivo) {
        GError* e = nullptr;
        gchar* uri = g_filename_to_uri(arquivo.c_str(), nullptr, &e);
        if (!uri) {
            g_clear_error(&e);
            return false;
        }
        // A private connection: the shared session-bus object would end the whole process if the bus
        // went away.
        auto conexao = conectar_barramento(std::nullopt, G_BUS_TYPE_SESSION);
        if (!conexao) {
            g_free(uri);
            return false;
        }
        GDBusConnection* bus = *conexao;
        const gchar* uris[] = {uri, nullptr};
        GVariant* r = g_dbus_connection_call_sync(
            bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
            "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kLimiteMs, nullptr, &e);
        g_free(uri);
        g_object_unref(bus);
        if (!r) {
            g_clear_error(&e);
            return false;
        }
        g_variant_unref(r);
        return true;
    }

    std::function<nucleo::Status(std::string_view)> abrir_;
    std::function<bool()> abre_pastas_;
};

}  // namespace

std::unique_ptr<GerenciadorDeArquivos> criar_gerenciador_de_arquivos(
    std::function<nucleo::Status(std::string_view)> abrir, std::function<bool()> abre_pastas) {
    if (!abre_pastas) abre_pastas = ha_programa_padrao_de_pastas;
    return std::make_unique<GerenciadorDBus>(std::move(abrir), std::move(abre_pastas));
}

}  // namespace trelvo::plataforma
