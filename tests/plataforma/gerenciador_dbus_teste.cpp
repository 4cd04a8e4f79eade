// Showing a report in the file manager over a private session bus (run under
// dbus-run-session): a file manager written here answers ShowItems; without
// one the folder is opened instead, when some program handles folders.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "ferramentas/trabalhador.hpp"
#include "nucleo/pasta_de_teste.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/gerenciador_de_arquivos.hpp"

using namespace trelvo;
using namespace trelvo::plataforma;

namespace {

constexpr const char* kInterface = R"(
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

// A file manager on its own connection and thread, recording what it was asked.
class GerenciadorNoBarramento {
public:
    GerenciadorNoBarramento() {
        ::teste::iniciar_ou_lancar(thread_, [this] { rodar(); });
        std::unique_lock lk(m_);
        cv_.wait(lk, [this] { return pronto_; });
    }
    ~GerenciadorNoBarramento() {
        g_main_loop_quit(laco_);
        thread_.parar();
    }
    std::vector<std::string> pedidos() {
        std::lock_guard lk(m_);
        return pedidos_;
    }

private:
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
        GDBusNodeInfo* no = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable{
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
               GDBusMethodInvocation* inv, gpointer self) {
                auto* g = static_cast<GerenciadorNoBarramento*>(self);
                GVariantIter* it = nullptr;
                const gchar* inicio = nullptr;
                g_variant_get(params, "(as&s)", &it, &inicio);
                const gchar* uri = nullptr;
                while (g_variant_iter_loop(it, "&s", &uri)) {
                    std::lock_guard lk(g->m_);
                    g->pedidos_.emplace_back(uri);
                }
                g_variant_iter_free(it);
                g_dbus_method_invocation_return_value(inv, nullptr);
            },
            nullptr,
            nullptr,
            {}};
        g_dbus_connection_register_object(c, "/org/freedesktop/FileManager1", no->interfaces[0], &vtable, this, nullptr,
                                          nullptr);
        GVariant* r =
            g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 0u),
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
        if (r) g_variant_unref(r);
        {
            std::lock_guard lk(m_);
            pronto_ = true;
        }
        cv_.notify_all();
        g_main_loop_run(laco_);
        g_dbus_node_info_unref(no);
        g_dbus_connection_close_sync(c, nullptr, nullptr);
        g_object_unref(c);
        g_main_loop_unref(laco_);
        g_main_context_pop_thread_default(ctx);
        g_main_context_unref(ctx);
    }

    trelvo::nucleo::Trabalhador thread_{"gerenciador", "teste"};
    GMainLoop* laco_ = nullptr;
    std::mutex m_;
    std::condition_variable cv_;
    bool pronto_ = false;
    std::vector<std::string> pedidos_;
};

}  // namespace

TEST(GerenciadorDeArquivos, ShowItemsNoBarramentoSenaoAPasta) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "rode com dbus-run-session";
    std::vector<std::string> abertos;
    auto g = criar_gerenciador_de_arquivos(
        [&](std::string_view a) {
            abertos.emplace_back(a);
            return nucleo::Status::sucesso();
        },
        [] { return true; });
    {
        GerenciadorNoBarramento fm;
        ASSERT_TRUE(g->mostrar_arquivo("/tmp/Trelvo dados/diagnostico-1.txt"));
        EXPECT_EQ(fm.pedidos(), (std::vector<std::string>{"file:///tmp/Trelvo%20dados/diagnostico-1.txt"}));
        EXPECT_TRUE(abertos.empty());
    }
    // Nobody owns the name any more: the folder is opened.
    ASSERT_TRUE(g->mostrar_arquivo("/tmp/Trelvo dados/diagnostico-1.txt"));
    EXPECT_EQ(abertos, (std::vector<std::string>{"/tmp/Trelvo dados"}));
}

// No file manager on the bus and no program for folders: the desktop's opener
// would try web browsers for seconds before failing, so it is not started and
// the failure comes at once, logged once however often it is asked.
TEST(GerenciadorDeArquivos, SemProgramaDePastasFalhaSemChamarOAbridor) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "rode com dbus-run-session";
    nucleo::teste::PastaDeDados pasta;
    int aberturas = 0;
    auto g = criar_gerenciador_de_arquivos(
        [&](std::string_view) {
            ++aberturas;
            return nucleo::Status::sucesso();
        },
        [] { return false; });
    for (int i = 0; i < 3; ++i) {
        const nucleo::Status st = g->mostrar_arquivo("/tmp/Trelvo dados/diagnostico-1.txt");
        ASSERT_FALSE(st);
        EXPECT_EQ(st.erro(), kNenhumProgramaDePastas);
    }
    EXPECT_EQ(aberturas, 0);
    const std::string log = nucleo::teste::ler(pasta.dados() / "trelvo.log");
    std::size_t linhas = 0;
    for (auto i = log.find("nenhum programa padrão para pastas"); i != std::string::npos;
         i = log.find("nenhum programa padrão para pastas", i + 1))
        ++linhas;
    EXPECT_EQ(linhas, 1u) << log;
    EXPECT_NE(log.find("\"aviso\""), std::string::npos) << log;

    // A file manager that comes later on the bus is used.
    GerenciadorNoBarramento fm;
    ASSERT_TRUE(g->mostrar_arquivo("/tmp/Trelvo dados/diagnostico-1.txt"));
    EXPECT_EQ(fm.pedidos().size(), 1u);
}
