// sway's wallpaper through its IPC socket: which paths may go into the
// command, an answer that is not sway's (or too big) refused without waiting
// for it, and, beside a real sway (run by com-sway), swaybg showing the image.
#include "plataforma/linux/fundo_sway.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "ferramentas/trabalhador.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FundoSway, SoCaminhoSimplesEntraNoComando) {
    struct Caso {
        std::string caminho;
        bool aceito;
    } casos[] = {
        {"/home/ana/.local/share/Trelvo/papel-de-parede.jpg", true},
        {"/home/jos\xC3\xA9/F\xC3\xB3tos_2+1/papel.jpg", true},
        {"papel.jpg", false},
        {"", false},
        {"/home/ana maria/papel.jpg", false},
        {"/tmp/x; exec foot", false},
        {"/tmp/$(touch /tmp/invadido).jpg", false},
        {"/tmp/`id`.jpg", false},
        {"/tmp/\"a\".jpg", false},
        {"/tmp/a\\b.jpg", false},
        {"/tmp/a,output * bg x", false},
        {"/tmp/a\nb.jpg", false},
        {"/tmp/inv\xFFlido.jpg", false},
    };
    for (const auto& c : casos) EXPECT_EQ(caminho_simples_para_o_sway(c.caminho), c.aceito) << c.caminho;
    const nucleo::Status s = definir_fundo_sway("/nao/existe.sock", "/tmp/$(touch /tmp/invadido).jpg");
    ASSERT_FALSE(s);
    EXPECT_NE(s.erro().find("não aceita"), std::string::npos) << s.erro();
}

// A listener on a socket of the test that answers the first command with
// `resposta` (or nothing at all).
class FalsoSway {
public:
    FalsoSway(fs::path caminho, std::string resposta) : caminho_(std::move(caminho)), resposta_(std::move(resposta)) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, caminho_.c_str(), sizeof a.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd_, 1), 0);
        ::teste::iniciar_ou_lancar(t_, [this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n > 14) recebido_.assign(buf + 14, static_cast<std::size_t>(n - 14));
            if (!resposta_.empty()) (void)::send(c, resposta_.data(), resposta_.size(), MSG_NOSIGNAL);
            // Holds the connection until the test ends it.
            char x;
            (void)::recv(c, &x, 1, 0);
            ::close(c);
        });
    }
    ~FalsoSway() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        t_.parar();
    }
    const std::string& recebido() const { return recebido_; }

private:
    fs::path caminho_;
    std::string resposta_;
    int fd_ = -1;
    trelvo::nucleo::Trabalhador t_{"sway", "teste"};
    std::string recebido_;
};

// A message as sway frames it; `tamanho` claims another length.
std::string mensagem(std::string_view corpo, std::string_view magica = "i3-ipc",
                     std::optional<std::uint32_t> tamanho_dito = std::nullopt) {
    std::string m(magica);
    const std::uint32_t tamanho = tamanho_dito.value_or(static_cast<std::uint32_t>(corpo.size()));
    const std::uint32_t tipo = 0;
    m.append(reinterpret_cast<const char*>(&tamanho), 4);
    m.append(reinterpret_cast<const char*>(&tipo), 4);
    m += corpo;
    return m;
}

TEST(FundoSway, RespostaDoSocketLidaComLimite) {
    PastaTemporaria pasta;
    const std::string imagem = "/tmp/papel-de-parede.jpg";
    struct Caso {
        const char* nome;
        std::string resposta;
        std::string erro;  // empty: success
    } casos[] = {
        {"aceito", mensagem(R"([{"success":true}])"), ""},
        {"recusado", mensagem(R"([{"success":false,"error":"Invalid output"}])"), "Invalid output"},
        {"sem json", mensagem("nada!"), "resposta inválida do sway"},
        {"outra mágica", mensagem(R"([{"success":true}])", "i4-ipc"), "resposta inválida do sway"},
        {"grande demais", mensagem("", "i3-ipc", 1u << 30), "resposta inválida do sway"},
        {"corpo cortado", mensagem("[{", "i3-ipc", 100), "o sway não respondeu"},
        {"mudo", "", "o sway não respondeu"},
    };
    int i = 0;
    for (const auto& c : casos) {
        const fs::path sock = *pasta / ("sway-" + std::to_string(i++) + ".sock");
        FalsoSway sway(sock, c.resposta);
        const auto inicio = std::chrono::steady_clock::now();
        const nucleo::Status s = definir_fundo_sway(sock.string(), imagem, 500ms);
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s) << c.nome;
        if (c.erro.empty()) {
            EXPECT_TRUE(s) << c.nome << ": " << s.erro();
        } else {
            ASSERT_FALSE(s) << c.nome;
            EXPECT_EQ(s.erro(), c.erro) << c.nome;
        }
        if (i == 1) {
            EXPECT_EQ(sway.recebido(), "output * bg " + imagem + " fill");
        }
    }
    EXPECT_FALSE(definir_fundo_sway((*pasta / "ninguem.sock").string(), imagem));
}

// Beside a real sway: the image goes to swaybg on every output.
TEST(FundoSwayReal, SwaybgMostraAImagem) {
    const char* sock = std::getenv("SWAYSOCK");
    if (!sock) GTEST_SKIP() << "sem sway (com-sway)";
    // sway's user reads the image: it can't enter the test's own folders.
    const char* comum = std::getenv("TRELVO_SWAY_COMUM");
    ASSERT_NE(comum, nullptr);
    const fs::path imagem = fs::path(comum) / "papel-de-parede.jpg";
    teste::escrever_arquivo(imagem, teste::ler_arquivo("/usr/share/pixmaps/debian-logo.png"));
    ::chmod(imagem.c_str(), 0644);
    const nucleo::Status s = definir_fundo_sway(sock, imagem.string());
    ASSERT_TRUE(s) << s.erro();
    EXPECT_TRUE(teste::esperar_ate(
        [&] { return teste::saida_de("pgrep -a swaybg").find(imagem.string()) != std::string::npos; }, 10s))
        << teste::saida_de("pgrep -a swaybg");
}

}  // namespace
}  // namespace trelvo::plataforma
