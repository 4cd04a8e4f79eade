#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>

#include "nucleo/log.hpp"
#include "plataforma/barra_tarefas.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"

namespace trelvo::plataforma {

namespace {

class BarraTarefasAusente final : public BarraTarefas {
public:
    bool existe() override {
        avisar();
        return false;
    }
    std::optional<std::int64_t> ler_estado() override {
        avisar();
        return std::nullopt;
    }
    void definir_estado(std::int64_t) override { avisar(); }
    void mostrar_todas() override { avisar(); }
    void esconder_primaria() override { avisar(); }
    bool primaria_visivel() override { return false; }

private:
    static void avisar() {
        nucleo::registrar_aviso_uma_vez("barra-windows-indisponivel", "barra-windows",
                                        "não há outra doca ou painel na tela para os modos da barra de tarefas");
    }
};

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
    static std::unique_ptr<BarraTarefas> barra = []() -> std::unique_ptr<BarraTarefas> {
        const char* v = std::getenv("TRELVO_BARRA_SIMULADA");
        if (v && *v) return std::make_unique<BarraTarefasSimulada>(v);
        std::function<std::unique_ptr<BarraTarefas>()> f;
        {
            std::lock_guard lk(m_fabrica);
            f = fabrica();
        }
        if (f)
            if (auto b = f()) return b;
        return std::make_unique<BarraTarefasAusente>();
    }();
    return *barra;
}

}  // namespace trelvo::plataforma
