#include "plataforma/versao_windows.hpp"

#include <mutex>

namespace trelvo::plataforma {

namespace {
std::mutex& trava() {
    static std::mutex m;
    return m;
}
std::shared_ptr<RegistroVersaoWindows>& atual() {
    static std::shared_ptr<RegistroVersaoWindows> r = std::make_shared<RegistroVersaoIndisponivel>();
    return r;
}
}  // namespace

std::shared_ptr<RegistroVersaoWindows> registro_versao_windows() {
    std::lock_guard lk(trava());
    return atual();
}

void definir_registro_versao_windows(std::shared_ptr<RegistroVersaoWindows> r) {
    std::lock_guard lk(trava());
    atual() = r ? std::move(r) : std::make_shared<RegistroVersaoIndisponivel>();
}

}  // namespace trelvo::plataforma
