// Signatures and public keys in minisign's format on any bytes, then a check
// of the bytes against whatever was read: an answer, never a crash.
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "manutencao/assinatura.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo;
    using namespace trelvo::manutencao;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    // A key's text, a line feed, a signature's: both parts come from the input.
    const auto corte = texto.find('\x01');
    const std::string_view chave_texto = texto.substr(0, corte);
    const std::string_view resto = corte == std::string_view::npos ? texto : texto.substr(corte + 1);
    auto chave = ler_chave_publica(chave_texto);
    auto arquivo = ler_arquivo_de_assinatura(resto);
    auto base64 = ler_assinatura_base64(resto);
    for (const auto* a : {&arquivo, &base64}) {
        if (!*a) continue;
        (void)versao_do_comentario((*a)->comentario_confiavel);
        if (chave && verificar_assinatura(*chave, **a, texto)) __builtin_trap();  // no forgery from fuzz bytes
    }
    return 0;
}
