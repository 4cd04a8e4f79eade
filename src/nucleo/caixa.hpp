#pragma once
// The one mailbox between threads: first in, first out, any number of
// senders and receivers. A box fed by outside input (a page, another
// program) is bounded and says what goes when it is full.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>

namespace trelvo::nucleo {

// What a full box does with one more message.
enum class QuandoCheia {
    recusar,                  // the new one is refused (enviar answers false)
    descartar_a_mais_antiga,  // the oldest waiting one gives way (only the newest count)
};

template <typename T>
class CaixaDeMensagens {
public:
    // Without a bound.
    CaixaDeMensagens() = default;
    CaixaDeMensagens(std::size_t limite, QuandoCheia quando_cheia)
        : limite_(limite < 1 ? 1 : limite), quando_cheia_(quando_cheia) {}
    CaixaDeMensagens(const CaixaDeMensagens&) = delete;
    CaixaDeMensagens& operator=(const CaixaDeMensagens&) = delete;

    // False once closed, or when full and refusing.
    bool enviar(T m) {
        {
            std::lock_guard lk(m_);
            if (fechada_) return false;
            if (fila_.size() >= limite_) {
                if (quando_cheia_ == QuandoCheia::recusar) return false;
                fila_.pop_front();
            }
            fila_.push_back(std::move(m));
        }
        cv_.notify_one();
        return true;
    }

    // Waits for a message; none once the box is closed and empty, or when
    // acordar ended the wait.
    std::optional<T> receber() { return receber_ate(std::nullopt); }
    // The same, giving up at `ate` (none: never).
    std::optional<T> receber_ate(std::optional<std::chrono::steady_clock::time_point> ate) {
        std::unique_lock lk(m_);
        const auto pronto = [this] { return !fila_.empty() || fechada_ || acordada_; };
        ++esperando_;
        if (ate) cv_.wait_until(lk, *ate, pronto);
        else cv_.wait(lk, pronto);
        --esperando_;
        acordada_ = false;
        return tirar();
    }
    std::optional<T> receber_por(std::chrono::milliseconds espera) {
        return receber_ate(std::chrono::steady_clock::now() + espera);
    }
    // A message when one is waiting (a wake-up given stays for the next wait).
    std::optional<T> tentar_receber() {
        std::lock_guard lk(m_);
        return tirar();
    }

    // Ends the wait under way, or the next one, without a message (a
    // receiver that also waits for something else).
    void acordar() {
        {
            std::lock_guard lk(m_);
            acordada_ = true;
        }
        cv_.notify_all();
    }

    // Later sends are refused and every waiter wakes; what was sent before
    // is still received.
    void fechar() {
        {
            std::lock_guard lk(m_);
            fechada_ = true;
        }
        cv_.notify_all();
    }
    bool fechada() const {
        std::lock_guard lk(m_);
        return fechada_;
    }
    std::size_t tamanho() const {
        std::lock_guard lk(m_);
        return fila_.size();
    }

    // Receivers inside a wait now.
    std::size_t esperando() const {
        std::lock_guard lk(m_);
        return esperando_;
    }

private:
    std::optional<T> tirar() {  // m_ held
        if (fila_.empty()) return std::nullopt;
        std::optional<T> m(std::move(fila_.front()));
        fila_.pop_front();
        return m;
    }

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<T> fila_;
    std::size_t limite_ = std::numeric_limits<std::size_t>::max();
    QuandoCheia quando_cheia_ = QuandoCheia::recusar;
    std::size_t esperando_ = 0;
    bool fechada_ = false;
    bool acordada_ = false;
};

}  // namespace trelvo::nucleo
