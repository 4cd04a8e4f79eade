#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "casca/gtk/comum.hpp"

namespace trelvo::casca::gtk {

// Shared by the application and every reply in flight, so that a reply that
// arrives after the application is gone is simply dropped.
class FilaPrincipal : public std::enable_shared_from_this<FilaPrincipal> {
public:
    bool postar(std::function<void()> f);
    void encerrar();
    bool encerrada() const {
        std::lock_guard lk(m_);
        return encerrada_;
    }

private:
    static gboolean drenar(gpointer p);

    mutable std::mutex m_;
    std::deque<std::function<void()>> fila_;
    bool agendada_ = false;
    bool encerrada_ = false;
};

}  // namespace trelvo::casca::gtk
