// Web addresses on any bytes: parsed the way browsers do, or refused; an
// address that was read reads again as itself, and an https one lies inside
// its own folder.
#include <string_view>

#include "ferramentas/fuzzing.hpp"
#include "manutencao/url.hpp"
#include "nucleo/utilidades.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace trelvo;
    using namespace trelvo::manutencao;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    (void)nucleo::host_da_url(texto);
    auto u = analisar_url(texto);
    if (!u) return 0;
    const std::string escrito = u->texto();
    auto de_novo = analisar_url(escrito);
    if (!de_novo || de_novo->texto() != escrito) __builtin_trap();
    if (u->esquema == "https" && !dentro_da_pasta(*u, pasta_da_url(*u))) __builtin_trap();
    return 0;
}
