// Our own connections to a bus that takes the connection and never answers: a stopped daemon, or
// the socket of a session that died. Each check of the bar's (is a service there, can the machine
// suspend) connects anew, so such a bus must cost one wait, not one per check, and never a hang.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "plataforma/gio/barramento.hpp"

using namespace trelvo::plataforma;
using namespace std::chrono_literals;

namespace {

// A listening socket nobody answers on: connections wait in its queue, as with a stopped daemon.
class BarramentoCalado {
public:
    BarramentoCalado() {
        caminho_ = (std::filesystem::temp_directory_path() /
                    ("trelvo-calado-" + std::to_string(::getpid()) + "-" + std::to_string(++contador_)))
                       .string();
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, caminho_.c_str(), sizeof a.sun_path - 1);
        ::unlink(caminho_.c_str());
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd_, 16), 0);
    }
    ~BarramentoCalado() {
        ::close(fd_);
        ::unlink(caminho_.c_str());
    }
    std::string endereco() const { return "unix:path=" + caminho_; }
    // The connections made to it so far (each is taken off its queue).
    int conexoes() {
        int n = 0;
        while (int c = ::accept(fd_, nullptr, nullptr)) {
            if (c < 0) break;
            ::close(c);
            ++n;
        }
        return n;
    }

private:
    static inline int contador_ = 0;
    std::string caminho_;
    int fd_ = -1;
};

TEST(BarramentoCaladoTeste, UmaEsperaSoELogoUmaFalhaClaraSemNovaConexao) {
    BarramentoCalado b;
    auto r = conectar_barramento(b.endereco(), G_BUS_TYPE_SESSION, nullptr, 300ms);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), kBarramentoMudo);
    EXPECT_EQ(r.falha().tipo, trelvo::nucleo::TipoDeErro::indisponivel);
    EXPECT_EQ(b.conexoes(), 1);
    // The next checks, through the session's usual way in, fail at once: the bus is not asked again
    // (were it, these would wait their whole time, and the queue would hold them).
    for (int i = 0; i < 3; ++i) {
        auto de_novo = conectar_barramento(b.endereco(), G_BUS_TYPE_SESSION);
        ASSERT_FALSE(de_novo);
        EXPECT_EQ(de_novo.erro(), kBarramentoMudo);
    }
    EXPECT_EQ(b.conexoes(), 0);
}

TEST(BarramentoCaladoTeste, CancelarEncerraAEsperaSemDarOBarramentoPorMudo) {
    BarramentoCalado b;
    GCancellable* c = g_cancellable_new();
    g_cancellable_cancel(c);
    auto r = conectar_barramento(b.endereco(), G_BUS_TYPE_SESSION, c, 60s);
    g_object_unref(c);
    ASSERT_FALSE(r);
    EXPECT_NE(r.erro(), kBarramentoMudo);
    // A stop is not the bus's silence: the next connection asks it again.
    b.conexoes();
    EXPECT_FALSE(conectar_barramento(b.endereco(), G_BUS_TYPE_SESSION, nullptr, 100ms));
    EXPECT_EQ(b.conexoes(), 1);
}

}  // namespace
