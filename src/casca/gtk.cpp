#include "casca/gtk.hpp"

#include <atomic>
#include <clocale>
#include <string>

#include "casca/gtk/aplicacao_gtk.hpp"
#include "casca/gtk/comum.hpp"
#include "casca/gtk/dicas_gtk.hpp"
#include "nucleo/produto.hpp"

namespace trelvo::casca::gtk {

namespace {
std::atomic<Backend> g_backend{Backend::x11};
}

void escolher_backend(Backend b) { g_backend.store(b); }
Backend backend_escolhido() { return g_backend.load(); }

bool iniciar_gtk() {
    static bool ok = [] {
        // Our X11 workers open connections of their own (to XWayland too).
        XInitThreads();
        gdk_set_allowed_backends(g_backend.load() == Backend::wayland ? "wayland" : "x11");
        g_thread_principal = std::this_thread::get_id();
        if (gtk_init_check(nullptr, nullptr) != TRUE) return false;
        // A desktop names a window no installed entry claims by its X class (GNOME's top panel
        // does): the product's display name. The instance and the Wayland app id stay the
        // program's name, which the desktop entry's file name and StartupWMClass match.
        gdk_set_program_class(std::string(nucleo::kNomeProduto).c_str());
        // GTK took the environment's locale; numbers keep a decimal point
        // whatever the desktop's language.
        std::setlocale(LC_NUMERIC, "C");
        guiar_dicas();
        return true;
    }();
    return ok;
}

nucleo::Resultado<std::shared_ptr<Aplicacao>> criar_aplicacao(Construcao c, OpcoesGtk opcoes) {
    if (!iniciar_gtk())
        return nucleo::erro(g_backend.load() == Backend::wayland ? "não foi possível abrir a tela (Wayland)"
                                                                 : "não foi possível abrir a tela (X11)");
    if (std::this_thread::get_id() != g_thread_principal)
        return nucleo::erro("a aplicação deve ser criada na thread principal");
    // Read by WebKit when it starts the web process, which inherits it.
    if (!opcoes.composicao_em_camadas) g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    auto configurar = std::move(c.configurar);
    // No page of this application has reported its colour yet.
    g_ultimo_fundo_de_pagina = rgba_de(c.fundo_inicial);
    auto app = std::make_shared<AplicacaoGtk>(std::move(c), std::move(opcoes));
    auto s = app->iniciar();
    if (!s) return s.falha();
    if (configurar) {
        nucleo::Status r;
        try {
            r = configurar(*app);
        } catch (const std::exception& e) {
            r = nucleo::erro(e.what());
        }
        if (!r) return r.falha();
    }
    return std::shared_ptr<Aplicacao>(app);
}

}  // namespace trelvo::casca::gtk
