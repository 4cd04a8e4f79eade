#include "casca/gtk/fila_principal.hpp"

#include "nucleo/thread.hpp"

namespace trelvo::casca::gtk {

bool FilaPrincipal::postar(std::function<void()> f) {
    bool agendar = false;
    {
        std::lock_guard lk(m_);
        if (encerrada_) return false;
        fila_.push_back(std::move(f));
        if (!agendada_) agendada_ = agendar = true;
    }
    if (agendar) {
        auto* dono = new std::shared_ptr<FilaPrincipal>(shared_from_this());
        g_idle_add_full(G_PRIORITY_DEFAULT, &FilaPrincipal::drenar, dono,
                        [](gpointer p) { delete static_cast<std::shared_ptr<FilaPrincipal>*>(p); });
    }
    return true;
}

void FilaPrincipal::encerrar() {
    std::deque<std::function<void()>> descartadas;
    {
        std::lock_guard lk(m_);
        encerrada_ = true;
        descartadas.swap(fila_);
    }
}

gboolean FilaPrincipal::drenar(gpointer p) {
    auto& self = **static_cast<std::shared_ptr<FilaPrincipal>*>(p);
    std::deque<std::function<void()>> lote;
    {
        std::lock_guard lk(self.m_);
        lote.swap(self.fila_);
        self.agendada_ = false;
    }
    for (auto& f : lote) nucleo::executar_protegido(kOrigemLog, f);
    return G_SOURCE_REMOVE;
}

}  // namespace trelvo::casca::gtk
