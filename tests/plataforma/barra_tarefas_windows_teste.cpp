// The shell's own taskbar (under Wine, that of the desktop named "shell"):
// hidden and shown without activating it.
#include <gtest/gtest.h>
#include <windows.h>

#include "ferramentas/apoio.hpp"
#include "plataforma/barra_tarefas.hpp"

using namespace trelvo;
using namespace std::chrono_literals;

TEST(BarraTarefasWindows, EscondeEMostraABarraDoShell) {
    HWND h = nullptr;
    // The shell may still be putting up its taskbar when we start.
    ASSERT_TRUE(teste::esperar_ate([&] { return (h = ::FindWindowW(L"Shell_TrayWnd", nullptr)) != nullptr; }, 30s))
        << "sem Shell_TrayWnd: o desktop não é o do shell";
    auto& b = plataforma::barra_tarefas_do_sistema();
    ASSERT_TRUE(b.existe());
    ASSERT_TRUE(b.ler_estado().has_value());
    const HWND antes = ::GetForegroundWindow();

    b.esconder_primaria();
    EXPECT_TRUE(teste::esperar_ate([&] { return !::IsWindowVisible(h); }, 10s));
    EXPECT_FALSE(b.primaria_visivel());
    b.mostrar_todas();
    EXPECT_TRUE(teste::esperar_ate([&] { return ::IsWindowVisible(h); }, 10s));
    EXPECT_TRUE(b.primaria_visivel());
    EXPECT_EQ(::GetForegroundWindow(), antes);
}
