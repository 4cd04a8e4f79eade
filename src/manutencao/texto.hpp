#pragma once
// Text helpers of the support report.
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::manutencao {

// Lines split at line feeds; one carriage return before a line feed is
// dropped; a last line without a line feed counts, an empty piece after the
// last line feed does not.
std::vector<std::string_view> dividir_linhas(std::string_view texto);

}  // namespace trelvo::manutencao
