#include "plataforma/gio/camera_gsettings.hpp"

#include "plataforma/desktop.hpp"
#include "plataforma/gio/gsettings_seguro.hpp"

namespace trelvo::plataforma {

namespace {

constexpr const char* kEsquemaDePrivacidade = "org.gnome.desktop.privacy";
constexpr const char* kChaveDaCamera = "disable-camera";

class CameraGsettings final : public RegistroCamera {
public:
    explicit CameraGsettings(GSettings* g) : g_(g) {}
    ~CameraGsettings() override { g_object_unref(g_); }

    std::optional<std::string> ler() override { return g_settings_get_boolean(g_, kChaveDaCamera) ? "Deny" : "Allow"; }

    nucleo::Status gravar(const std::string& valor) override {
        const bool bloquear = valor != "Allow";
        if (!g_settings_set_boolean(g_, kChaveDaCamera, bloquear))
            return nucleo::erro("a configuração da câmera não aceitou a mudança");
        g_settings_sync();
        return nucleo::Status::sucesso();
    }

private:
    GSettings* g_;
};

}  // namespace

std::shared_ptr<RegistroCamera> criar_registro_camera_gsettings() {
    // The schema ships with GTK's settings on most systems, but only GNOME
    // keeps cameras from apps by it: elsewhere a write would show "blocked"
    // while every camera stays open.
    if (desktop_da_sessao() != Desktop::gnome) return std::make_shared<RegistroCameraAusente>();
    if (GSettings* g = abrir_gsettings(kEsquemaDePrivacidade, kChaveDaCamera))
        return std::make_shared<CameraGsettings>(g);
    return std::make_shared<RegistroCameraAusente>();
}

}  // namespace trelvo::plataforma
