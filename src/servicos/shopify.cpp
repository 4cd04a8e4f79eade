#include "servicos/shopify.hpp"

#include <cmath>
#include <mutex>

#include "nucleo/numeros.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"
#include "servicos/erros.hpp"
#include "servicos/segredos.hpp"
#include "servicos/widget_http.hpp"

namespace trelvo::servicos {

namespace {

// The token table's key: the shop name never holds a line break, so the
// first one separates the two parts.
std::string chave_do_token(std::string_view loja, std::string_view cliente) {
    return std::string(loja) + "\n" + std::string(cliente);
}

std::int64_t ms_monotonicos(const nucleo::Relogio& r) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(r.monotonico().time_since_epoch()).count();
}

// Both requests are read the same way: the agent's status failures become
// the shop's status, anything else that kept the answer from us "sem conexão".
nucleo::Resultado<std::string> ler_resposta_shopify(const nucleo::ResultadoHttp& r) {
    if (!r) {
        const nucleo::ErroHttp& e = r.erro();
        switch (e.tipo) {
            case nucleo::ErroHttp::Tipo::status:
                return nucleo::erro("a Shopify respondeu " + std::to_string(e.status), tipo_do_status(e.status));
            case nucleo::ErroHttp::Tipo::grande_demais:
            case nucleo::ErroHttp::Tipo::recusado:
            case nucleo::ErroHttp::Tipo::redirecionamentos:
                // The shop answered, but with something we will not read or follow.
                return nucleo::erro(std::string(kRespostaInvalidaShopify));
            case nucleo::ErroHttp::Tipo::rede:
            case nucleo::ErroHttp::Tipo::tempo_esgotado:
                return erro_sem_conexao();
        }
        return erro_sem_conexao();
    }
    const std::string& corpo = r.resposta().corpo;
    if (corpo.size() > kLimiteRespostaShopify || !nucleo::utf8_valido(corpo))
        return nucleo::erro(std::string(kRespostaInvalidaShopify));
    return corpo;
}

nucleo::Resultado<nucleo::Json> ler_json_shopify(const nucleo::ResultadoHttp& r) {
    auto texto = ler_resposta_shopify(r);
    if (!texto) return texto.falha();
    nucleo::OpcoesLeituraJson o;
    o.duplicadas_sao_erro = false;
    auto j = nucleo::ler_json(*texto, o);
    if (!j) return nucleo::erro(std::string(kRespostaInvalidaShopify));
    return std::move(*j);
}

// Every hop stays on the shop's own host: the secret and the token go nowhere else.
nucleo::PedidoHttp pedido_para_loja(const std::string& host, std::string caminho) {
    nucleo::PedidoHttp p;
    p.metodo = "POST";
    p.url = "https://" + host + std::move(caminho);
    p.max_corpo = kLimiteRespostaShopify;
    p.permitir_redirecionamento = [host](std::string_view destino) {
        auto h = nucleo::host_da_url(destino);
        return h && nucleo::minusculas_ascii(*h) == host;
    };
    return p;
}

nucleo::Resultado<std::string> pedir_token(ContextoServicos& ctx, const std::string& host, std::string_view cliente,
                                           std::string_view segredo) {
    nucleo::PedidoHttp p = pedido_para_loja(host, "/admin/oauth/access_token");
    p.cabecalhos = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
    p.corpo = "grant_type=client_credentials&client_id=" + codificar_para_url(cliente) +
              "&client_secret=" + codificar_para_url(segredo);
    auto j = ler_json_shopify(ctx.agente->executar(p));
    if (!j) return j.falha();
    if (!j->is_object()) return nucleo::erro(std::string(kShopifySemToken));
    auto it = j->find("access_token");
    if (it == j->end() || !it->is_string()) return nucleo::erro(std::string(kShopifySemToken));
    return it->get<std::string>();
}

std::string erro_graphql(const nucleo::Json& primeiro) {
    const nucleo::Json::json_pointer ponteiro("/extensions/code");
    if (primeiro.is_object() && primeiro.contains(ponteiro) && primeiro.at(ponteiro).is_string()) {
        const std::string codigo = primeiro.at(ponteiro).get<std::string>();
        if (codigo == "THROTTLED") return "a Shopify respondeu 429";
        if (codigo == "INTERNAL_SERVER_ERROR") return "a Shopify respondeu 500";
        if (codigo == "ACCESS_DENIED") return "a Shopify respondeu 403";
    }
    return std::string(kRespostaInvalidaShopify);
}

const nucleo::Json* no_em(const nucleo::Json& j, const char* ponteiro) {
    const nucleo::Json::json_pointer p(ponteiro);
    if (!j.is_object() || !j.contains(p)) return nullptr;
    return &j.at(p);
}

}  // namespace

