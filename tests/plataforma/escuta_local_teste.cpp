// The loopback listeners on real sockets: the first connection on any of
// them is taken, the owner's stop ends the wait, and an accept that keeps
// failing ends it instead of waking it again and again.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "nucleo/descritor.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/escuta_local.hpp"

namespace trelvo::plataforma {
namespace {

using namespace std::chrono_literals;

// A limit no test reaches: a wait that does not end otherwise hangs the
// test until its time-out.
constexpr std::chrono::milliseconds kSemFim = std::chrono::hours(1);

// Connects to 127.0.0.1:porta (blocking) and sends `dados`; the socket.
int conectar(std::uint16_t porta, const std::string& dados) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    EXPECT_EQ(::send(fd, dados.data(), dados.size(), MSG_NOSIGNAL), static_cast<ssize_t>(dados.size()));
    return fd;
}

struct DuasEscutas {
    AberturaEscuta a = escutas_do_sistema().abrir(EnderecoLocal::ipv4, 0);
    AberturaEscuta b = escutas_do_sistema().abrir(EnderecoLocal::ipv4, 0);
    EscutaLocal* const lista[2] = {a.escuta.get(), b.escuta.get()};
    bool abertas() const { return a.escuta && b.escuta; }
};

TEST(EscutasDoSistema, TomaAConexaoDaSegundaEscuta) {
    DuasEscutas e;
    ASSERT_TRUE(e.abertas());
    EsperaCortavel parada;
    nucleo::Descritor cliente(conectar(e.b.escuta->porta(), "GET / HTTP/1.1\r\n\r\n"));
    Chegada c = escutas_do_sistema().aguardar(e.lista, kSemFim, parada);
    ASSERT_EQ(c.tipo, Chegada::Tipo::conexao) << c.texto;
    EXPECT_EQ(c.escuta, 1u);
    EXPECT_EQ(c.conexao->ler(4096, 5s), "GET / HTTP/1.1\r\n\r\n");
    c.conexao->escrever("ok");
    c.conexao.reset();
    char buf[8] = {};
    EXPECT_EQ(::recv(cliente.get(), buf, sizeof buf, MSG_WAITALL), 2);
    EXPECT_STREQ(buf, "ok");

    // Nothing more waits: the limit ends the next wait.
    EXPECT_EQ(escutas_do_sistema().aguardar(e.lista, 0ms, parada).tipo, Chegada::Tipo::prazo);
}

// The wait runs in a worker whose stop cuts it, as the program's exit does.
TEST(EscutasDoSistema, APararDoTrabalhadorEncerraAEspera) {
    DuasEscutas e;
    ASSERT_TRUE(e.abertas());
    EsperaCortavel parada;
    std::optional<Chegada> fim;
    nucleo::Trabalhador t("escuta-teste", "teste");
    t.ao_acordar([&] { parada.cortar(); });
    ASSERT_TRUE(t.iniciar([&] { fim = escutas_do_sistema().aguardar(e.lista, kSemFim, parada); }));
    t.parar();
    ASSERT_TRUE(fim);
    EXPECT_EQ(fim->tipo, Chegada::Tipo::parada);
    // A stop stays: a later wait ends at once, a connection waiting or not.
    nucleo::Descritor cliente(conectar(e.a.escuta->porta(), "x"));
    EXPECT_EQ(escutas_do_sistema().aguardar(e.lista, kSemFim, parada).tipo, Chegada::Tipo::parada);
}

// In a child process of its own: a connection waits, and the process may
// open no more descriptors. 0 when the wait ended with the system's text.
int esperar_sem_descritores() {
    DuasEscutas e;
    EsperaCortavel parada;
    nucleo::Descritor cliente(conectar(e.a.escuta->porta(), "x"));
    const int proximo = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(proximo);
    const rlimit limite{static_cast<rlim_t>(proximo), static_cast<rlim_t>(proximo)};
    if (::setrlimit(RLIMIT_NOFILE, &limite) != 0) return 2;
    Chegada c = escutas_do_sistema().aguardar(e.lista, kSemFim, parada);
    return c.tipo == Chegada::Tipo::falha && c.texto == std::strerror(EMFILE) ? 0 : 1;
}

// Out of descriptors, the connection stays in the queue and the listener
// readable: the wait ends with the system's text instead of spinning.
TEST(EscutasDoSistema, SemDescritoresAEsperaTerminaComOTextoDoSistema) {
    EXPECT_EXIT(std::_Exit(esperar_sem_descritores()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace trelvo::plataforma
