#pragma once
// Ending another program's process, as "end task" does: the process is held
// by a handle of its own (a pidfd on Linux) and signalled only while it still
// runs the executable that was checked, so a process id reused in between
// is never hit. Portable: Linux in plataforma/linux/tarefas_linux.cpp.
#include <cstdint>
#include <optional>
#include <string>

namespace trelvo::plataforma {

// The executable a process runs: its path and the file's identity.
struct IdentidadeDoExecutavel {
    std::string caminho;
    std::uint64_t dispositivo = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const IdentidadeDoExecutavel&, const IdentidadeDoExecutavel&) = default;
};

enum class FimDaTarefa {
    encerrada,
    outro_programa,  // the id now runs another executable: left alone
    sumiu,           // the process was already gone
    falhou,          // the system refused
};

class Tarefas {
public:
    virtual ~Tarefas() = default;
    // None when the process is gone or its executable cannot be read.
    virtual std::optional<IdentidadeDoExecutavel> identidade(std::uint32_t pid) = 0;
    // Ends the process at once, only while it still runs `esperada`.
    virtual FimDaTarefa encerrar(std::uint32_t pid, const IdentidadeDoExecutavel& esperada) = 0;
};

// The Linux side (pidfd_open, /proc/PID/exe, pidfd_send_signal).
Tarefas& tarefas_do_sistema();

}  // namespace trelvo::plataforma
