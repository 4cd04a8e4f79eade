#pragma once
// What a click or a Windows-plus-digit shortcut on an app piece needs of the
// system's windows: the foreground window, minimising, restoring, bringing to
// the front, the Z order, and the window list with its launches.
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "nucleo/janela.hpp"
#include "nucleo/log.hpp"

namespace trelvo::plataforma {

// A launch: whether anything was started, and the system's launch value
// (above 32 means success).
struct Lancamento {
    bool lancou = false;
    std::int64_t valor = 0;
};

// The windows themselves: what the system does to them.
class JanelasDoSistema {
public:
    virtual ~JanelasDoSistema() = default;

    virtual IdJanela janela_da_frente() = 0;
    virtual bool e_janela(IdJanela j) = 0;  // still exists
    virtual bool minimizada(IdJanela j) = 0;
    virtual void minimizar(IdJanela j) = 0;
    virtual void restaurar(IdJanela j) = 0;
    // Asks the window to take the foreground; false when refused.
    virtual bool trazer_para_frente(IdJanela j) = 0;
    // The next window below in Z order; 0 when there is none.
    virtual IdJanela proxima_na_ordem_z(IdJanela j) = 0;
    virtual std::uint32_t processo_da_janela(IdJanela j) = 0;  // 0 when unknown
    virtual IdJanela janela_do_shell() = 0;                    // the desktop's own window; 0 none
    virtual std::uint32_t processo_atual() = 0;
    // Bit 0: left Windows key down; bit 1: right Windows key down.
    virtual std::uint8_t teclas_windows() = 0;
    // A window the user could switch to: another process's, visible, not
    // minimised, owned by no window, titled, not cloaked...
    virtual bool janela_alternavel(IdJanela j, std::uint32_t processo_proprio) = 0;
    // Asks the window to close (it may ask its user first).
    virtual void fechar(IdJanela j) = 0;
    // The window manager's process; 0 when unknown.
    virtual std::uint32_t processo_do_gerenciador() = 0;
};

// The windows plus the window list with its launches.
class JanelasAtalho : public JanelasDoSistema {
public:
    // The window list kept by the window-list thread.
    virtual bool janela_listada(IdJanela j) = 0;
    virtual void lembrar_janela_ativa(IdJanela j) = 0;
    // A new window of the app that owns a listed window.
    virtual Lancamento abrir_nova_janela(IdJanela j) = 0;
    // Opens the pinned item whose shortcut is exactly this text, if any.
    virtual Lancamento abrir_fixado_conhecido(std::string_view atalho) = 0;
};

// Until the window list exists on this platform: no windows, no pins, no
// launches; reported once at level "aviso".
class JanelasAtalhoIndisponiveis final : public JanelasAtalho {
public:
    IdJanela janela_da_frente() override {
        registrar_aviso_uma_vez("janelas-atalho", "atalhos", "lista de janelas indisponível nesta plataforma");
        return 0;
    }
    bool e_janela(IdJanela) override { return false; }
    bool minimizada(IdJanela) override { return false; }
    void minimizar(IdJanela) override {}
    void restaurar(IdJanela) override {}
    bool trazer_para_frente(IdJanela) override { return false; }
    IdJanela proxima_na_ordem_z(IdJanela) override { return 0; }
    std::uint32_t processo_da_janela(IdJanela) override { return 0; }
    IdJanela janela_do_shell() override { return 0; }
    std::uint32_t processo_atual() override { return static_cast<std::uint32_t>(::getpid()); }
    std::uint8_t teclas_windows() override { return 0; }
    bool janela_listada(IdJanela) override { return false; }
    bool janela_alternavel(IdJanela, std::uint32_t) override { return false; }
    void fechar(IdJanela) override {}
    std::uint32_t processo_do_gerenciador() override { return 0; }
    void lembrar_janela_ativa(IdJanela) override {}
    Lancamento abrir_nova_janela(IdJanela) override { return {}; }
    Lancamento abrir_fixado_conhecido(std::string_view) override { return {}; }
};

}  // namespace trelvo::plataforma
