#pragma once
// Notifications for tests: records what was shown, fails on demand.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/notificacoes.hpp"

namespace trelvo::plataforma {

class NotificadorFalso final : public Notificador {
public:
    nucleo::Status mostrar(const Notificacao& n) override {
        std::lock_guard lk(m_);
        ++tentativas_;
        if (falhas_ > 0) {
            --falhas_;
            return nucleo::erro("servidor de notificações recusou");
        }
        mostradas_.push_back(n);
        return nucleo::Status::sucesso();
    }
    // The next n calls fail.
    void falhar(int n) {
        std::lock_guard lk(m_);
        falhas_ = n;
    }
    std::vector<Notificacao> mostradas() {
        std::lock_guard lk(m_);
        return mostradas_;
    }
    int tentativas() {
        std::lock_guard lk(m_);
        return tentativas_;
    }

private:
    std::mutex m_;
    std::vector<Notificacao> mostradas_;
    int falhas_ = 0;
    int tentativas_ = 0;
};

}  // namespace trelvo::plataforma
