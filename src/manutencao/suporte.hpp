#pragma once
// The support commands behind the help tab: showing a prepared report in the
// file manager and opening a new e-mail to the support address.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "aplicacao/idioma.hpp"
#include "nucleo/config.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::manutencao {

inline constexpr std::string_view kDiagnosticoIndisponivel = "diagnóstico local indisponível";

// "mailto:<endereço>?subject=<assunto>&body=<corpo>", the subject and body
// percent-encoded (every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~").
std::string link_de_email(std::string_view endereco, std::string_view assunto, std::string_view corpo);

// The support address for the configured language ("sistema" follows the
// system's first display language).
struct EnderecosDeSuporte {
    std::string portugues;
    std::string ingles;
};
const std::string& endereco_de_suporte(const EnderecosDeSuporte& e, nucleo::IdiomaConfig idioma,
                                       const aplicacao::IdiomaWindows& sistema);

// Whether a file name is a report's: "diagnostico-", then digits, "T", "Z"
// and "-" only, then ".txt".
bool nome_de_relatorio_valido(std::string_view nome);

// The report a path from the page names, when it is an existing regular file
// (not a link) standing directly in the data folder; either slash separates
// and repeated separators don't count. The file's own path in the data folder.
std::optional<std::filesystem::path> relatorio_revelavel(std::string_view caminho,
                                                         const std::filesystem::path& pasta_de_dados);

}  // namespace trelvo::manutencao
