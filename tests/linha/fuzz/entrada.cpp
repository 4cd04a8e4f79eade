// What Claude Code writes to the status-line program, and the previous
// command's file, on any bytes: the limits to record are one object that
// claude.json carries and reads back.
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "linha.hpp"
#include "nucleo/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo;
    using namespace trelvo::linha;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    (void)comando_anterior(texto);
    auto limites = limites_para_gravar(texto);
    if (!limites) return 0;
    auto lido = nucleo::ler_json(conteudo_claude_json(1, *limites));
    if (!lido || !lido->is_object() || (*lido)["entrada"]["rate_limits"] != *limites) __builtin_trap();
    return 0;
}
