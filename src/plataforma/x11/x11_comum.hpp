#pragma once
// Shared Xlib helpers of the X11 side: private connections whose errors are
// swallowed (windows vanish between two calls), atoms and property reads.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma::x11 {

// Opens a connection of our own (XInitThreads first); errors on it are
// ignored instead of ending the process. nullptr when there is no display.
Display* abrir_conexao();
void fechar_conexao(Display* d);
// The first error code that reached one of our connections since the last
// call (0 when none); call XSync first to collect a request's error.
int tomar_primeiro_erro(Display* d);

// A connection kept open across calls: losing the server on it (a restart,
// a crash) no longer ends the process; Xlib's calls on it fail from then on
// and conexao_perdida says so, for the owner to close it and open another.
// Use it from one thread at a time.
Display* abrir_conexao_duravel();
bool conexao_perdida(Display* d);

class Conexao {
public:
    Conexao() : d_(abrir_conexao()) {}
    ~Conexao() {
        if (d_) fechar_conexao(d_);
    }
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;
    Display* get() const { return d_; }
    explicit operator bool() const { return d_ != nullptr; }

private:
    Display* d_;
};

Atom atomo(Display* d, const char* nome);

// 32-bit format items (CARDINAL, WINDOW, ATOM) of a property; empty when
// missing or of another format.
std::vector<unsigned long> ler_cardinais(Display* d, Window w, Atom prop);
std::optional<unsigned long> ler_cardinal(Display* d, Window w, Atom prop);

// The monitors of the screen; the primary first.
std::vector<Retangulo> monitores(Display* d);

// The window's rectangle in root coordinates; none when it cannot be read.
std::optional<Retangulo> retangulo_na_raiz(Display* d, Window w);

// Full image path of a process (/proc/PID/exe), a program replaced on disk
// while it runs still named by its path; empty when it cannot be read.
std::string caminho_do_processo(std::uint32_t pid);

// Registered message identifiers live above the standard ones.
inline constexpr std::uint32_t kBaseMensagens = 0xC000;

}  // namespace trelvo::plataforma::x11
