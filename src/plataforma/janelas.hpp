#pragma once
// The system's top-level windows as the window list reads them, and the
// pixels of icons. Portable: the X11 implementation lives in
// plataforma/x11/x11_janelas.*, the fake in plataforma/falsos.
//
// A reader belongs to one thread (the window-list watcher) and reads on a
// connection of its own; only acordar() may be called from other threads.
// Acting on windows (activating, minimising, closing, ending a task, the
// stacking order) is not a reader's business: commands run on other
// threads, through JanelasAtalho (janelas_atalho.hpp) and its X11 side,
// which reads a window the same way (x11/x11_leitura_janela.hpp).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/janela.hpp"

namespace trelvo::plataforma {

// An image as the system hands it: rows top-down, 4 bytes per pixel in the
// order B, G, R, A. premultiplicado: the colours are already multiplied by
// their alpha.
struct Bitmap {
    std::int32_t largura = 0;
    std::int32_t altura = 0;
    std::vector<std::uint8_t> bgra;
    bool premultiplicado = false;
};

// One top-level window as read at one moment.
struct LeituraJanela {
    nucleo::IdJanela id = 0;
    bool visivel = false;
    bool tem_dono = false;    // owned by (transient for) another window
    bool ferramenta = false;  // a tool window, kept off task lists
    bool de_app = false;      // asks for a task-list entry even as a tool window
    bool encoberta = false;   // not shown on the current desktop
    bool minimizada = false;
    bool pede_atencao = false;  // asks for the user's attention right now
    std::uint32_t pid = 0;      // owning process; 0 when unknown
    std::string titulo;         // as the window gives it (expected UTF-8, not checked)
    std::string classe;         // the window's class name
    std::string instancia;      // the window's instance name
    std::string id_aplicativo;  // the application id its toolkit publishes; empty when none
};

// Why the list lacks some of the session's windows: the desktop serves them
// only through the bar's GNOME Shell extension, which is not running (nova:
// written into the user's folder by this run, so the Shell loads it only
// after the next login); or the Wayland compositor lists none of its own
// windows to other programs (only XWayland's are read).
enum class FaltaNaLista { nenhuma, extensao_do_gnome, extensao_do_gnome_nova, lista_do_compositor };

class LeitorDeJanelas {
public:
    virtual ~LeitorDeJanelas() = default;

    // The top-level windows in the system's order; empty when the list cannot
    // be read.
    virtual std::vector<nucleo::IdJanela> janelas() = 0;
    // None when the window no longer exists or vanished while it was read.
    virtual std::optional<LeituraJanela> ler(nucleo::IdJanela janela) = 0;
    // The window in front; 0 when none.
    virtual nucleo::IdJanela janela_em_frente() = 0;
    // The window's own icon in the size closest to lado; none when it has none.
    virtual std::optional<Bitmap> icone_da_janela(nucleo::IdJanela janela, int lado) = 0;
    // Full image path of a process; empty when it cannot be read.
    virtual std::string caminho_do_processo(std::uint32_t pid) = 0;
    virtual std::uint32_t pid_proprio() = 0;

    // Waits at most `ate` for a change that can alter the list: a window
    // appearing or going, the window in front, the current desktop, a
    // listed window's title, state or attention. True when one came; false
    // on time-out or after acordar().
    virtual bool esperar_mudanca(std::chrono::milliseconds ate) = 0;
    // Ends a wait under way, or the next one, at once (any thread).
    virtual void acordar() = 0;
    // From the waiting thread: while `descritor` is readable, esperar_mudanca
    // returns false at once, as after acordar(); the descriptor is not read.
    // False when this reader cannot wait on it (the caller then looks at it
    // on a period).
    virtual bool acordar_tambem_com(int descritor) = 0;

    // What the list lacks right now; a change of it counts as a change of
    // the list for esperar_mudanca.
    virtual FaltaNaLista falta() { return FaltaNaLista::nenhuma; }
};

}  // namespace trelvo::plataforma
