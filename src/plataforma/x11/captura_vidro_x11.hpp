#pragma once
// The glass's picture on X: the root's background pixmap (_XROOTPMAP_ID)
// with the contents of the windows over that area, composed without the
// bar. A window's hidden parts are only kept by a compositing manager, so
// without one the capture fails instead of copying what covers them.
#include <cstdint>
#include <memory>

#include "nucleo/janela.hpp"
#include "plataforma/captura_vidro.hpp"

namespace trelvo::plataforma::x11 {

// How the capture gets the screen's pixels: through a shared-memory segment
// kept with the connection when the server offers MIT-SHM to a client on
// its own machine (else over the socket, said once at "aviso"), or always
// over the socket.
enum class LeituraDaTela { memoria_partilhada, soquete };

// Keeps one X connection for its life, reopened after the server went away;
// its calls may come from any thread, one at a time.
std::unique_ptr<plataforma::CapturaDoVidro> criar_captura_vidro_x11(
    nucleo::IdJanela barra, LeituraDaTela leitura = LeituraDaTela::memoria_partilhada);

// X connections every capture of this process has opened so far.
std::uint64_t conexoes_da_captura_vidro_x11();
// Images (the background, each window over the bar) every capture of this
// process has read so far by each route.
std::uint64_t leituras_da_captura_vidro_x11(LeituraDaTela por);

// Whether an X display is there to capture from. The background pixmap and
// the compositing manager come and go during a session, so each capture
// checks them and fails without them.
bool captura_vidro_x11_possivel();

}  // namespace trelvo::plataforma::x11
