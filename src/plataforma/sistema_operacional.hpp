#pragma once
// The operating system as the support report names it: the distribution
// from os-release, the kernel and the machine from uname.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace trelvo::plataforma {

struct DadosDoSistema {
    std::optional<std::string> nome;     // PRETTY_NAME, else NAME
    std::optional<std::string> versao;   // VERSION_ID
    std::optional<std::string> nucleo;   // "Linux 6.1.0-18-amd64"
    std::optional<std::string> maquina;  // "x86_64", "aarch64"…
};

// The KEY=value lines of an os-release file; quoted values unquoted and their
// escapes resolved, comments and malformed lines skipped.
std::map<std::string, std::string> ler_os_release(std::string_view texto);

// /etc/os-release (else /usr/lib/os-release) and uname; absent facts stay none.
DadosDoSistema ler_dados_do_sistema();
DadosDoSistema ler_dados_do_sistema(const std::filesystem::path& os_release);

}  // namespace trelvo::plataforma
