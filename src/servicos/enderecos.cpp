#include "servicos/enderecos.hpp"
#include "nucleo/texto.hpp"

#ifndef TRELVO_OAUTH_CLIENTE_GOOGLE
#define TRELVO_OAUTH_CLIENTE_GOOGLE ""
#endif
#ifndef TRELVO_OAUTH_CLIENTE_MERCADO_PAGO
#define TRELVO_OAUTH_CLIENTE_MERCADO_PAGO ""
#endif
#ifndef TRELVO_OAUTH_INTERMEDIARIO
#define TRELVO_OAUTH_INTERMEDIARIO ""
#endif

namespace trelvo::servicos {

namespace {

constexpr std::string_view kHostGoogleApis = "www.googleapis.com";
constexpr std::string_view kHostBancoCentral = "api.bcb.gov.br";
constexpr std::string_view kHostGithub = "api.github.com";
constexpr std::string_view kHostMicrosoftLogin = "login.microsoftonline.com";

std::string https(std::string_view host, std::string_view resto) {
    return "https://" + std::string(host) + std::string(resto);
}

}  // namespace

EnderecosServicos enderecos_padrao() {
    EnderecosServicos e;
    const std::string bcb(kHostBancoCentral);
    e.hosts_por_widget = {
        {"agenda", {"servicodados.ibge.gov.br"}},
        {"clima", {"api.met.no"}},
        {"indicadores", {bcb}},
        {"dolar", {bcb}},
        {"euro", {bcb}},
        {"libra", {bcb}},
        {"selic", {bcb}},
        {"ipca", {bcb}},
        {"conversor", {bcb}},
        {"cripto", {"api.binance.com"}},
        {"github", {std::string(kHostGithub)}},
        {"acoes", {"brapi.dev"}},
        {"acoes-eua", {"finnhub.io"}},
        {"deepseek", {"api.deepseek.com"}},
        {"youtube", {std::string(kHostGoogleApis)}},
        {"plausible", {"plausible.io"}},
        {"dub", {"api.dub.co"}},
        {"linear", {"api.linear.app"}},
        {"resend", {"api.resend.com"}},
        {"supabase", {"api.supabase.com"}},
        {"stripe", {"api.stripe.com"}},
        {"paddle", {"api.paddle.com"}},
        {"polar", {"api.polar.sh"}},
        {"gumroad", {"api.gumroad.com"}},
        {"dodo", {"live.dodopayments.com"}},
        {"instagram", {"www.instagram.com"}},
        {"unsplash", {"api.unsplash.com"}},
        {"lemonsqueezy", {"api.lemonsqueezy.com"}},
        {"leetcode", {"leetcode.com"}},
        {"gmail", {"gmail.googleapis.com"}},
        {"search-console", {std::string(kHostGoogleApis)}},
        {"outlook", {"graph.microsoft.com", std::string(kHostMicrosoftLogin)}},
        {"x", {"api.x.com"}},
        {"mercado-pago", {"api.mercadopago.com"}},
        {"mercado-livre", {"api.mercadolibre.com"}},
    };
    e.paginas_permitidas = {
        "github.com",
        "linear.app",
        "dashboard.stripe.com",
        "vendors.paddle.com",
        "polar.sh",
        "app.gumroad.com",
        "app.dodopayments.com",
        "plausible.io",
        "app.dub.co",
        "supabase.com",
        "resend.com",
        "www.youtube.com",
        "studio.youtube.com",
        "brapi.dev",
        "finnhub.io",
        "platform.deepseek.com",
        "console.cloud.google.com",
        "www.mercadopago.com.br",
        "mail.google.com",
        "calendar.google.com",
        "search.google.com",
        "outlook.live.com",
        "outlook.office.com",
        "www.icloud.com",
        "x.com",
        "developer.x.com",
        "entra.microsoft.com",
        "www.mercadolivre.com.br",
        "www.instagram.com",
        "leetcode.com",
        "unsplash.com",
        "app.lemonsqueezy.com",
        "partners.shopify.com",
    };
    e.host_github = std::string(kHostGithub);
    e.dominio_shopify = "myshopify.com";

    const std::string google = TRELVO_OAUTH_CLIENTE_GOOGLE;
    const std::string escopo = "https%3A%2F%2Fwww.googleapis.com%2Fauth%2F";
    const std::string google_auth =
        https("accounts.google.com", "/o/oauth2/v2/auth?response_type=code&access_type=offline&prompt=consent&scope=") +
        escopo;
    e.provedores = {
        {"mercado-pago", TRELVO_OAUTH_CLIENTE_MERCADO_PAGO,
         https("auth.mercadopago.com.br", "/authorization?response_type=code&platform_id=mp"), std::nullopt},
        {"mercado-livre", "", https("auth.mercadolivre.com.br", "/authorization?response_type=code"), std::nullopt},
        {"gmail", google, google_auth + "gmail.labels", std::nullopt},
        {"search-console", google, google_auth + "webmasters.readonly", std::nullopt},
        {"outlook", "",
         https(kHostMicrosoftLogin,
               "/common/oauth2/v2.0/"
               "authorize?response_type=code&response_mode=query&scope=offline_access%20Mail.ReadBasic"),
         https(kHostMicrosoftLogin, "/common/oauth2/v2.0/token")},
        {"x", "",
         https("x.com", "/i/oauth2/authorize?response_type=code&scope=users.read%20tweet.read%20offline.access"),
         https("api.x.com", "/2/oauth2/token")},
    };
    const std::string intermediario = TRELVO_OAUTH_INTERMEDIARIO;
    if (!intermediario.empty()) e.intermediario = https(intermediario, "/functions/v1/oauth");
    return e;
}

bool host_permitido(const EnderecosServicos& e, std::string_view widget, std::string_view host) {
    const std::string h = nucleo::minusculas_ascii(host);
    for (const auto& linha : e.hosts_por_widget) {
        if (linha.widget != widget) continue;
        for (const auto& permitido : linha.hosts)
            if (nucleo::minusculas_ascii(permitido) == h) return true;
    }
    return false;
}

const ProvedorOauth* provedor_do_widget(const EnderecosServicos& e, std::string_view widget) {
    for (const auto& p : e.provedores)
        if (p.widget == widget) return &p;
    return nullptr;
}

}  // namespace trelvo::servicos
