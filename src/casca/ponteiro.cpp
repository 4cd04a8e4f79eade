#include "casca/ponteiro.hpp"

#include <map>
#include <mutex>

namespace trelvo::casca {

namespace {

std::mutex g_m;
std::map<std::string, Posicao, std::less<>> g_ponteiro;  // under g_m

}  // namespace

void anotar_ponteiro(const std::string& rotulo, std::optional<Posicao> onde) {
    std::lock_guard lk(g_m);
    if (onde) g_ponteiro[rotulo] = *onde;
    else g_ponteiro.erase(rotulo);
}

std::optional<Posicao> ponteiro_sobre(const std::string& rotulo) {
    std::lock_guard lk(g_m);
    const auto i = g_ponteiro.find(rotulo);
    if (i == g_ponteiro.end()) return std::nullopt;
    return i->second;
}

}  // namespace trelvo::casca
