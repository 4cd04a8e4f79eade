#pragma once
// A simulated Windows taskbar shared across processes, for the tests and for
// the programs when TRELVO_BARRA_SIMULADA names its file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/barra_tarefas.hpp"

namespace trelvo::plataforma {

// A taskbar whose state lives in a JSON file guarded by a lock file beside it
// ("<file>.trava"), so that several processes act on one taskbar. Every
// operation is appended to "chamadas" as "<pid> <operation>". A missing file
// means there is no taskbar.
class BarraTarefasSimulada final : public BarraTarefas {
public:
    explicit BarraTarefasSimulada(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}
    bool existe() override;
    std::optional<std::int64_t> ler_estado() override;
    void definir_estado(std::int64_t estado) override;
    void mostrar_todas() override;
    void esconder_primaria() override;
    bool primaria_visivel() override;

    struct Foto {
        bool existe = false;
        bool visivel = false;
        std::int64_t estado = 0;
        std::vector<bool> secundarias;
        std::vector<std::string> chamadas;
    };
    // Creates (or replaces) the simulated taskbar.
    static void criar(const std::filesystem::path& arquivo, std::int64_t estado, bool visivel, int secundarias);
    // Reads it as it is now, without recording a call.
    static Foto ler(const std::filesystem::path& arquivo);
    // Sets the primary's visibility from outside, as the shell would.
    static void definir_visivel(const std::filesystem::path& arquivo, bool visivel);

private:
    std::filesystem::path arquivo_;
};

}  // namespace trelvo::plataforma
