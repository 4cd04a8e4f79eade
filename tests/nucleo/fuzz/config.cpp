// config.json and the welcome settings on any bytes: read or refused with a
// reason; a configuration that was read, once normalised and written, reads
// again.
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "nucleo/config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo;
    using namespace trelvo::nucleo;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    (void)ler_ajustes_boas_vindas_texto(texto);
    auto c = config_de_json(texto);
    if (!c) return 0;
    normalizar_config(*c);
    if (!config_de_json(config_para_json(*c)) || !config_de_json(config_para_json_bonito(*c))) __builtin_trap();
    return 0;
}
