// The JSON reader on any bytes: a value or an error, never more than its
// depth; a value it gives, written back, reads again as the same value.
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "nucleo/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (tamanho == 0) return 0;
    using namespace trelvo;
    using namespace trelvo::nucleo;
    // The first byte picks the reader's options.
    const std::uint8_t bits = dados[0];
    const std::string_view texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
    OpcoesLeituraJson o;
    o.aceitar_bom = bits & 1;
    o.duplicadas_sao_erro = bits & 2;
    o.registrar_posicoes = bits & 4;
    o.profundidade_maxima = bits & 8 ? 4 : 127;
    auto lido = ler_json_documento(texto, o);
    if (!lido) return 0;
    OpcoesLeituraJson de_novo;
    de_novo.duplicadas_sao_erro = false;
    auto releitura = ler_json(json_compacto(lido->valor), de_novo);
    if (!releitura || *releitura != lido->valor) __builtin_trap();
    (void)json_bonito(lido->valor);
    return 0;
}
