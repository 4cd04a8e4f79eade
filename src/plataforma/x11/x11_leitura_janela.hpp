#pragma once
// One client window's properties as the window list reads them, for every
// part of the X11 layer that needs them (the watcher's reader, and the
// window commands, which check a window before acting on it). Xlib types:
// only for files of this layer.
#include <optional>
#include <string>
#include <vector>

#include "plataforma/janelas.hpp"
#include "plataforma/x11/x11_comum.hpp"
#include "plataforma/x11/x11_processo_do_cliente.hpp"

namespace trelvo::plataforma::x11 {

struct AtomosDeJanela {
    explicit AtomosDeJanela(Display* d);
    Atom clientes, ativa, desktop_atual, desktop, nome, utf8, texto_composto, estado, oculta, sem_barra, atencao, tipo,
        wm_state, icone, app_gtk, maquina;
    std::vector<Atom> tipos_ferramenta;  // kept off task lists
    std::vector<Atom> tipos_de_app;      // normal windows and dialogs
};

// A property as read: its type and format, and its items (format 32) or
// bytes (format 8).
struct Propriedade {
    Atom tipo = None;
    int formato = 0;
    std::vector<unsigned long> itens;
    std::string bytes;
};

// None when the request failed (the window is gone); an absent property
// comes back with type None. comprimento counts 32-bit units.
std::optional<Propriedade> ler_propriedade(Display* d, Window w, Atom a, long comprimento = 4096);

// A text property as UTF-8 (STRING is Latin-1, COMPOUND_TEXT converted).
std::string texto_da_propriedade(Display* d, const Propriedade& p, const AtomosDeJanela& a);

struct LeituraX11 {
    plataforma::LeituraJanela leitura;     // encoberta left false: it depends on the current desktop
    std::optional<unsigned long> desktop;  // _NET_WM_DESKTOP; none when unset
};

// Every property the list uses, in one pass; none when the window went away
// before or during it. host: this machine's name, so that a process id of
// another machine is not taken for a local one. The window's process is its
// creator's as the server tells (processo given and able to), never the
// _NET_WM_PID its client wrote; 0 where the server can't tell.
std::optional<LeituraX11> ler_janela(Display* d, Window w, const AtomosDeJanela& a, const std::string& host,
                                     const ProcessoDoCliente* processo = nullptr);

// Whether a change of this property of a client can change its reading.
bool altera_leitura(const AtomosDeJanela& a, Atom propriedade);

// Not shown on the current desktop (a window on every desktop is shown).
bool encoberta(std::optional<unsigned long> desktop, std::optional<unsigned long> atual);

std::string nome_da_maquina();

}  // namespace trelvo::plataforma::x11
