// The real program on a virtual display (run under com-xvfb), quit as soon as
// its bar is on screen, by SIGTERM and by the installer's close message, while
// the default bar's weather request hangs on a proxy that never answers. Each
// quit must end the process with 0 and no fatal error: a command still running
// when the program ends is stopped and joined, not left to run into the
// process's end.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "ferramentas/trabalhador.hpp"
#include "nucleo/thread.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A proxy on loopback that takes every connection and never answers.
class ProxyMudo {
public:
    ProxyMudo() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 64) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        porta_ = ntohs(a.sin_port);
        ::teste::iniciar_ou_lancar(thread_, [this] {
            for (;;) {
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) return;  // closed by the destructor
                ++conexoes_;
                abertas_.push_back(c);
            }
        });
    }
    ~ProxyMudo() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
        thread_.parar();
        if (fd_ >= 0) ::close(fd_);
        for (int c : abertas_) ::close(c);
    }
    int porta() const { return porta_; }
    int conexoes() const { return conexoes_.load(); }

private:
    int fd_ = -1;
    int porta_ = 0;
    trelvo::nucleo::Trabalhador thread_{"proxy", "teste"};
    std::atomic<int> conexoes_{0};
    std::vector<int> abertas_;  // the accepting thread's, until it is joined
};

bool janela_visivel(pid_t pid) {
    return !teste::saida_de("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null").empty();
}

}  // namespace

TEST(SaidaReal, SaiLimpoLogoDepoisDeAparecer) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    ProxyMudo proxy;
    ASSERT_GT(proxy.porta(), 0);
    teste::escrever_arquivo(*tmp / "Trelvo" / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter"})");
    for (const char* sub : {"casa", "config", "dados", "cache", "run"}) fs::create_directories(*tmp / sub);
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    auto env = teste::pastas_do_usuario(*tmp);
    env["ALL_PROXY"] = "http://127.0.0.1:" + std::to_string(proxy.porta());
    env["NO_PROXY"] = "";
    env["no_proxy"] = "";
    const fs::path log = *tmp / "Trelvo" / "trelvo.log";
    // The installer's mode gives up on a copy after 10 s: its own account says which step held it.
    teste::LogSeFalhar mostrar_log(log, [] { return ::testing::Test::HasFailure(); });
    for (const char* modo : {"SIGTERM", "instalador"}) {
        SCOPED_TRACE(modo);
        const int antes = proxy.conexoes();
        teste::Filho bar({TRELVO_EXE}, env);
        ASSERT_GT(bar.pid(), 0);
        ASSERT_TRUE(teste::esperar_ate([&] { return janela_visivel(bar.pid()); }, 60s));
        // The weather request is on its way (the proxy holds it) when the bar quits.
        EXPECT_TRUE(teste::esperar_ate([&] { return proxy.conexoes() > antes; }, 30s));
        if (std::string(modo) == "SIGTERM") {
            ::kill(bar.pid(), SIGTERM);
        } else {
            teste::Filho fechar({TRELVO_EXE, "--fechar-para-instalador"}, env);
            EXPECT_EQ(fechar.esperar(), 0);
        }
        EXPECT_EQ(bar.esperar(), 0);
    }
    for (const auto& l : teste::linhas(teste::ler_arquivo(log)))
        EXPECT_EQ(l.find("\"origem\":\"fatal\""), std::string::npos) << l;
}
