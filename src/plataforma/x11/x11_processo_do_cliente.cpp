#include "plataforma/x11/x11_processo_do_cliente.hpp"

#include <X11/extensions/XRes.h>
#include <unistd.h>

namespace trelvo::plataforma::x11 {

namespace {

// The pid the server knows for the client that owns resource r; 0 none.
std::uint32_t pid_no_servidor(Display* d, XID r) {
    XResClientIdSpec pedido{r, XRES_CLIENT_ID_PID_MASK};
    long n = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(d, 1, &pedido, &n, &ids) != Success) return 0;
    pid_t pid = -1;
    for (long i = 0; i < n; ++i)
        if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(n, ids);
    return pid > 0 ? static_cast<std::uint32_t>(pid) : 0;
}

}  // namespace

ProcessoDoCliente::ProcessoDoCliente(Display* d) : d_(d) {
    int evento = 0, erro = 0, maior = 0, menor = 0;
    if (!XResQueryExtension(d_, &evento, &erro) || !XResQueryVersion(d_, &maior, &menor)) return;
    // Client ids came with 1.2.
    if (maior < 1 || (maior == 1 && menor < 2)) return;
    // A server in another pid namespace (a sandbox's) gives ids that name
    // other processes here, or none.
    const Window propria =
        XCreateWindow(d_, DefaultRootWindow(d_), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    disponivel_ = pid_no_servidor(d_, propria) == static_cast<std::uint32_t>(::getpid());
    XDestroyWindow(d_, propria);
    XFlush(d_);
}

std::uint32_t ProcessoDoCliente::operator()(Window w) const {
    if (!disponivel_ || w == None) return 0;
    const std::uint32_t pid = pid_no_servidor(d_, w);
    // The server answers by the id's client bits: only while w still exists
    // is that client the one that created it, not a later one in its slot.
    XWindowAttributes at{};
    if (pid == 0 || !XGetWindowAttributes(d_, w, &at)) return 0;
    return pid;
}

}  // namespace trelvo::plataforma::x11
