#pragma once
// Other clients' toplevel windows on a Wayland compositor, through the
// foreign-toplevel protocol it offers: wlr-foreign-toplevel-management (the
// list with each window's state, and activating, minimising and closing)
// or ext-foreign-toplevel-list (the list only). One connection of its own,
// read by a thread of its own; readers take snapshots from any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/janela.hpp"
#include "plataforma/janelas.hpp"
#include "plataforma/sessao.hpp"

namespace trelvo::plataforma::wayland {

// Ids of Wayland toplevels: above every X window id (29 bits), each handle
// a new one for the life of the process.
inline constexpr nucleo::IdJanela kBaseIdToplevel = nucleo::IdJanela{1} << 41;
inline bool e_toplevel_wayland(nucleo::IdJanela j) { return j >= kBaseIdToplevel; }

struct Toplevel {
    nucleo::IdJanela id = 0;
    std::string titulo;
    std::string app_id;
    nucleo::IdJanela pai = 0;  // the toplevel it belongs to (a dialog's parent); 0 none
    bool ativa = false;
    bool minimizada = false;
    bool maximizada = false;
    bool tela_cheia = false;
    // What only some protocols tell (KWin's): 0 / false elsewhere.
    std::uint32_t pid = 0;
    bool pede_atencao = false;
    bool fora_da_faixa = false;  // asks to be left off task lists
    bool em_outra_area = false;  // not on the current virtual desktop
    friend bool operator==(const Toplevel&, const Toplevel&) = default;
};

class Toplevels {
public:
    virtual ~Toplevels() = default;
    virtual FonteDeToplevels fonte() const = 0;
    // In the order the compositor announced them (oldest first), complete
    // ones only (their first done came).
    virtual std::vector<Toplevel> lista() = 0;
    virtual std::optional<Toplevel> ler(nucleo::IdJanela j) = 0;
    // The activated toplevel; 0 when none is (or the protocol doesn't say).
    virtual nucleo::IdJanela ativa() = 0;
    // Where the focus is while ativa() names none. The compositor's word on
    // it outranks X11's, which tells only of XWayland's windows and can be
    // stale while a native one holds the focus.
    enum class FocoForaDaLista {
        nao_diz,      // the protocol gives no state: X11 is the only word
        em_nenhuma,   // no window holds it (XWayland's are in the list)
        no_xwayland,  // on an XWayland window the list leaves to X11
    };
    virtual FocoForaDaLista foco_fora_da_lista() = 0;
    // Requests; false when the window is unknown or the protocol has no such request.
    virtual bool ativar(nucleo::IdJanela j) = 0;
    virtual bool minimizar(nucleo::IdJanela j) = 0;
    virtual bool restaurar(nucleo::IdJanela j) = 0;
    virtual bool fechar(nucleo::IdJanela j) = 0;
    // Counts every change of the list; waits at most `ate` for it to pass
    // `visto`, or for acordar(). Returns the count.
    virtual std::uint64_t esperar_mudanca(std::uint64_t visto, std::chrono::milliseconds ate) = 0;
    virtual void acordar() = 0;
    // `f` runs on the reading thread after each change of the list, until
    // deixar_de_ouvir (which waits for a run under way). It must not call
    // back into this object.
    virtual std::uint64_t ouvir(std::function<void()> f) = 0;
    virtual void deixar_de_ouvir(std::uint64_t id) = 0;
    // What this source can't list right now; a change of it counts as a
    // change of the list.
    virtual FaltaNaLista falta() { return FaltaNaLista::nenhuma; }
};

// Connects to the compositor (WAYLAND_DISPLAY) and binds `fonte`; nullptr
// when it can't (logged at "aviso").
std::shared_ptr<Toplevels> abrir_toplevels(FonteDeToplevels fonte);

// The process's one list of the session's source (sessao_atual), opened on
// first use; nullptr outside a Wayland session with a source.
std::shared_ptr<Toplevels> toplevels_da_sessao();

}  // namespace trelvo::plataforma::wayland
