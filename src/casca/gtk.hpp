#pragma once
// The shell on GTK 3 and WebKit2GTK (X11, or Wayland with layer surfaces). Build and run it on the main
// thread: the first call initialises X11 threading and GTK.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "casca/casca.hpp"

namespace trelvo::casca::gtk {

struct OpcoesGtk {
    // Where the web views keep local storage and caches; none = in memory.
    // Default: the data folder's "webview" subfolder.
    std::optional<std::filesystem::path> pasta_web;
    bool usar_pasta_de_dados = true;
    // Console messages of the pages go to standard output (debugging).
    bool console_no_stdout = false;
    // Every view with this compositing policy, whatever its window asks (to
    // measure one policy against another).
    std::optional<Aceleracao> aceleracao_forcada;
    // WebKit's compositing mode, for the whole program (its views share one
    // web process). Off, each view is painted straight into its window:
    // measured on the running bar, about a third less memory, no growth
    // while panels open and close (with it on, the web process grows by
    // some 300 MiB within a minute and keeps it), panels that show sooner,
    // and WebGL2 still draws. Set by the environment's
    // WEBKIT_DISABLE_COMPOSITING_MODE when present.
    bool composicao_em_camadas = false;
    // The web process's own memory watch (to measure it): past a third of
    // this limit it frees its caches, past half it frees all it can; it is
    // never killed. Checked every `intervalo_memoria_s`.
    std::optional<unsigned> limite_memoria_web_mib;
    // WebKit's cache model: the document viewer's (no page cache, the
    // smallest memory caches) unless this asks for the web browser's (to
    // measure one against the other).
    bool cache_de_navegador = false;
    double intervalo_memoria_s = 30;
    // Told, on the main thread, of each step of the views' loading, to time
    // the start from outside: "contexto-web" (the web context ready; no
    // label), "vista" (a window's web view built), "janela" (the window built
    // around it, its page asked for), "processo-web" (a web process about to
    // be launched; no label), then WebKit's "carga-iniciada",
    // "carga-confirmada" and "carga-concluida" for every load of a view, and
    // "fundo-lido" once a page's own background colour was read (the colour
    // a new window that follows its page's background then starts with).
    std::function<void(const std::string& rotulo, const char* etapa)> ao_carregar;
};

// The GDK backend: X11 (also through XWayland), or Wayland where the
// compositor docks layer surfaces (windows with a Camada become those).
// Chosen before the first iniciar_gtk; X11 unless told.
enum class Backend { x11, wayland };
void escolher_backend(Backend b);
Backend backend_escolhido();

// Initialises GTK once (false when there is no display).
bool iniciar_gtk();

// Builds the application: web context and asset scheme, the declared
// windows, then the setup step (whose failure is the build's failure).
nucleo::Resultado<std::shared_ptr<Aplicacao>> criar_aplicacao(Construcao c, OpcoesGtk opcoes = {});

}  // namespace trelvo::casca::gtk
