#include "plataforma/x11/inibidor_x11.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include <mutex>

#include "plataforma/x11/x11_comum.hpp"
#undef Status  // Xlib's macro; ours is the type

namespace trelvo::plataforma {

namespace {

class InibidorX11 final : public Inibidor {
public:
    ~InibidorX11() override { soltar(); }

    nucleo::Status segurar() override {
        std::lock_guard lk(m_);
        if (d_) return nucleo::Status::sucesso();
        Display* d = x11::abrir_conexao_duravel();
        if (!d) return nucleo::erro("sem tela X11");
        int evento = 0, falha = 0;
        bool algum = false;
        if (XScreenSaverQueryExtension(d, &evento, &falha)) {
            XScreenSaverSuspend(d, True);
            algum = true;
        }
        dpms_religar_ = false;
        if (DPMSQueryExtension(d, &evento, &falha) && DPMSCapable(d)) {
            CARD16 nivel = 0;
            BOOL ligado = False;
            if (DPMSInfo(d, &nivel, &ligado) && ligado) {
                DPMSDisable(d);
                dpms_religar_ = true;
            }
            algum = true;
        }
        XSync(d, False);
        if (!algum) {
            x11::fechar_conexao(d);
            return nucleo::erro("o servidor X não tem protetor de tela nem DPMS");
        }
        d_ = d;
        return nucleo::Status::sucesso();
    }

    void soltar() override {
        std::lock_guard lk(m_);
        if (!d_) return;
        if (!x11::conexao_perdida(d_)) {
            if (dpms_religar_) DPMSEnable(d_);
            XScreenSaverSuspend(d_, False);
            XSync(d_, False);
        }
        // The suspension also ends when the connection closes.
        x11::fechar_conexao(d_);
        d_ = nullptr;
        dpms_religar_ = false;
    }

private:
    std::mutex m_;
    Display* d_ = nullptr;
    bool dpms_religar_ = false;
};

}  // namespace

std::shared_ptr<Inibidor> criar_inibidor_x11() { return std::make_shared<InibidorX11>(); }

}  // namespace trelvo::plataforma
