#pragma once
// The window list and window commands of a Wayland session: other clients'
// toplevels from the compositor (toplevels_wayland.hpp) merged with
// XWayland's X11 windows, read through the X11 side as on an X11 desktop.
// A compositor lists XWayland's windows among its toplevels too: such a
// toplevel stands for the X window of the same title and class, which
// carries more (its process, its icon) and takes its place in the list.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "plataforma/janelas.hpp"
#include "plataforma/janelas_atalho.hpp"
#include "plataforma/wayland/toplevels_wayland.hpp"

namespace trelvo::plataforma::wayland {

// The pairs the list's reader made at its last reading (a toplevel, the X
// window it stands for), for the window commands: an XWayland window is
// acted on through the compositor's own handle, since a compositor may take
// XWayland's requests as mere hints (sway turns an activation into urgency
// and ignores a close). Any thread.
class EspelhosXWayland {
public:
    void definir(std::vector<std::pair<nucleo::IdJanela, nucleo::IdJanela>> pares) {
        std::lock_guard lk(m_);
        pares_ = std::move(pares);
    }
    std::optional<nucleo::IdJanela> toplevel_de(nucleo::IdJanela x) const {
        std::lock_guard lk(m_);
        for (const auto& [t, j] : pares_)
            if (j == x) return t;
        return std::nullopt;
    }
    std::optional<nucleo::IdJanela> janela_x_de(nucleo::IdJanela toplevel) const {
        std::lock_guard lk(m_);
        for (const auto& [t, j] : pares_)
            if (t == toplevel) return j;
        return std::nullopt;
    }

private:
    mutable std::mutex m_;
    std::vector<std::pair<nucleo::IdJanela, nucleo::IdJanela>> pares_;
};

// The process's one table, shared by the session's reader and commands.
std::shared_ptr<EspelhosXWayland> espelhos_da_sessao();

// The processes of toplevels whose protocol names none, in their order (0 where unknown); asked
// at most once per toplevel while its title stays the same.
using ProcessosDosToplevels = std::function<std::vector<std::uint32_t>(const std::vector<Toplevel>&)>;

// `x11`: the reader of XWayland's windows, or nullptr without XWayland. A native window's
// process (what "End task" ends) comes from `processos`; by default sway's own IPC, where it is sway.
std::unique_ptr<LeitorDeJanelas> leitor_de_janelas_wayland(
    std::shared_ptr<Toplevels> toplevels, std::unique_ptr<LeitorDeJanelas> x11,
    std::shared_ptr<EspelhosXWayland> espelhos = espelhos_da_sessao(), ProcessosDosToplevels processos = {});

// XWayland's windows alone, on a Wayland session whose compositor lists none
// of its own to other programs (no foreign-toplevel, no KWin or GNOME list):
// the list says what it lacks.
std::unique_ptr<LeitorDeJanelas> leitor_so_do_xwayland(std::unique_ptr<LeitorDeJanelas> x11);

// Commands on both kinds of window. A Wayland toplevel has no process and
// no stacking order the bar can read; activating one counts once the
// compositor reports it activated (within 300 ms). An X window a toplevel
// stands for (`espelhos`) is activated, minimised, restored and closed
// through that toplevel wherever the compositor takes those requests.
// A toplevel's process (foreign-toplevel names none) comes from
// `processo_do_toplevel`; by default sway's own IPC, where it is sway.
using ProcessoDoToplevel = std::function<std::uint32_t(const Toplevel&)>;
std::unique_ptr<JanelasDoSistema> janelas_do_sistema_wayland(
    std::shared_ptr<Toplevels> toplevels, std::unique_ptr<JanelasDoSistema> x11,
    std::shared_ptr<EspelhosXWayland> espelhos = espelhos_da_sessao(), ProcessoDoToplevel processo_do_toplevel = {});

// The LeituraJanela of a toplevel: its app_id is its class, instance and
// application id; its process is the one the compositor gave (KWin does), or
// the program's own for its own windows (app_id = its name).
LeituraJanela leitura_do_toplevel(const Toplevel& t, std::string_view nome_do_programa, std::uint32_t pid_proprio);

// The list in the compositor's order, each toplevel that stands for an X
// window (same title, app_id its class or instance) replaced by that
// window's id, then the X windows no toplevel stood for. Names compare
// without regard to ASCII case.
struct JanelaX11Lida {
    nucleo::IdJanela id = 0;
    std::string titulo, classe, instancia;
};
std::vector<nucleo::IdJanela> mesclar_listas(
    const std::vector<Toplevel>& toplevels, const std::vector<JanelaX11Lida>& x11,
    std::vector<std::pair<nucleo::IdJanela, nucleo::IdJanela>>* espelhos = nullptr);

}  // namespace trelvo::plataforma::wayland
