#pragma once
// Small services shared across the back end and the other two programs:
// replacing a file in one step (the program's one file writer), writing a
// whole buffer to a descriptor, reading a file, the host of an https address.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/relogio.hpp"  // agora_unix_segundos
#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

// Replaces the file at alvo with bytes: missing folders are created (only
// the user may enter them), the bytes go to a temporary file beside the
// target, are flushed to the disk, and a rename puts the file in place, so
// readers see either the old or the new content, also after a crash. The
// temporary name is unique per process and call, so concurrent writers of one
// target never mix their bytes; the last rename wins. A failed write removes
// its temporary file and leaves the target as it was; the temporary files of
// writers that were killed are removed by the first write into their folder
// (remover_temporarios_abandonados). The file gets modo (less the umask):
// only the user's by default. Every file the programs write goes through here.
Status gravar_arquivo_atomico(const std::filesystem::path& alvo, std::string_view bytes, unsigned modo = 0600);

// The same step with a temporary path chosen by the caller (the folder must exist).
Status gravar_por_temporario(const std::filesystem::path& alvo, const std::filesystem::path& temporario,
                             std::string_view bytes, unsigned modo = 0600);

// Creates the folder and its missing parents with mode 0700 (less the
// umask); folders that exist are left as they are.
Status criar_pastas(const std::filesystem::path& pasta);

// Removes, once per folder and process, the temporary files that
// caminho_temporario names (<nome>.<pid>-<n>.tmp) whose writer no longer runs
// or that are older than an hour: what a killed write leaves behind.
void remover_temporarios_abandonados(const std::filesystem::path& pasta);

// Writes every byte to fd, going on after interruptions and short writes.
// False on failure, with the errno value in *codigo when given.
bool escrever_tudo(int fd, std::string_view bytes, int* codigo = nullptr);

// At a start: the data folder made the user's alone (mode 0700, as it is
// created) and cleared, with its sub-folders, of the temporary files of
// writes that were killed.
void arrumar_pasta_de_dados();

// The most ler_arquivo reads by default.
inline constexpr std::uintmax_t kMaiorArquivoLido = 64u << 20;

// The whole content of a regular file of at most `limite` bytes, opened
// without blocking (a named pipe in its place can't hang the call); on failure
// the reason, and the errno value in *codigo when given: ENOENT and ENOTDIR
// mean absent, EINVAL a path that is not a regular file (a folder, a pipe, a
// device), EFBIG a file past the limit.
Resultado<std::string> ler_arquivo(const std::filesystem::path& caminho, int* codigo = nullptr,
                                   std::uintmax_t limite = kMaiorArquivoLido);

// Copies of a bad data file kept beside it: the first under its own name,
// then <name>.2 up to <name>.10; past the last, the oldest copy gives way.
inline constexpr int kMaxCopiasDeLado = 10;

// The n-th set-aside name: primeiro itself for 1, primeiro + ".<n>" after it.
std::filesystem::path nome_de_lado(const std::filesystem::path& primeiro, int n);

// Moves a data file that could not be taken (unreadable, too large, damaged)
// aside, so the next save can't destroy it: a rename (no re-read, mode kept)
// to the first free name of primeiro's row, the oldest copy's name when every
// one is taken. The path it went to; none when there is no file (nothing to
// keep). What is not a regular file (a folder, a pipe, a broken link) is
// never moved: an error, as when the rename fails; the caller then saves
// nothing over the file.
Resultado<std::optional<std::filesystem::path>> por_de_lado(const std::filesystem::path& arquivo,
                                                            const std::filesystem::path& primeiro);

// The target's name with its extension replaced by "tmp" (agenda.json ->
// agenda.tmp, a.b.json -> a.b.tmp, .bashrc -> .bashrc.tmp), followed by the
// unique part: agenda.<pid>-<n>.tmp.
std::filesystem::path caminho_temporario(const std::filesystem::path& alvo);

// The host of an "https://" address exactly as written, or none when the
// scheme differs, the host is empty or holds anything but ASCII letters,
// digits, "-" and ".".
std::optional<std::string_view> host_da_url(std::string_view url);

// The C library's text for an errno value.
std::string texto_do_erro(int codigo);

}  // namespace trelvo::nucleo
