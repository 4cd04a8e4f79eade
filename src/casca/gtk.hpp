#pragma once
// The shell on GTK 3 and WebKit2GTK (X11). Build and run it on the main
// thread: the first call initialises X11 threading and GTK.
#include <filesystem>
#include <optional>

#include "casca/casca.hpp"

namespace casca::gtk {

struct OpcoesGtk {
    // Where the web views keep local storage and caches; none = in memory.
    // Default: the data folder's "webview" subfolder.
    std::optional<std::filesystem::path> pasta_web;
    bool usar_pasta_de_dados = true;
    // Console messages of the pages go to standard output (debugging).
    bool console_no_stdout = false;
};

// Initialises GTK once (false when there is no display).
bool iniciar_gtk();

// Builds the application: web context and asset scheme, the declared
// windows, then the setup step (whose failure is the build's failure).
Resultado<std::shared_ptr<Aplicacao>> criar_aplicacao(Construcao c, OpcoesGtk opcoes = {});

}  // namespace casca::gtk
