#pragma once
// A reply channel that records every reply, for dispatcher tests.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nucleo/despacho/despacho.hpp"

namespace trelvo::nucleo::teste {

class RespostaGravada final : public CanalResposta {
public:
    struct Item {
        std::string tipo;  // "ok", "erro" or "bytes"
        Json valor;        // the JSON, the error text or the bytes
        TipoDeErro tipo_do_erro = TipoDeErro::falha;
    };
    void ok(Json v) override { gravar({"ok", std::move(v)}); }
    void erro(std::string t, TipoDeErro k) override { gravar({"erro", std::move(t), k}); }
    void bytes(std::vector<std::uint8_t> d) override { gravar({"bytes", Json(d)}); }

    // Waits (bounded, so a fault fails instead of hanging) for n replies.
    bool esperar(std::size_t n = 1) {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, std::chrono::seconds(20), [&] { return itens_.size() >= n; });
    }
    std::vector<Item> itens() {
        std::lock_guard lk(m_);
        return itens_;
    }
    Item unico() {
        auto v = itens();
        return v.size() == 1 ? v[0] : Item{"contagem", Json(v.size())};
    }

private:
    void gravar(Item i) {
        std::lock_guard lk(m_);
        itens_.push_back(std::move(i));
        cv_.notify_all();
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Item> itens_;
};

}  // namespace trelvo::nucleo::teste
