// The update manifest on any bytes: one release for this system, or the
// reason it can't be read.
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "manutencao/manifesto.hpp"
#include "manutencao/versao.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo;
    using namespace trelvo::manutencao;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    auto l = ler_manifesto(texto, alvo_deste_programa());
    (void)data_rfc3339_valida(texto);
    if (l) {
        if (l->url.empty()) __builtin_trap();
        (void)ler_versao(l->versao);
    }
    return 0;
}
