// A stand-in for the bar in the guardian's Windows tests: applies a taskbar
// mode to the shell's taskbar with the real guardian (argument 1), then
// either restores it and ends ("sair" after the mode) or waits until it is
// ended from outside.
#include <windows.h>

#include <string>

#include "barra/barra_windows/barra_windows.hpp"

using namespace trelvo;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::filesystem::path guardiao = argv[1];
    const auto modo = barra::modo_barra_windows_de_texto(argv[2]);
    if (!modo) return 2;
    barra::OpcoesBarraWindows op;
    op.programa_guardiao = [guardiao] { return std::optional<std::filesystem::path>(guardiao); };
    barra::instalar_barra_windows(std::make_unique<barra::BarraWindows>(op));
    barra::aplicar_barra_windows(*modo);
    if (argc > 3 && std::string(argv[3]) == "sair") {
        barra::restaurar_barra_windows();
        return 0;
    }
    ::Sleep(INFINITE);
    return 3;
}
