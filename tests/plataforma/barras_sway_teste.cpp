// sway's own bars in the taskbar's place: what goes into a sway command, and
// the file that lets any process give hidden bars back.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "ferramentas/pasta_temporaria.hpp"
#include "ferramentas/trabalhador.hpp"
#include "nucleo/json.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/linux/barras_sway.hpp"

using namespace trelvo::plataforma;
using trelvo::nucleo::Json;

TEST(BarrasSway, SoPalavrasSimplesVaoNumComando) {
    struct Caso {
        std::string palavra;
        bool simples;
    };
    const Caso casos[] = {
        {"bar-0", true},
        {"barra_do.sway-2", true},
        {"", false},
        {"bar 0", false},
        {"bar;exec rm", false},
        {"bar,mode", false},
        {"\"bar\"", false},
        {"bär", false},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
    };
    for (const auto& c : casos) EXPECT_EQ(palavra_simples_para_o_sway(c.palavra), c.simples) << c.palavra;
}

TEST(BarrasSway, IdsDaRespostaSemOsQueNaoVaoNumComando) {
    EXPECT_EQ(ids_das_barras_sway(Json::parse(R"(["bar-0", 3, "a b", "outra"])")),
              (std::vector<std::string>{"bar-0", "outra"}));
    EXPECT_TRUE(ids_das_barras_sway(Json::parse(R"({"id": "bar-0"})")).empty());
    Json muitas = Json::array();
    for (std::size_t i = 0; i < kMaxBarrasSway + 5; ++i) muitas.push_back("b" + std::to_string(i));
    EXPECT_EQ(ids_das_barras_sway(muitas).size(), kMaxBarrasSway);
}

TEST(BarrasSway, ArquivoDasOcultasIdaEVolta) {
    const std::vector<BarraSwayOculta> barras{{"bar-0", "dock"}, {"outra", "hide"}, {"mais", "overlay"}};
    EXPECT_EQ(ler_barras_ocultas(texto_das_barras_ocultas(barras)), barras);
    EXPECT_EQ(ler_barras_ocultas(texto_das_barras_ocultas({})), std::vector<BarraSwayOculta>{});
}

// A file this didn't write gives back nothing: no word of it reaches a sway command.
TEST(BarrasSway, ArquivoEstranhoNaoDaNada) {
    for (const char* texto : {
             "",
             "[]",
             R"({"barras": {}})",
             R"({"barras": [{"id": "bar-0"}]})",
             R"({"barras": [{"id": "bar-0", "modo": 1}]})",
             R"({"barras": [{"id": "bar-0; exec x", "modo": "dock"}]})",
             R"({"barras": [{"id": "bar-0", "modo": "dock; exec x"}]})",
             R"({"barras": [{"id": "bar-0", "modo": "invisible"}]})",
             R"({"barras": [7]})",
         })
        EXPECT_FALSE(ler_barras_ocultas(texto).has_value()) << texto;
    Json muitas = Json::object();
    muitas["barras"] = Json::array();
    for (std::size_t i = 0; i <= kMaxBarrasSway; ++i) muitas["barras"].push_back({{"id", "b"}, {"modo", "dock"}});
    EXPECT_FALSE(ler_barras_ocultas(muitas.dump()).has_value());
}

