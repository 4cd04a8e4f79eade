// The taskbar this process acts on: the simulated one, the program's own
// factory, or the platform's (barra_tarefas_nativa, in linux/ or windows/).
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>

#include "plataforma/barra_tarefas.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"

namespace trelvo::plataforma {

namespace {

std::mutex m_fabrica;
std::function<std::unique_ptr<BarraTarefas>()>& fabrica() {
    static std::function<std::unique_ptr<BarraTarefas>()> f;
    return f;
}

}  // namespace

void definir_fabrica_barra_tarefas(std::function<std::unique_ptr<BarraTarefas>()> f) {
    std::lock_guard lk(m_fabrica);
    fabrica() = std::move(f);
}

BarraTarefas& barra_tarefas_do_sistema() {
    // Never destroyed: the fatal-error path gives the taskbar back through it until the very end.
    static BarraTarefas* const barra = []() -> std::unique_ptr<BarraTarefas> {
        const char* v = std::getenv("TRELVO_BARRA_SIMULADA");
        if (v && *v) return std::make_unique<BarraTarefasSimulada>(v);
        std::function<std::unique_ptr<BarraTarefas>()> f;
        {
            std::lock_guard lk(m_fabrica);
            f = fabrica();
        }
        if (f)
            if (auto b = f()) return b;
        return barra_tarefas_nativa();
    }()
                                                   .release();
    return *barra;
}

}  // namespace trelvo::plataforma
