// X's own blanking while kept awake, on a private X server (run by
// com-xvfb): with a one-second screen saver, the saver comes on by itself;
// while held it does not; released, it comes on again.
#include "plataforma/x11/inibidor_x11.hpp"

#include <gtest/gtest.h>
// After gtest: Xlib defines None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#undef Status  // Xlib's macro; ours is the type

namespace trelvo::plataforma {
namespace {

using namespace std::chrono_literals;

class Protetor {
public:
    Protetor() : d_(XOpenDisplay(nullptr)) {
        XScreenSaverQueryExtension(d_, &evento_, &erro_);
        XScreenSaverSelectInput(d_, DefaultRootWindow(d_), ScreenSaverNotifyMask);
        XSetScreenSaver(d_, 1, 0, DontPreferBlanking, AllowExposures);
        XSync(d_, False);
    }
    ~Protetor() {
        XSetScreenSaver(d_, 0, 0, DontPreferBlanking, AllowExposures);
        XCloseDisplay(d_);
    }
    // Whether the saver came on within the time; it is put off again at once.
    bool ligou_em(std::chrono::milliseconds limite) {
        XResetScreenSaver(d_);
        XSync(d_, False);
        const auto fim = std::chrono::steady_clock::now() + limite;
        while (true) {
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == evento_ + ScreenSaverNotify &&
                    reinterpret_cast<XScreenSaverNotifyEvent*>(&e)->state == ScreenSaverOn) {
                    XResetScreenSaver(d_);
                    XSync(d_, False);
                    return true;
                }
            }
            const auto resta =
                std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
            if (resta.count() <= 0) return false;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(resta.count()));
        }
    }

private:
    Display* d_;
    int evento_ = 0, erro_ = 0;
};

TEST(InibidorX11, ProtetorDeTelaSuspensoEnquantoSeguraEDeVoltaAoSoltar) {
    Protetor protetor;
    ASSERT_TRUE(protetor.ligou_em(20s)) << "o protetor de tela do Xvfb não liga sozinho";
    auto inibidor = criar_inibidor_x11();
    ASSERT_TRUE(inibidor->segurar().ok());
    ASSERT_TRUE(inibidor->segurar().ok());  // held twice is held once
    // Three times the saver's delay pass without it.
    EXPECT_FALSE(protetor.ligou_em(3s));
    inibidor->soltar();
    EXPECT_TRUE(protetor.ligou_em(20s));
}

TEST(InibidorX11, SemTelaDizPorque) {
    const char* antes = std::getenv("DISPLAY");
    const std::string tela = antes ? antes : "";
    ::setenv("DISPLAY", ":9999", 1);
    auto inibidor = criar_inibidor_x11();
    const nucleo::Status s = inibidor->segurar();
    ::setenv("DISPLAY", tela.c_str(), 1);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.erro(), "sem tela X11");
    inibidor->soltar();
}

}  // namespace
}  // namespace trelvo::plataforma
