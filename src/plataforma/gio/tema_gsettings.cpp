#include "plataforma/gio/tema_gsettings.hpp"

#include <gio/gio.h>

#include <cstring>

namespace trelvo::plataforma {

namespace {

constexpr const char* kEsquemaDaInterface = "org.gnome.desktop.interface";
constexpr const char* kChaveDoEsquemaDeCores = "color-scheme";

class TemaGsettings final : public TemaDoSistema {
public:
    TemaGsettings() {
        GSettingsSchemaSource* fonte = g_settings_schema_source_get_default();
        // g_settings_new aborts on a missing schema or key, so look them up first.
        GSettingsSchema* schema = fonte ? g_settings_schema_source_lookup(fonte, kEsquemaDaInterface, TRUE) : nullptr;
        if (!schema) return;
        if (g_settings_schema_has_key(schema, kChaveDoEsquemaDeCores))
            s_ = g_settings_new_full(schema, nullptr, nullptr);
        g_settings_schema_unref(schema);
    }
    ~TemaGsettings() override {
        if (s_) g_object_unref(s_);
    }

    bool disponivel() override { return s_ != nullptr; }
    bool gravavel() override { return s_ && g_settings_is_writable(s_, kChaveDoEsquemaDeCores); }

    nucleo::Status escrever_apps(bool escuro) override {
        if (!s_) return nucleo::erro("esquema org.gnome.desktop.interface ausente");
        if (!g_settings_set_string(s_, kChaveDoEsquemaDeCores, escuro ? "prefer-dark" : "default"))
            return nucleo::erro("color-scheme não pôde ser gravado");
        g_settings_sync();
        return nucleo::Status::sucesso();
    }

    // The desktop's own surfaces follow the one scheme written for the applications.
    nucleo::Status escrever_sistema(bool) override {
        if (!s_) return nucleo::erro("esquema org.gnome.desktop.interface ausente");
        return nucleo::Status::sucesso();
    }

    EstadoDoTema ler() override {
        if (!s_) return {};
        gchar* v = g_settings_get_string(s_, kChaveDoEsquemaDeCores);
        const bool escuro = v && std::strcmp(v, "prefer-dark") == 0;
        g_free(v);
        return {escuro, escuro};
    }

    // GSettings itself tells every program that watches the key.
    void anunciar() override {}

private:
    GSettings* s_ = nullptr;
};

}  // namespace

std::shared_ptr<TemaDoSistema> criar_tema_gsettings() {
    // One for the process, never released: GSettings' backend may already be
    // gone while the last owners are destroyed at exit.
    static TemaGsettings* tema = new TemaGsettings();
    return std::shared_ptr<TemaDoSistema>(tema, [](TemaDoSistema*) {});
}

}  // namespace trelvo::plataforma
