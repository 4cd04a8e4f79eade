#include "casca/gtk/fila_principal.hpp"

#include <algorithm>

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

namespace {

struct DadoDoTemporizador {
    std::weak_ptr<FilaPrincipal> fila;
    std::uint64_t id;
};

}  // namespace

bool FilaPrincipal::depois(std::chrono::milliseconds espera, std::function<void()> f,
                           std::shared_ptr<std::atomic<bool>> cancelado) {
    std::uint64_t id = 0;
    {
        std::lock_guard lk(m_);
        if (encerrada_) return false;
        id = ++proximo_temporizador_;
        temporizadores_.emplace(id, Temporizador{std::move(f), std::move(cancelado)});
    }
    const auto ms = static_cast<guint>(std::clamp<std::chrono::milliseconds::rep>(espera.count(), 0, G_MAXUINT));
    // The default context is the main thread's loop; adding to it from another thread is safe.
    g_timeout_add_full(G_PRIORITY_DEFAULT, ms, &FilaPrincipal::disparar, new DadoDoTemporizador{weak_from_this(), id},
                       [](gpointer p) { delete static_cast<DadoDoTemporizador*>(p); });
    return true;
}

gboolean FilaPrincipal::disparar(gpointer p) {
    const auto* dado = static_cast<DadoDoTemporizador*>(p);
    auto self = dado->fila.lock();
    if (!self) return G_SOURCE_REMOVE;
    Temporizador t;
    {
        std::lock_guard lk(self->m_);
        auto it = self->temporizadores_.find(dado->id);
        if (it == self->temporizadores_.end()) return G_SOURCE_REMOVE;  // dropped at the close
        t = std::move(it->second);
        self->temporizadores_.erase(it);
    }
    if (!t.cancelado->load()) nucleo::executar_protegido(kOrigemLog, t.f);
    return G_SOURCE_REMOVE;
}

void FilaPrincipal::encerrar() {
    std::deque<std::function<void()>> descartadas;
    std::map<std::uint64_t, Temporizador> temporizadores;
    {
        std::lock_guard lk(m_);
        encerrada_ = true;
        descartadas.swap(fila_);
        temporizadores.swap(temporizadores_);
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
