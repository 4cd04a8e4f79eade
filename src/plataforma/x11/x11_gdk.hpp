#pragma once
// The bar window's messages that reach GTK's own connection: registered
// messages sent to the window (the installer's request to quit), monitor and
// scale changes. Also the end of the session: SIGTERM and SIGHUP through the
// GLib main loop and logind's PrepareForShutdown. Every callback runs on the
// main thread.
#include <functional>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

void instalar_filtro_gdk(std::function<void(const EventoDaAreaDeTrabalho&)> aviso);

// `fim` runs when the session or the machine is ending; after a signal the
// process is expected to leave, so `sair` runs next.
void instalar_fim_de_sessao(std::function<void()> fim, std::function<void()> sair);

// Main thread: returns once the server has handled every request GTK has
// sent so far (a round trip on GTK's connection).
void sincronizar_conexao_gdk();

}  // namespace trelvo::plataforma
