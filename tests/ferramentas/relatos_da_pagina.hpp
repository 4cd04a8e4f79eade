#pragma once
// End-to-end runs that read the pages: a script run in a window reports what
// it found through the "teste-estado" event, and the windows the user sees.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "casca/casca.hpp"
#include "nucleo/json.hpp"

namespace teste {

// What the pages report through the "teste-estado" event, newest last.
class RelatosDaPagina {
public:
    explicit RelatosDaPagina(trelvo::casca::Aplicacao& app) : app_(app) {
        id_ = app_.ouvir("teste-estado", [this](const trelvo::casca::EventoApp& e) {
            std::lock_guard lk(m_);
            ultimo_ = e.payload;
            ++n_;
            cv_.notify_all();
        });
    }
    ~RelatosDaPagina() { app_.deixar_de_ouvir(id_); }
    RelatosDaPagina(const RelatosDaPagina&) = delete;
    RelatosDaPagina& operator=(const RelatosDaPagina&) = delete;

    // Runs the script (which ends by emitting "teste-estado") and waits for its report; null after 5 s.
    trelvo::nucleo::Json pedir(const std::shared_ptr<trelvo::casca::Janela>& j, const std::string& js) {
        std::unique_lock lk(m_);
        const auto antes = n_;
        lk.unlock();
        j->avaliar_script(js);
        lk.lock();
        if (!cv_.wait_for(lk, std::chrono::seconds(5), [&] { return n_ > antes; })) return nullptr;
        return ultimo_;
    }

private:
    trelvo::casca::Aplicacao& app_;
    std::uint64_t id_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    trelvo::nucleo::Json ultimo_;
    std::uint64_t n_ = 0;
};

// The window of that label when it is on screen.
inline std::shared_ptr<trelvo::casca::Janela> janela_visivel(trelvo::casca::Aplicacao& app, const std::string& rotulo) {
    auto j = app.janela(rotulo);
    return j && j->visivel().ok() && j->visivel().valor() ? j : nullptr;
}

// The panel window on screen (a panel or a peek), if any.
inline std::shared_ptr<trelvo::casca::Janela> painel_visivel(trelvo::casca::Aplicacao& app) {
    for (const auto& r : app.rotulos())
        if (r.rfind("painel-", 0) == 0)
            if (auto j = janela_visivel(app, r)) return j;
    return nullptr;
}

}  // namespace teste