std::optional<std::string> normalizar_loja(std::string_view loja, std::string_view dominio) {
    std::string_view s = nucleo::aparar_espacos_unicode(loja);
    // Host names ignore letter case, so the suffix is removed in any case too.
    const std::string sufixo = "." + nucleo::minusculas_ascii(dominio);
    while (!dominio.empty() && s.size() >= sufixo.size() &&
           nucleo::minusculas_ascii(s.substr(s.size() - sufixo.size())) == sufixo)
        s.remove_suffix(sufixo.size());
    if (s.empty() || s.size() > 60) return std::nullopt;
    std::string r = nucleo::minusculas_ascii(s);
    for (char c : r)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return std::nullopt;
    return r;
}

bool desde_valido(std::string_view desde) {
    if (desde.size() != 10) return false;
    for (char c : desde)
        if (!((c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

std::optional<PedidoShopify> pedido_shopify(const nucleo::Json& no) {
    if (!no.is_object()) return std::nullopt;
    auto quando = no.find("createdAt");
    const nucleo::Json* valor = no_em(no, "/totalPriceSet/shopMoney/amount");
    const nucleo::Json* moeda = no_em(no, "/totalPriceSet/shopMoney/currencyCode");
    if (quando == no.end() || !quando->is_string() || !valor || !valor->is_string() || !moeda || !moeda->is_string())
        return std::nullopt;
    // The amount keeps its decimal point whatever the desktop's locale.
    const auto v = nucleo::ler_decimal(valor->get_ref<const std::string&>());
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return PedidoShopify{quando->get<std::string>(), *v, moeda->get<std::string>()};
}

void to_json(nucleo::Json& j, const PedidoShopify& p) { nucleo::escrever_registro(j, p); }

nucleo::TravaEnvenenavel<std::map<std::string, TokenLoja>>& trava_tokens_de_loja() {
    // Never destroyed: a request the exit stopped waiting for may still use it.
    static auto* t = new nucleo::TravaEnvenenavel<std::map<std::string, TokenLoja>>();
    return *t;
}

nucleo::Resultado<std::vector<PedidoShopify>> buscar_pedidos_shopify(ContextoServicos& ctx, std::string_view loja,
                                                                     std::string_view cliente, std::string_view desde) {
    const auto nome = normalizar_loja(loja, ctx.enderecos.dominio_shopify);
    // The shop named is not one this service answers for: the page shows its own
    // words for a missing shop, by the kind.
    if (!nome || ctx.enderecos.dominio_shopify.empty())
        return nucleo::erro(std::string(kLojaInvalida), nucleo::TipoDeErro::recurso);
    if (!desde_valido(desde)) return nucleo::erro(std::string(kDataInvalida));
    const std::string host = *nome + "." + nucleo::minusculas_ascii(ctx.enderecos.dominio_shopify);

    std::string token;
    {
        // Held through the grant: a call waiting behind another for the same
        // shop finds its fresh token instead of asking again.
        auto tabela = trava_tokens_de_loja().travar();
        const std::string chave = chave_do_token(*nome, cliente);
        const std::int64_t agora = ms_monotonicos(*ctx.relogio);
        auto it = tabela->find(chave);
        if (it != tabela->end() && agora < static_cast<std::int64_t>(it->second.expiraEm)) {
            token = it->second.token;
        } else {
            const auto segredo = ler_segredo(*ctx.cofre, "shopify", "chave");
            if (!segredo) return erro_conta_nao_conectada();
            auto novo = pedir_token(ctx, host, cliente, *segredo);
            if (!novo) return novo.falha();
            token = *novo;
            const auto expira = agora + static_cast<std::int64_t>(kValidadeTokenShopifySeg) * 1000;
            (*tabela)[chave] = TokenLoja{token, static_cast<std::uint64_t>(expira < 0 ? 0 : expira)};
        }
    }

    const std::string consulta =
        "{ orders(first: 250, sortKey: CREATED_AT, reverse: true, query: \"created_at:>=" + std::string(desde) +
        " financial_status:paid\") { nodes { createdAt totalPriceSet { shopMoney { amount currencyCode } } } } }";
    nucleo::PedidoHttp p = pedido_para_loja(host, "/admin/api/" + std::string(kVersaoApiShopify) + "/graphql.json");
    p.cabecalhos = {{"Content-Type", "application/json"}};
    p.cabecalhos_de_credencial = {{"X-Shopify-Access-Token", token}};
    nucleo::Json corpo = nucleo::Json::object();
    corpo["query"] = consulta;
    p.corpo = corpo.dump();
    auto j = ler_json_shopify(ctx.agente->executar(p));
    if (!j) return j.falha();
    if (const nucleo::Json* e = no_em(*j, "/errors/0")) return nucleo::erro(erro_graphql(*e));

    std::vector<PedidoShopify> pedidos;
    const nucleo::Json* nos = no_em(*j, "/data/orders/nodes");
    if (nos && nos->is_array())
        for (const auto& no : *nos)
            if (auto pedido = pedido_shopify(no)) pedidos.push_back(std::move(*pedido));
    return pedidos;
}

}  // namespace trelvo::servicos
