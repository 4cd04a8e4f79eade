// Linux has no taskbar of its own: the modes act on the other docks the
// program's fabrica gives (x11/docas_x11.hpp), and without them there is none.
#include <memory>

#include "nucleo/log.hpp"
#include "plataforma/barra_tarefas.hpp"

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

}  // namespace

std::unique_ptr<BarraTarefas> barra_tarefas_nativa() { return std::make_unique<BarraTarefasAusente>(); }

}  // namespace trelvo::plataforma
