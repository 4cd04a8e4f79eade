// The keeper of mode "oculta" over the other docks of a private X server with a window manager
// (run under com-xvfb): a dock started after the mode took hold is hidden, the keeper walks the
// window tree only when the server says a window showed, and every dock comes back on restore.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "barra/barra_windows/barra_windows.hpp"
#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/processos_falsos.hpp"
#include "plataforma/x11/docas_x11.hpp"
// Last: Xlib's macros (Status, None) clash with the project's names.
#include "ferramentas/docas_na_tela.hpp"
#undef Status

extern char** environ;

namespace trelvo::barra {
namespace {

using namespace std::chrono_literals;

pid_t iniciar_tint2() {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("tint2"), nullptr};
    return posix_spawnp(&pid, "tint2", nullptr, nullptr, argv, environ) == 0 ? pid : 0;
}

void encerrar(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
}

TEST(MantenedorX11, EscondeDocaQueChegaDepoisSemPercorrerAArvoreAToa) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    ::setenv("HOME", tmp->string().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (*tmp / "config").string().c_str(), 1);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSetErrorHandler(teste::ignorar_erro_x);

    auto docas = plataforma::x11::criar_docas_x11();
    ASSERT_TRUE(docas);
    plataforma::ProcessosFalsos processos;
    OpcoesBarraWindows op;
    op.barra = docas.get();
    op.processos = &processos;
    const auto estado = *tmp / "barra-windows.estado";
    op.caminho_estado = [estado] { return std::optional(estado); };
    op.programa_guardiao = [] { return std::optional<std::filesystem::path>(); };
    BarraWindows bw(op);

    const pid_t primeira = iniciar_tint2();
    ASSERT_GT(primeira, 0);
    ASSERT_TRUE(teste::esperar_ate([&] { return teste::docas_visiveis(d) == 1; }, 20s)) << "tint2 não mapeou";
    bw.aplicar(nucleo::ModoBarraWindows::Oculta);
    ASSERT_TRUE(teste::esperar_ate([&] { return teste::docas_visiveis(d) == 0; }, 10s)) << "tint2 continua na tela";

    // A dock started later: the keeper hears of it and hides it too.
    const pid_t segunda = iniciar_tint2();
    ASSERT_GT(segunda, 0);
    EXPECT_TRUE(teste::esperar_ate([&] { return teste::docas_ocultas(d) == 2 && teste::docas_visiveis(d) == 0; }, 20s))
        << "a doca que chegou depois ficou na tela";

    // At rest nothing shows: the keeper sleeps until the server tells it of a window shown.
    // Once the manager's last notices of the hidden docks have been taken in (a stretch with no
    // walk), a second stretch as long has none either; a keeper that looked at intervals walks
    // the tree several times in each.
    const auto sem_voltas = [&] {
        const auto antes = plataforma::x11::voltas_pela_arvore();
        std::this_thread::sleep_for(1500ms);
        return plataforma::x11::voltas_pela_arvore() == antes;
    };
    bool quieto = false;
    for (int i = 0; i < 10 && !quieto; ++i) quieto = sem_voltas();
    ASSERT_TRUE(quieto) << "o mantenedor percorre a árvore de janelas sem que nada apareça";
    EXPECT_TRUE(sem_voltas()) << "o mantenedor percorre a árvore de janelas sem que nada apareça";

    // Both come back.
    bw.restaurar();
    EXPECT_TRUE(teste::esperar_ate([&] { return teste::docas_visiveis(d) == 2; }, 20s)) << "as docas não voltaram";

    encerrar(primeira);
    encerrar(segunda);
    XCloseDisplay(d);
}

}  // namespace
}  // namespace trelvo::barra
