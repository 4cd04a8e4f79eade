#include "app/destinos_de_aviso.hpp"

#include <limits>

namespace trelvo::app {

std::optional<DestinoAviso> DestinosDoArquivo::tomar(const std::string& id) {
    auto mapa = arquivo_->carregar();
    if (!mapa) return std::nullopt;
    auto it = mapa->find(id);
    if (it == mapa->end()) return std::nullopt;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return DestinoAviso{it->second.reuniao, static_cast<std::int64_t>(std::min(it->second.expira, kMax))};
}

nucleo::Status DestinosDoArquivo::entrar_na_reuniao(const std::string& link) {
    return servicos::entrar_na_reuniao(link, abrir_);
}

}  // namespace trelvo::app
