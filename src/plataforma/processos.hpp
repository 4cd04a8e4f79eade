#pragma once
// Processes as the start-up, the installer hand-off and the guardian see them:
// our own identity, the other copies of a program file, waiting for a process
// to end and starting a detached one. Linux and a scriptable fake.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

// A process opened for waiting only.
class ProcessoAberto {
public:
    virtual ~ProcessoAberto() = default;
    // Waits for the process to end; without a limit waits forever. True when it ended.
    virtual bool esperar(std::optional<std::chrono::milliseconds> limite) = 0;
};

class Processos {
public:
    virtual ~Processos() = default;
    virtual std::uint32_t pid_atual() = 0;
    // Path of the running executable; none when it cannot be had.
    virtual std::optional<std::filesystem::path> executavel_atual() = 0;
    // Every running process whose image is the file at caminho (ours included),
    // and every process of another user whose image this one may not read but
    // whose name is the file's (see fora_de_alcance). An error text when the
    // process table cannot be read at all.
    virtual nucleo::Resultado<std::vector<std::uint32_t>> processos_do_arquivo(
        const std::filesystem::path& caminho) = 0;
    // Opens a process for waiting; null when it cannot be opened (gone, no access, id 0).
    virtual std::unique_ptr<ProcessoAberto> abrir(std::uint32_t pid) = 0;
    // Whether the process's image can still be read (it still exists).
    virtual bool imagem_legivel(std::uint32_t pid) = 0;
    // Alive but another user's, whose image this user may not read: nothing
    // sent from here reaches it.
    virtual bool fora_de_alcance(std::uint32_t pid) = 0;
    // Starts a program detached from us (own session, standard streams on
    // /dev/null), never waiting for it. False when it could not be started.
    virtual bool iniciar_destacado(const std::filesystem::path& programa,
                                   const std::vector<std::string>& argumentos) = 0;
};

// The real processes of this machine.
Processos& processos_do_sistema();

}  // namespace trelvo::plataforma