namespace {

// A stand-in for sway's IPC on a socket of this process (which also holds the stand-in
// compositor's socket, so the peer check passes): one bar whose mode the commands set, and
// barconfig_update sent to subscribers on each change.
class SwayDeTeste {
public:
    explicit SwayDeTeste(const std::filesystem::path& pasta)
        : ipc_(escutar(pasta / "sway.sock")), wayland_(escutar(pasta / "wayland-9")) {
        ::setenv("SWAYSOCK", (pasta / "sway.sock").c_str(), 1);
        ::setenv("WAYLAND_DISPLAY", (pasta / "wayland-9").c_str(), 1);
        ::teste::iniciar_ou_lancar(laco_, [this] { servir(); });
    }
    ~SwayDeTeste() {
        parar_ = true;
        laco_.parar();
        for (const int fd : clientes_) ::close(fd);
        ::close(ipc_);
        ::close(wayland_);
        ::unsetenv("SWAYSOCK");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    // The mode set from outside (as `swaymsg bar b mode dock` would), said to subscribers.
    void mudar_por_fora(const std::string& modo) {
        std::lock_guard lk(m_);
        modo_ = modo;
        avisar();
    }
    std::string modo() {
        std::lock_guard lk(m_);
        return modo_;
    }
    int assinantes() {
        std::lock_guard lk(m_);
        return static_cast<int>(assinantes_.size());
    }

private:
    static int escutar(const std::filesystem::path& caminho) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, caminho.c_str(), sizeof a.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 16), 0);
        return fd;
    }
    static void enviar(int fd, std::uint32_t tipo, const std::string& carga) {
        std::string m = "i3-ipc";
        const auto n = static_cast<std::uint32_t>(carga.size());
        m.append(reinterpret_cast<const char*>(&n), 4);
        m.append(reinterpret_cast<const char*>(&tipo), 4);
        m += carga;
        (void)!::send(fd, m.data(), m.size(), MSG_NOSIGNAL);
    }
    void avisar() {
        for (const int fd : assinantes_) enviar(fd, 0x80000004u, R"({"id": "b", "mode": ")" + modo_ + R"("})");
    }
    void servir() {
        while (!parar_) {
            std::vector<pollfd> p{{ipc_, POLLIN, 0}};
            for (const int fd : clientes_) p.push_back({fd, POLLIN, 0});
            if (::poll(p.data(), p.size(), 50) <= 0) continue;
            if (p[0].revents & POLLIN) clientes_.push_back(::accept4(ipc_, nullptr, nullptr, SOCK_CLOEXEC));
            for (std::size_t i = 1; i < p.size(); ++i)
                if (p[i].revents & (POLLIN | POLLHUP)) atender(p[i].fd);
        }
    }
    void atender(int fd) {
        char cabecalho[14];
        if (::recv(fd, cabecalho, sizeof cabecalho, MSG_WAITALL) != static_cast<ssize_t>(sizeof cabecalho)) {
            std::lock_guard lk(m_);
            std::erase(assinantes_, fd);
            std::erase(clientes_, fd);
            ::close(fd);
            return;
        }
        std::uint32_t n = 0, tipo = 0;
        std::memcpy(&n, cabecalho + 6, 4);
        std::memcpy(&tipo, cabecalho + 10, 4);
        std::string carga(n, '\0');
        if (n > 0) (void)::recv(fd, carga.data(), n, MSG_WAITALL);
        std::lock_guard lk(m_);
        if (tipo == 2) {
            assinantes_.push_back(fd);
            enviar(fd, tipo, R"({"success": true})");
        } else if (tipo == 6) {
            enviar(fd, tipo, carga.empty() ? R"(["b"])" : R"({"id": "b", "mode": ")" + modo_ + R"("})");
        } else if (tipo == 0 && carga.starts_with("bar b mode ")) {
            modo_ = carga.substr(11);
            enviar(fd, tipo, R"([{"success": true}])");
            avisar();
        } else {
            enviar(fd, tipo, R"([{"success": false, "error": "?"}])");
        }
    }

    int ipc_, wayland_;
    std::atomic<bool> parar_{false};
    std::vector<int> clientes_;  // the serving thread's
    std::mutex m_;
    std::vector<int> assinantes_;
    std::string modo_ = "dock";
    trelvo::nucleo::Trabalhador laco_{"laco", "teste"};
};

}  // namespace

// sway says when its bars change: the wait for a change lasts until it does (no asking at
// intervals), acordar ends it, and the bar hidden is hidden again after a change from outside.
TEST(BarrasSway, EsperaPelosEventosDoSway) {
    PastaTemporaria pasta;
    SwayDeTeste sway(*pasta);
    auto barras = criar_barras_sway(*pasta / "barras-sway.json");
    ASSERT_TRUE(barras);
    ASSERT_TRUE(barras->avisa_mudancas());
    EXPECT_EQ(sway.assinantes(), 1);
    barras->esconder_primaria();
    EXPECT_EQ(sway.modo(), "invisible");
    EXPECT_FALSE(barras->primaria_visivel());

    // Each wait ends on what comes: the event of the hiding above, then one from outside; the
    // limit given is far beyond the test's own time limit.
    std::mutex m;
    std::condition_variable cv;
    int fins = 0;
    trelvo::nucleo::Trabalhador espera("espera", "teste");
    ASSERT_TRUE(espera.iniciar([&] {
        for (int i = 0; i < 4; ++i) {
            barras->esperar_mudanca(std::chrono::hours(1));
            std::lock_guard lk(m);
            ++fins;
            cv.notify_all();
        }
    }));
    const auto ate = [&](int n) {
        std::unique_lock lk(m);
        return cv.wait_for(lk, std::chrono::seconds(20), [&] { return fins >= n; });
    };
    EXPECT_TRUE(ate(1)) << "o aviso do próprio esconder";
    sway.mudar_por_fora("dock");
    EXPECT_TRUE(ate(2)) << "o aviso da mudança de fora";
    EXPECT_TRUE(barras->primaria_visivel());
    barras->esconder_primaria();
    EXPECT_EQ(sway.modo(), "invisible");
    EXPECT_TRUE(ate(3)) << "o aviso do segundo esconder";
    // Nothing more comes from sway: only acordar ends the last wait.
    barras->acordar();
    espera.parar();
    EXPECT_EQ(fins, 4);
    barras->mostrar_todas();
    EXPECT_EQ(sway.modo(), "dock");
}
