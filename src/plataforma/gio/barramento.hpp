#pragma once
// Connections of our own to a D-Bus bus: a shared bus object ends the
// process when the bus goes away, ours only fail their calls.
#include <gio/gio.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

// Whether this session names a bus of its own: an address in the environment, or the socket in the
// runtime folder.
bool ha_barramento_de_sessao();

// What a connection says of a bus that took no part in it within its time, and for a while after
// (each connection there fails at once then).
inline constexpr std::string_view kBarramentoMudo = "o barramento não respondeu";

// A private connection to the bus at `endereco` (none or empty: the session's or the system's own,
// by `tipo`), made within `prazo` (a bus that accepts and never answers would hold it for good) or
// until `cancelar` is cancelled; the caller unrefs it. A session without a bus of its own has none:
// no program is started to look for one. Its own context is pushed meanwhile, so any thread may
// call it.
nucleo::Resultado<GDBusConnection*> conectar_barramento(const std::optional<std::string>& endereco, GBusType tipo,
                                                        GCancellable* cancelar = nullptr,
                                                        std::chrono::milliseconds prazo = std::chrono::seconds(5));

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
