#pragma once
// Small services shared across the back end: replacing a file in one step,
// the host of an https address and the Windows version values.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/relogio.hpp"  // agora_unix_segundos
#include "nucleo/resultado.hpp"

namespace trelvo {

namespace plataforma {
class RegistroVersaoWindows;
}

// Replaces the file at alvo with bytes: missing folders are created, the bytes
// go to a temporary file beside the target and a rename puts it in place, so
// readers see either the old or the new content. The temporary name is unique
// per process and call, so concurrent writers of one target never mix their
// bytes; the last rename wins. A failed write removes its temporary file and
// leaves the target as it was. New files get modo (less the umask).
// gravar_arquivo_atomico flushes the data to the disk before the rename.
Status gravar_arquivo_atomico(const std::filesystem::path& alvo, std::string_view bytes, unsigned modo = 0666);
// The same without the flush.
Status gravar_arquivo_seguro(const std::filesystem::path& alvo, std::string_view bytes, unsigned modo = 0666);

// The writers' common step with a temporary path chosen by the caller.
Status gravar_por_temporario(const std::filesystem::path& alvo, const std::filesystem::path& temporario,
                             std::string_view bytes, bool sincronizar, unsigned modo = 0666);

// The whole content of a file; on failure the system's text, and the errno
// value in *codigo when given (ENOENT and ENOTDIR mean absent).
Resultado<std::string> ler_arquivo(const std::filesystem::path& caminho, int* codigo = nullptr);

// The target's name with its extension replaced by "tmp" (agenda.json ->
// agenda.tmp, a.b.json -> a.b.tmp, .bashrc -> .bashrc.tmp), followed by the
// unique part: agenda.<pid>-<n>.tmp.
std::filesystem::path caminho_temporario(const std::filesystem::path& alvo);

// The host of an "https://" address exactly as written, or none when the
// scheme differs, the host is empty or holds anything but ASCII letters,
// digits, "-" and ".".
std::optional<std::string_view> host_da_url(std::string_view url);

// A string value under Windows NT\CurrentVersion, trimmed; none when missing,
// empty or when the system has no such values (logged once).
std::optional<std::string> ler_valor_versao_windows(std::string_view nome);
std::optional<std::string> ler_valor_versao_windows(plataforma::RegistroVersaoWindows& registro,
                                                    std::string_view nome);

// "CurrentBuild" as a number, read once per process.
std::optional<std::uint32_t> numero_build_windows();
// The parsing rule: decimal digits with at most one leading "+", up to 4294967295.
std::optional<std::uint32_t> numero_build_de_texto(std::optional<std::string_view> texto);

// The system's text for an errno value.
std::string texto_do_erro(int codigo);

}  // namespace trelvo
