#include <cstdlib>
#include <memory>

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
                                        "barra do Windows indisponível neste sistema");
    }
};

}  // namespace

BarraTarefas& barra_tarefas_do_sistema() {
    static std::unique_ptr<BarraTarefas> barra = []() -> std::unique_ptr<BarraTarefas> {
        const char* v = std::getenv("TRELVO_BARRA_SIMULADA");
        if (v && *v) return std::make_unique<BarraTarefasSimulada>(v);
        return std::make_unique<BarraTarefasAusente>();
    }();
    return *barra;
}

}  // namespace trelvo::plataforma
