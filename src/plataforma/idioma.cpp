#include "plataforma/idioma.hpp"

#include <mutex>

#include "plataforma/linux/idioma_linux.hpp"

namespace trelvo::plataforma {

namespace {
std::mutex& trava() {
    static std::mutex m;
    return m;
}
std::shared_ptr<FonteIdioma>& atual() {
    static std::shared_ptr<FonteIdioma> f = std::make_shared<FonteIdiomaLinux>();
    return f;
}
}  // namespace

std::shared_ptr<FonteIdioma> fonte_idioma() {
    std::lock_guard lk(trava());
    return atual();
}

void definir_fonte_idioma(std::shared_ptr<FonteIdioma> fonte) {
    std::lock_guard lk(trava());
    atual() = fonte ? std::move(fonte) : std::make_shared<FonteIdiomaLinux>();
}

}  // namespace trelvo::plataforma
