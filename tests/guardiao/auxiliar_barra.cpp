// A stand-in for the bar in the guardian's tests: applies a taskbar mode with
// the real guardian, says "pronto <guardian pid>" and then obeys commands read
// from its standard input, one per line.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/gancho_fatal.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo;

namespace {

std::atomic<bool> limpeza_presa{false};

// The waiting guardian is the one whose command line names our process.
long achar_guardiao() {
    const std::string procurado = std::string("--guardiao") + '\0' + std::to_string(::getpid()) + '\0';
    DIR* d = ::opendir("/proc");
    long achado = 0;
    while (dirent* e = d ? ::readdir(d) : nullptr) {
        std::ifstream in(std::string("/proc/") + e->d_name + "/cmdline", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (ss.str().find(procurado) != std::string::npos) achado = std::atol(e->d_name);
    }
    if (d) ::closedir(d);
    return achado;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string guardiao = argv[1];
    const std::string modo = argv[2];
    if (argc > 3 && std::string(argv[3]) == "fatal") {
        app::instalar_gancho_fatal();
        app::adicionar_limpeza_fatal([] {
            std::ofstream(std::string(std::getenv("LOCALAPPDATA")) + "/limpeza.txt", std::ios::app) << "barra\n";
            // As a step would behind a lock the fault left held (the allocator's).
            while (limpeza_presa.load()) ::pause();
        });
    }
    barra::OpcoesBarraWindows op;
    op.programa_guardiao = [guardiao] { return std::optional<std::filesystem::path>(guardiao); };
    barra::instalar_barra_windows(std::make_unique<barra::BarraWindows>(op));
    barra::aplicar_barra_windows(*barra::modo_barra_windows_de_texto(modo));

    long g = 0;
    for (int i = 0; i < 1000 && (g = achar_guardiao()) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::cout << "pronto " << g << std::endl;

    for (std::string cmd; std::getline(std::cin, cmd);) {
        if (cmd == "sair") {
            barra::restaurar_barra_windows();
            return 0;
        } else if (auto m = barra::modo_barra_windows_de_texto(cmd)) {
            barra::aplicar_barra_windows(*m);
        } else if (cmd == "excecao-thread") {
            std::thread([] { throw std::runtime_error("falha de teste"); }).join();
        } else if (cmd == "excecao-protegida") {
            nucleo::iniciar_thread("teste", "teste", [] { throw std::runtime_error("falha contida"); }).join();
        } else if (cmd == "terminar") {
            std::terminate();
        } else if (cmd == "segv") {
            ::raise(SIGSEGV);
        } else if (cmd == "abortar") {
            std::abort();
        } else if (cmd == "abortar-com-limpeza-presa") {
            limpeza_presa = true;
            std::abort();
        }
        std::cout << "feito" << std::endl;
    }
    return 3;
}
