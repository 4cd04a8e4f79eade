#pragma once
// Connections of our own to a D-Bus bus: a shared bus object ends the
// process when the bus goes away, ours only fail their calls.
#include <gio/gio.h>

#include <optional>
#include <string>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

// Whether this session names a bus of its own: an address in the environment, or the socket in the
// runtime folder.
bool ha_barramento_de_sessao();

// A private connection to the bus at `endereco` (none or empty: the
// session's or the system's own, by `tipo`); the caller unrefs it. A session
// without a bus of its own has none: no program is started to look for one.
nucleo::Resultado<GDBusConnection*> conectar_barramento(const std::optional<std::string>& endereco, GBusType tipo);

// The unique name that owns `nome` on the bus now; empty when none does or
// the bus gave no answer within `prazo_ms`.
std::string dono_do_nome(GDBusConnection* c, const char* nome, int prazo_ms);

// The error's text for people (the remote error's name stripped), freeing it;
// `padrao` when there is none.
std::string texto_do_erro_dbus(GError* e, const char* padrao = "falha desconhecida no D-Bus");

// Quits `laco` from a source of its own context `ctx`: it ends even a loop
// that is only about to run. Safe from any thread.
void encerrar_laco(GMainContext* ctx, GMainLoop* laco);

}  // namespace trelvo::plataforma
