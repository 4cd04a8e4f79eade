#include "aplicacao/app_global.hpp"

#include "nucleo/trava.hpp"

namespace trelvo::aplicacao {

namespace {

nucleo::TravaEnvenenavel<casca::Aplicacao*>& slot() {
    static nucleo::TravaEnvenenavel<casca::Aplicacao*> s(nullptr);
    return s;
}

}  // namespace

void guardar_app_global(casca::Aplicacao* app) {
    // A lock poisoned earlier is used all the same for the store.
    auto g = slot().travar();
    *g = app;
}

void esquecer_app_global() {
    auto g = slot().travar();
    *g = nullptr;
}

bool com_app_global(const std::function<void(casca::Aplicacao&)>& f) {
    auto g = slot().travar_saudavel();
    if (!g || **g == nullptr) return false;
    f(***g);
    return true;
}

void emitir_bool(const std::string& evento, bool valor) {
    try {
        com_app_global([&](casca::Aplicacao& app) {
            try {
                app.emitir(evento, nucleo::Json(valor));
            } catch (...) {
                // A refused event or a failed delivery is not the sender's problem.
            }
        });
    } catch (...) {}
}

SaidaPeloApp pedir_saida_pelo_app_global(int codigo) {
    SaidaPeloApp r = SaidaPeloApp::sem_aplicacao;
    try {
        com_app_global([&](casca::Aplicacao& app) {
            try {
                app.sair(codigo);
                r = SaidaPeloApp::pedida;
            } catch (...) {
                r = SaidaPeloApp::falhou;
            }
        });
    } catch (...) {
        r = SaidaPeloApp::falhou;
    }
    return r;
}

}  // namespace trelvo::aplicacao
