#pragma once
// A private D-Bus daemon for a whole test program, and small services of the
// test on it (a name, one object, a main loop of its own). Needs GIO.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "ferramentas/pasta_temporaria.hpp"
#include "ferramentas/trabalhador.hpp"
#include "nucleo/thread.hpp"

namespace teste_dbus {

using namespace std::chrono_literals;

inline bool esperar_ate(const std::function<bool()>& cond, std::chrono::milliseconds limite = 10s) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A private bus for the whole program, and the log in a folder of its own.
class BarramentoDeTeste : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("LOCALAPPDATA", (*pasta_).c_str(), 1);
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
        endereco = g_test_dbus_get_bus_address(bus_);
    }
    void TearDown() override {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }
    static inline std::string endereco;

private:
    PastaTemporaria pasta_;
    GTestDBus* bus_ = nullptr;
};

// A connection of its own to the private bus; null (and a failure) when it cannot be made.
inline GDBusConnection* conectar() {
    GError* e = nullptr;
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        BarramentoDeTeste::endereco.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &e);
    EXPECT_NE(c, nullptr) << (e ? e->message : "");
    g_clear_error(&e);
    return c;
}

// Ends a main loop run by another thread, from a source of its own context.
inline void sair_do_laco(GMainContext* ctx, GMainLoop* laco) {
    g_main_context_invoke(
        ctx,
        [](gpointer l) {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        },
        laco);
}

// One service on the private bus: a name, one object, its own main loop.
class Servico {
public:
    Servico(std::string nome, std::string caminho, std::string xml, const GDBusInterfaceVTable* vtable, void* dados)
        : nome_(std::move(nome)), caminho_(std::move(caminho)), xml_(std::move(xml)), vtable_(vtable), dados_(dados) {
        ::teste::iniciar_ou_lancar(thread_, [this] { executar(); });
        EXPECT_TRUE(esperar_ate([this] { return pronto_.load(); })) << "o serviço " << nome_ << " não subiu";
    }
    ~Servico() {
        sair_do_laco(ctx_, laco_);
        thread_.parar();
    }
    GDBusConnection* conexao() const { return conexao_; }
    const std::string& caminho() const { return caminho_; }

private:
    void executar() {
        ctx_ = g_main_context_new();
        g_main_context_push_thread_default(ctx_);
        laco_ = g_main_loop_new(ctx_, FALSE);
        conexao_ = conectar();
        GError* e = nullptr;
        GDBusNodeInfo* no = g_dbus_node_info_new_for_xml(xml_.c_str(), &e);
        const guint registro = g_dbus_connection_register_object(conexao_, caminho_.c_str(), no->interfaces[0], vtable_,
                                                                 dados_, nullptr, &e);
        const guint dono = g_bus_own_name_on_connection(
            conexao_, nome_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer s) { static_cast<Servico*>(s)->pronto_ = true; }, nullptr, this,
            nullptr);
        g_main_loop_run(laco_);
        g_bus_unown_name(dono);
        g_dbus_connection_unregister_object(conexao_, registro);
        g_dbus_connection_flush_sync(conexao_, nullptr, nullptr);
        g_object_unref(conexao_);
        g_dbus_node_info_unref(no);
        g_main_loop_unref(laco_);
        g_main_context_pop_thread_default(ctx_);
        g_main_context_unref(ctx_);
    }

    std::string nome_, caminho_, xml_;
    const GDBusInterfaceVTable* vtable_;
    void* dados_;
    trelvo::nucleo::Trabalhador thread_{"barramento", "teste"};
    GMainContext* ctx_ = nullptr;
    GMainLoop* laco_ = nullptr;
    GDBusConnection* conexao_ = nullptr;
    std::atomic<bool> pronto_{false};
};

}  // namespace teste_dbus
