#include "plataforma/x11/teclas_de_midia_x11.hpp"

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef Status  // Xlib's macro; ours is the type

#include <string>

namespace trelvo::plataforma {

namespace {

class TeclasX11 final : public TeclasDeMidia {
public:
    nucleo::Status pressionar(AcaoDeMidia acao) override {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return nucleo::Erro{"teclas de mídia indisponíveis: sem tela X"};
        int evento = 0, erro = 0, maior = 0, menor = 0;
        nucleo::Status r = nucleo::Status::sucesso();
        if (!XTestQueryExtension(d, &evento, &erro, &maior, &menor)) {
            r = nucleo::Erro{"teclas de mídia indisponíveis: sem XTest"};
        } else {
            const KeySym tecla = acao == AcaoDeMidia::Alternar  ? XF86XK_AudioPlay
                                 : acao == AcaoDeMidia::Proxima ? XF86XK_AudioNext
                                 : acao == AcaoDeMidia::Pausar  ? XF86XK_AudioPause
                                                                : XF86XK_AudioPrev;
            const KeyCode codigo = XKeysymToKeycode(d, tecla);
            if (codigo == 0) {
                r = nucleo::Erro{"teclas de mídia indisponíveis: o teclado não tem a tecla"};
            } else {
                XTestFakeKeyEvent(d, codigo, True, CurrentTime);
                XTestFakeKeyEvent(d, codigo, False, CurrentTime);
                XSync(d, False);
            }
        }
        XCloseDisplay(d);
        return r;
    }
};

}  // namespace

std::shared_ptr<TeclasDeMidia> criar_teclas_de_midia_x11() { return std::make_shared<TeclasX11>(); }

}  // namespace trelvo::plataforma
