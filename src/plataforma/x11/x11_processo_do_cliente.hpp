#pragma once
// The process behind an X client, asked of the server through the
// X-Resource extension: the owner of a window as no client can claim it
// (_NET_WM_PID is the client's word). Xlib types: only for files of this
// layer.
#include <cstdint>

#include "plataforma/x11/x11_comum.hpp"

namespace trelvo::plataforma::x11 {

class ProcessoDoCliente {
public:
    // Asks the server once whether it answers, and whether its process ids
    // are this machine's: it must name this connection by our own pid.
    explicit ProcessoDoCliente(Display* d);
    bool disponivel() const { return disponivel_; }
    // The local process whose connection created w; 0 when unknown (no
    // extension, a remote client, the window gone). Use it on the
    // connection's own thread.
    std::uint32_t operator()(Window w) const;

private:
    Display* d_;
    bool disponivel_ = false;
};

}  // namespace trelvo::plataforma::x11
