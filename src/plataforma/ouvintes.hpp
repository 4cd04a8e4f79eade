#pragma once
// The callbacks a window-list source calls when its list changes: added and
// removed from any thread, called from the source's reading thread.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace trelvo::plataforma {

class Ouvintes {
public:
    std::uint64_t ouvir(std::function<void()> f) {
        std::lock_guard lk(m_);
        lista_.emplace_back(++ultimo_, std::move(f));
        return ultimo_;
    }
    void deixar_de_ouvir(std::uint64_t id) {
        std::lock_guard lk(m_);
        std::erase_if(lista_, [id](const auto& o) { return o.first == id; });
    }
    void avisar() {
        std::lock_guard lk(m_);
        for (const auto& o : lista_) o.second();
    }

private:
    std::mutex m_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> lista_;
    std::uint64_t ultimo_ = 0;
};

}  // namespace trelvo::plataforma
