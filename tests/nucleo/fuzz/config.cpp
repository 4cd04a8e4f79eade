// config.json and the welcome settings on any bytes: read or refused with a
// reason; a configuration that was read, once normalised and written, reads
// again, whole or field by field.
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "nucleo/config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo;
    using namespace trelvo::nucleo;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    (void)ler_ajustes_boas_vindas_texto(texto);
    // The field-by-field reader keeps what it can; what it keeps is written
    // so that it reads again, and a text the whole reader takes loses nothing.
    auto t = config_de_json_tolerante(texto);
    auto c = config_de_json(texto);
    if (c && (!t || !t->camposInvalidos.empty() || t->config != *c)) __builtin_trap();
    if (t) {
        normalizar_config(t->config);
        if (!config_de_json(config_para_json_bonito(t->config))) __builtin_trap();
    }
    if (!c) return 0;
    normalizar_config(*c);
    if (!config_de_json(config_para_json(*c)) || !config_de_json(config_para_json_bonito(*c))) __builtin_trap();
    return 0;
}
