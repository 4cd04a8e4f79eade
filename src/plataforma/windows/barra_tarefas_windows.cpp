// The Windows taskbar: the shell's Shell_TrayWnd window and the
// Shell_SecondaryTrayWnd of each other screen, shown and hidden without
// activating them, and its auto-hide and always-on-top bits through the
// appbar messages.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "nucleo/log.hpp"
#include "plataforma/barra_tarefas.hpp"

namespace trelvo::plataforma {

namespace {

// More secondary taskbars than screens anyone has: a bound on the walk.
constexpr int kMaxSecundarias = 64;

class BarraTarefasWindows final : public BarraTarefas {
public:
    bool existe() override { return primaria() != nullptr; }

    std::optional<std::int64_t> ler_estado() override {
        HWND h = primaria();
        if (!h) return std::nullopt;
        APPBARDATA abd{};
        abd.cbSize = sizeof abd;
        abd.hWnd = h;
        return static_cast<std::int64_t>(::SHAppBarMessage(ABM_GETSTATE, &abd));
    }

    void definir_estado(std::int64_t estado) override {
        HWND h = primaria();
        if (!h) return;
        APPBARDATA abd{};
        abd.cbSize = sizeof abd;
        abd.hWnd = h;
        // The state comes from a file: only the two bits the shell knows.
        abd.lParam = static_cast<LPARAM>(estado & (kBarraAutoOcultar | kBarraSempreEmCima));
        ::SHAppBarMessage(ABM_SETSTATE, &abd);
    }

    void mostrar_todas() override {
        if (HWND h = primaria()) ::ShowWindow(h, SW_SHOWNA);
        HWND s = nullptr;
        for (int i = 0; i < kMaxSecundarias && (s = ::FindWindowExW(nullptr, s, L"Shell_SecondaryTrayWnd", nullptr));
             ++i)
            ::ShowWindow(s, SW_SHOWNA);
    }

    void esconder_primaria() override {
        if (HWND h = primaria()) ::ShowWindow(h, SW_HIDE);
    }

    bool primaria_visivel() override {
        HWND h = primaria();
        return h && ::IsWindowVisible(h);
    }

private:
    // Looked up on every call: Explorer makes a new one when it restarts.
    static HWND primaria() {
        HWND h = ::FindWindowW(L"Shell_TrayWnd", nullptr);
        if (!h)
            nucleo::registrar_aviso_uma_vez("barra-windows-indisponivel", "barra-windows",
                                            "não há barra de tarefas do Windows (Shell_TrayWnd) aberta");
        return h;
    }
};

}  // namespace

std::unique_ptr<BarraTarefas> barra_tarefas_nativa() { return std::make_unique<BarraTarefasWindows>(); }

}  // namespace trelvo::plataforma
