#include "nucleo/thread.hpp"

#include <pthread.h>

#include <exception>

#include "nucleo/log.hpp"

namespace trelvo {

void executar_protegido(const std::string& origem, const std::function<void()>& corpo) {
    try {
        corpo();
    } catch (const std::exception& e) {
        registrar_log("erro", origem, std::string("falha na thread: ") + e.what());
    } catch (...) {
        registrar_log("erro", origem, "falha na thread: exceção desconhecida");
    }
}

std::thread iniciar_thread(std::string nome, std::string origem, std::function<void()> corpo) {
    return std::thread([nome = std::move(nome), origem = std::move(origem), corpo = std::move(corpo)] {
        // Linux names are at most 15 bytes.
        pthread_setname_np(pthread_self(), nome.substr(0, 15).c_str());
        executar_protegido(origem, corpo);
    });
}

}  // namespace trelvo
