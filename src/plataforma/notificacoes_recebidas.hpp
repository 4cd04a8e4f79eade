#pragma once
// The notifications other programs raise on this desktop, as a listener that
// reads them sees them: kept in memory only, never logged. Linux: a monitor
// connection on the session bus reading org.freedesktop.Notifications
// (gio/ouvinte_notificacoes_dbus.*); the keeping rules here are portable.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

struct NotificacaoRecebida {
    std::string app;          // the sending program's own name; may be empty
    std::string titulo;       // plain text, one line
    std::string texto;        // plain text, one line, markup removed
    std::int64_t quando = 0;  // ms since 1970 UTC, when it arrived
    friend bool operator==(const NotificacaoRecebida&, const NotificacaoRecebida&) = default;
};

// The most notifications kept; the oldest makes room for a new one.
inline constexpr std::size_t kMaximoDeRecebidas = 50;

// The most bytes kept of a notification's texts once read.
inline constexpr std::size_t kLimiteApp = 200;
inline constexpr std::size_t kLimiteTitulo = 500;
inline constexpr std::size_t kLimiteTexto = 2000;

class CaixaDeNotificacoes {
public:
    virtual ~CaixaDeNotificacoes() = default;
    // Starts listening when it isn't yet (again after the bus went away); the
    // reason when the session has no bus or refuses a listener.
    virtual nucleo::Status ouvir() = 0;
    // The notifications kept, oldest first.
    virtual std::vector<NotificacaoRecebida> recebidas() = 0;
};

// A notification's text as one line of plain text: the simple markup servers
// accept (<b>, <i>, <u>, <a>, <img>) dropped, its entities decoded, line
// breaks and other control characters turned into spaces, invalid UTF-8
// replaced, and the whole cut at `limite` bytes (on a character boundary,
// "…" appended). A "<" that opens no tag stays as written. Only the first
// bytes of a long text are read (see leitura_de_notificacao), and its cost
// grows linearly with what it reads.
std::string texto_de_notificacao(std::string_view marcado, std::size_t limite, bool com_marcacao = true);

// The part of a text that texto_de_notificacao reads for that limit: a reader
// copies no more than this out of a message. One byte more than what is
// parsed, so that the text still shows it was cut.
std::string_view leitura_de_notificacao(std::string_view marcado, std::size_t limite);

// What the listener kept, fed with the calls and signals it saw: a Notify
// adds (or replaces the one it names), the server's reply gives it its id,
// and it goes when the sender withdraws it, the user dismisses it, or one of
// its actions is invoked; an expired one stays, as a missed notification.
// A Notify holds its texts as sent (bounded by leitura_de_notificacao); they
// are made plain text when first listed, on the thread that asks, so the
// thread that feeds the register (a bus connection's) never parses.
class RegistroDeRecebidas {
public:
    struct Notify {
        std::string remetente;  // the caller's unique bus name
        std::uint32_t serial = 0;
        std::string app;  // as sent: plain text
        std::uint32_t substitui = 0;
        std::string titulo;        // as sent: plain text
        std::string corpo;         // as sent: with the servers' simple markup
        bool transitoria = false;  // the server keeps no trace of it
        std::int64_t quando = 0;
    };
    void notify(Notify n);
    // The server's reply to the Notify sent by `destino` with that serial.
    void resposta(const std::string& destino, std::uint32_t serial_respondido, std::uint32_t id);
    // NotificationClosed: 1 expired, 2 dismissed by the user, 3 closed by a call, 4 other.
    void fechada(std::uint32_t id, std::uint32_t motivo);
    void acionada(std::uint32_t id);
    // Another server took over: the ids kept belong to the one that left.
    void servidor_novo();

    std::vector<NotificacaoRecebida> lista() const;

private:
    struct Guardada {
        mutable Notify enviada;                        // its texts until first listed
        mutable std::optional<NotificacaoRecebida> n;  // once listed
        std::optional<std::uint32_t> id;
        std::uint64_t ordem = 0;
    };
    void tirar(std::uint32_t id);  // m_ held

    mutable std::mutex m_;
    std::deque<Guardada> guardadas_;  // oldest first
    // Notify calls still waiting for the server's id: (caller, serial) -> ordem.
    std::map<std::pair<std::string, std::uint32_t>, std::uint64_t> esperando_;
    std::uint64_t proxima_ordem_ = 1;
};

}  // namespace trelvo::plataforma
