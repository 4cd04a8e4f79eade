#pragma once
// What a click or a Super-plus-digit shortcut on an app piece needs of the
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

    virtual nucleo::IdJanela janela_da_frente() = 0;
    virtual bool e_janela(nucleo::IdJanela j) = 0;  // still exists
    virtual bool minimizada(nucleo::IdJanela j) = 0;
    virtual void minimizar(nucleo::IdJanela j) = 0;
    virtual void restaurar(nucleo::IdJanela j) = 0;
    // Asks the window to take the foreground; false when refused.
    virtual bool trazer_para_frente(nucleo::IdJanela j) = 0;
    // The next window below in Z order; 0 when there is none.
    virtual nucleo::IdJanela proxima_na_ordem_z(nucleo::IdJanela j) = 0;
    virtual std::uint32_t processo_da_janela(nucleo::IdJanela j) = 0;  // 0 when unknown
    virtual nucleo::IdJanela janela_do_shell() = 0;                    // the desktop's own window; 0 none
    virtual std::uint32_t processo_atual() = 0;
    // Bit 0: left Super key down; bit 1: right Super key down.
    virtual std::uint8_t teclas_super() = 0;
    // A window the user could switch to: another process's, visible, not
    // minimised, owned by no window, titled, not cloaked...
    virtual bool janela_alternavel(nucleo::IdJanela j, std::uint32_t processo_proprio) = 0;
    // Asks the window to close (it may ask its user first).
    virtual void fechar(nucleo::IdJanela j) = 0;
    // The window manager's process; 0 when unknown.
    virtual std::uint32_t processo_do_gerenciador() = 0;
};

// The windows plus the window list with its launches.
class JanelasAtalho : public JanelasDoSistema {
public:
    // The window list kept by the window-list thread.
    virtual bool janela_listada(nucleo::IdJanela j) = 0;
    virtual void lembrar_janela_ativa(nucleo::IdJanela j) = 0;
    // A new window of the app that owns a listed window.
    virtual Lancamento abrir_nova_janela(nucleo::IdJanela j) = 0;
    // Opens the pinned item whose shortcut is exactly this text, if any.
    virtual Lancamento abrir_fixado_conhecido(std::string_view atalho) = 0;
};

// Until the window list exists on this platform: no windows, no pins, no
// launches; reported once at level "aviso".
class JanelasAtalhoIndisponiveis final : public JanelasAtalho {
public:
    nucleo::IdJanela janela_da_frente() override {
        nucleo::registrar_aviso_uma_vez("janelas-atalho", "atalhos", "lista de janelas indisponível nesta plataforma");
        return 0;
    }
    bool e_janela(nucleo::IdJanela) override { return false; }
    bool minimizada(nucleo::IdJanela) override { return false; }
    void minimizar(nucleo::IdJanela) override {}
    void restaurar(nucleo::IdJanela) override {}
    bool trazer_para_frente(nucleo::IdJanela) override { return false; }
    nucleo::IdJanela proxima_na_ordem_z(nucleo::IdJanela) override { return 0; }
    std::uint32_t processo_da_janela(nucleo::IdJanela) override { return 0; }
    nucleo::IdJanela janela_do_shell() override { return 0; }
    std::uint32_t processo_atual() override { return static_cast<std::uint32_t>(::getpid()); }
    std::uint8_t teclas_super() override { return 0; }
    bool janela_listada(nucleo::IdJanela) override { return false; }
    bool janela_alternavel(nucleo::IdJanela, std::uint32_t) override { return false; }
    void fechar(nucleo::IdJanela) override {}
    std::uint32_t processo_do_gerenciador() override { return 0; }
    void lembrar_janela_ativa(nucleo::IdJanela) override {}
    Lancamento abrir_nova_janela(nucleo::IdJanela) override { return {}; }
    Lancamento abrir_fixado_conhecido(std::string_view) override { return {}; }
};

}  // namespace trelvo::plataforma
