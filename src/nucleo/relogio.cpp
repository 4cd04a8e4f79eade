#include "nucleo/relogio.hpp"

#include <thread>

namespace trelvo::nucleo {

void RelogioSistema::dormir(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

Relogio& relogio_padrao() {
    static RelogioSistema r;
    return r;
}

std::uint64_t unix_segundos(std::chrono::system_clock::time_point t) {
    auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    if (t.time_since_epoch().count() < 0) return 0;
    return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

std::int64_t unix_milissegundos(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

std::uint64_t agora_unix_segundos() { return unix_segundos(std::chrono::system_clock::now()); }

}  // namespace trelvo::nucleo
