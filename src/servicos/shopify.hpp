#pragma once
// The paid orders of one Shopify shop since a day, for the revenue widget.
// The shop's access token comes from a client-credentials grant that needs
// the app's client secret, so the whole exchange stays in the back end: the
// secret and the token never reach the page, and both go only to the shop's
// own admin host, built from a validated shop name.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/trava.hpp"
#include "servicos/contexto.hpp"

namespace trelvo::servicos {

inline constexpr std::string_view kLojaInvalida = "loja inválida";
inline constexpr std::string_view kDataInvalida = "data inválida";
inline constexpr std::string_view kRespostaInvalidaShopify = "resposta inválida da Shopify";
inline constexpr std::string_view kShopifySemToken = "a Shopify não devolveu o token";
inline constexpr std::string_view kVersaoApiShopify = "2026-07";

// A token is reused for this long (23 hours) after it was received.
inline constexpr std::uint64_t kValidadeTokenShopifySeg = 82800;
// The largest reply body read from the shop.
inline constexpr std::size_t kLimiteRespostaShopify = 5 * 1024 * 1024;

// An access token of one shop and client, and the steady clock's millisecond
// at which it turns 23 hours old.
struct TokenLoja {
    std::string token;
    std::uint64_t expiraEm = 0;
};

// The token table, keyed by shop and client; taken only with porta_de_rede
// and trava_de_falhas released.
nucleo::TravaEnvenenavel<std::map<std::string, TokenLoja>>& trava_tokens_de_loja();

struct PedidoShopify {
    std::string quando;  // createdAt as the shop gave it
    double valor = 0;
    std::string moeda;
    bool operator==(const PedidoShopify&) const = default;
};

// The shop's name as typed, reduced to its lower-case subdomain: blanks
// trimmed, the shop-domain suffix (a dot and `dominio`) removed from the end
// as often as it occurs; none when empty, longer than 60 bytes, or holding
// anything but a-z, 0-9 and "-".
std::optional<std::string> normalizar_loja(std::string_view loja, std::string_view dominio);

// Ten bytes of digits and "-".
bool desde_valido(std::string_view desde);

// The order, or none when one of its three members is missing or malformed.
std::optional<PedidoShopify> pedido_shopify(const nucleo::Json& no);

// The page's record; a list of orders is an array (nucleo::Json(pedidos)).
constexpr auto campos_de(std::type_identity<PedidoShopify>) {
    return nucleo::registro<PedidoShopify>(
        "PedidoShopify", nucleo::campo("quando", &PedidoShopify::quando, "createdAt as the shop gave it."),
        nucleo::campo("valor", &PedidoShopify::valor,
                      "The order's total; never null (a total that is not a number "
                      "leaves the order out)."),
        nucleo::campo("moeda", &PedidoShopify::moeda));
}
void to_json(nucleo::Json& j, const PedidoShopify& p);

// The grant (reusing a token younger than 23 hours) and one read of the
// newest 250 paid orders created on or after `desde`.
nucleo::Resultado<std::vector<PedidoShopify>> buscar_pedidos_shopify(ContextoServicos& ctx, std::string_view loja,
                                                                     std::string_view cliente, std::string_view desde);

}  // namespace trelvo::servicos
