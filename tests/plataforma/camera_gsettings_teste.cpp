// The camera consent over GNOME's privacy switch, in GSettings' memory
// backend with the schema Debian installs (gsettings-desktop-schemas).
#include "plataforma/gio/camera_gsettings.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace trelvo::plataforma {
namespace {

TEST(CameraGsettings, LeEGravaOInterruptorDePrivacidade) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    auto camera = criar_registro_camera_gsettings();
    GSettings* g = g_settings_new("org.gnome.desktop.privacy");
    g_settings_set_boolean(g, "disable-camera", FALSE);
    EXPECT_EQ(camera->ler(), "Allow");
    g_settings_set_boolean(g, "disable-camera", TRUE);
    EXPECT_EQ(camera->ler(), "Deny");
    ASSERT_TRUE(camera->gravar("Allow").ok());
    EXPECT_FALSE(g_settings_get_boolean(g, "disable-camera"));
    ASSERT_TRUE(camera->gravar("Deny").ok());
    EXPECT_TRUE(g_settings_get_boolean(g, "disable-camera"));
    g_object_unref(g);
}

TEST(CameraGsettings, ForaDoGnomeOConsentimentoFaltaENadaMuda) {
    // The schema is installed almost everywhere, but only GNOME honours it:
    // another desktop or a bare manager never shows a block that blocks nothing.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    GSettings* g = g_settings_new("org.gnome.desktop.privacy");
    for (const char* desktop : {"KDE", "XFCE", "X-Cinnamon", "MATE", "LXQt", ""}) {
        SCOPED_TRACE(desktop);
        ::setenv("XDG_CURRENT_DESKTOP", desktop, 1);
        ::setenv("DESKTOP_SESSION", "", 1);
        g_settings_set_boolean(g, "disable-camera", FALSE);
        auto camera = criar_registro_camera_gsettings();
        EXPECT_FALSE(camera->ler());
        EXPECT_FALSE(camera->gravar("Deny").ok());
        EXPECT_FALSE(g_settings_get_boolean(g, "disable-camera"));
    }
    ::unsetenv("XDG_CURRENT_DESKTOP");
    ::unsetenv("DESKTOP_SESSION");
    g_object_unref(g);
}

TEST(CameraGsettings, SemOEsquemaOConsentimentoFaltaENadaMuda) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // A schema folder with nothing in it, and no system folders.
    ::setenv("GSETTINGS_SCHEMA_DIR", "/nonexistent", 1);
    ::setenv("XDG_DATA_DIRS", "/nonexistent", 1);
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    auto camera = criar_registro_camera_gsettings();
    EXPECT_FALSE(camera->ler());
    EXPECT_FALSE(camera->gravar("Allow").ok());
}

}  // namespace
}  // namespace trelvo::plataforma
