#include "plataforma/idioma.hpp"

#include <mutex>

#include "plataforma/linux/idioma_linux.hpp"

namespace trelvo::plataforma {

namespace {
// Never destroyed: any thread asks for the language, one the exit stopped
// waiting for (a command still running) too, while the process ends.
std::mutex& trava() {
    static auto* m = new std::mutex();
    return *m;
}
std::shared_ptr<FonteIdioma>& atual() {
    static auto* f = new std::shared_ptr<FonteIdioma>(std::make_shared<FonteIdiomaLinux>());
    return *f;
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
