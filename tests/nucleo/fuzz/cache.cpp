// A cache entry on any bytes: read only when it is exactly one well-formed
// entry of its key, and an entry that was read is written back unchanged.
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "nucleo/cache.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo;
    using namespace trelvo::nucleo;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    // The key the file should hold: the text's first line, as a reader would ask it.
    const std::string_view chave = texto.substr(0, texto.find('\n'));
    for (std::string_view k : {chave, std::string_view("https://api.met.no/weatherapi/locationforecast/2.0/compact")}) {
        auto g = guardado_de_json(texto, k);
        if (!g) continue;
        auto de_novo = guardado_de_json(json_compacto(Json(*g)), k);
        if (!de_novo || !(*de_novo == *g)) __builtin_trap();
    }
    return 0;
}
