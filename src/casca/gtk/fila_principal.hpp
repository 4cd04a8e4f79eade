#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "casca/gtk/comum.hpp"

namespace trelvo::casca::gtk {

// Shared by the application and every reply in flight, so that a reply that
// arrives after the application is gone is simply dropped.
class FilaPrincipal : public std::enable_shared_from_this<FilaPrincipal> {
public:
    bool postar(std::function<void()> f);
    // A GLib timeout on the main loop; its closure is dropped by encerrar.
    bool depois(std::chrono::milliseconds espera, std::function<void()> f,
                std::shared_ptr<std::atomic<bool>> cancelado);
    void encerrar();
    bool encerrada() const {
        std::lock_guard lk(m_);
        return encerrada_;
    }

private:
    static gboolean drenar(gpointer p);
    static gboolean disparar(gpointer p);

    struct Temporizador {
        std::function<void()> f;
        std::shared_ptr<std::atomic<bool>> cancelado;
    };

    mutable std::mutex m_;
    std::deque<std::function<void()>> fila_;
    std::map<std::uint64_t, Temporizador> temporizadores_;
    std::uint64_t proximo_temporizador_ = 0;
    bool agendada_ = false;
    bool encerrada_ = false;
};

}  // namespace trelvo::casca::gtk
