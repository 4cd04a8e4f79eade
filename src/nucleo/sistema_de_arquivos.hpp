#pragma once
// The few calls the foundation makes on files and processes, the same on
// Linux and Windows: descriptors are the C runtime's on both, paths go in
// wide on Windows, and a file is put in place by one rename that survives a
// crash.
#include <cstdint>
#include <filesystem>

namespace trelvo::nucleo {

enum class Abertura {
    Ler,          // read only, without blocking on a pipe (Linux), binary (Windows)
    GravarNovo,   // created or emptied, never through a symbolic link
    AnexarAoLog,  // created when missing, every write at the end
};

// A descriptor, or -1 with errno set. Descriptors never pass to children.
int abrir_arquivo(const std::filesystem::path& caminho, Abertura abertura, unsigned modo = 0600);

// Flushes what was written to the disk; false with errno set.
bool descarregar_no_disco(int fd);

// Puts origem in the place of destino in one step, replacing it; false with
// errno set.
bool substituir_arquivo(const std::filesystem::path& origem, const std::filesystem::path& destino);

// Removes a file; false with errno set.
bool remover_arquivo(const std::filesystem::path& caminho);

// Creates one folder, the user's alone (mode 0700 on Linux); false with errno set.
bool criar_uma_pasta(const std::filesystem::path& pasta);

// This process's id, and whether one with the given id runs (a process not
// visible to us counts as running).
std::uint32_t id_deste_processo();
bool processo_existe(std::uint32_t pid);

}  // namespace trelvo::nucleo
