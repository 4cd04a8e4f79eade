#pragma once
// The layers of the tree and the check of every #include against them: a
// folder includes headers of its own folder or of a lower layer only, never
// of a layer above nor of a folder beside it; X11, GTK, GLib and WebKit
// headers appear only in the shell and in the platform's implementation
// folders (src/plataforma/<linux|x11|gio|...>/).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace teste {

struct Camada {
    std::string_view pasta;  // from the root: "src/nucleo", "linha"
    int nivel;
};

// Lowest first (CONTRIBUTING.md, "Layout"). A folder that is not here yet (a
// subsystem still to come) is simply absent from the tree.
inline constexpr Camada kCamadas[] = {
    {"src/nucleo", 0},
    {"src/plataforma", 1},
    {"src/casca", 1},
    {"src/aplicacao", 2},
    // The subsystems, each above those built before it.
    {"src/contexto", 3},
    {"src/barra", 4},
    {"src/janelas", 5},
    {"src/sistema", 6},
    {"src/servicos", 7},
    {"src/ia", 8},
    {"src/manutencao", 9},
    {"src/app", 10},
    {"linha", 11},
    {"guardiao", 11},
};

struct Violacao {
    std::string arquivo;  // from the root
    int linha = 0;
    std::string motivo;
};

// Every source file under src/, linha/ and guardiao/ of the tree at raiz.
std::vector<Violacao> verificar_camadas(const std::filesystem::path& raiz);

std::string descrever(const std::vector<Violacao>& v);

}  // namespace teste
