#include "ia/consulta_claude.hpp"

#include <chrono>
#include <cstdint>
#include <limits>

#include "nucleo/http/agente_http.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"

#ifndef TRELVO_HOST_USO_CLAUDE
#define TRELVO_HOST_USO_CLAUDE "api.anthropic.com"
#endif

namespace trelvo::ia {

namespace {

// A header value the HTTP client would send as more than one line is refused
// before anything goes out.
bool token_seguro(std::string_view token) {
    for (unsigned char c : token)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

struct Resposta {
    std::optional<std::string> corpo;
    long status = 0;  // of a failed request; 0 without a reply
};

Resposta pedir(const EndpointClaude& e, std::string_view caminho, std::string_view token) {
    nucleo::PedidoHttp p;
    p.metodo = "GET";
    p.url = e.base + std::string(caminho);
    p.cabecalhos = {
        {"Accept", "application/json"},
        {"Authorization", "Bearer " + std::string(token)},
        {"anthropic-beta", "oauth-2025-04-20"},
    };
    // A larger reply fails the call as it arrives.
    p.max_corpo = kLimiteCorpoClaude;
    auto r = e.agente.executar(p);
    if (!r) return {std::nullopt, r.erro().tipo == nucleo::ErroHttp::Tipo::status ? r.erro().status : 0};
    return {std::move(r.resposta().corpo), 0};
}

std::optional<ModeloIa> modelo(std::string nome, const std::optional<JanelaRemota>& cinco,
                               const std::optional<JanelaRemota>& semana) {
    ModeloIa m;
    m.nome = std::move(nome);
    if (cinco) m.cincoHoras = converter_janela_remota(*cinco);
    if (semana) m.semana = converter_janela_remota(*semana);
    if (!m.cincoHoras && !m.semana) return std::nullopt;
    return m;
}

ConsultaClaude montar(const UsoRemoto& uso, const std::optional<PerfilRemoto>& perfil, bool perfil_limitado,
                      std::int64_t lido_em) {
    ConsultaClaude c;
    if (uso.extra_usage) {
        const auto& x = *uso.extra_usage;
        c.extra = ExtraClaude{x.is_enabled, x.monthly_limit, x.used_credits, x.utilization};
    }
    Leitura l;
    if (uso.five_hour) l.cincoHoras = converter_janela_remota(*uso.five_hour);
    if (uso.seven_day) l.semana = converter_janela_remota(*uso.seven_day);
    if (l.cincoHoras || l.semana) {
        l.lidoEm = lido_em;
        c.leitura_remota = l;
    }
    if (auto m = modelo("Sonnet", uso.five_hour_sonnet, uso.seven_day_sonnet)) c.modelos.push_back(*m);
    if (auto m = modelo("Opus", uso.five_hour_opus, uso.seven_day_opus)) c.modelos.push_back(*m);
    const std::optional<bool> extra_ligado = uso.extra_usage ? uso.extra_usage->is_enabled : std::nullopt;
    if (perfil) {
        c.plano_claude = nome_do_plano(*perfil);
        Assinatura a;
        if (perfil->organization) {
            const auto& o = *perfil->organization;
            a.status = o.subscription_status;
            a.desde = o.subscription_created_at;
            a.usoExtra = o.has_extra_usage_enabled ? o.has_extra_usage_enabled : extra_ligado;
        } else {
            a.usoExtra = extra_ligado;
        }
        c.assinatura = a;
    }
    c.perfil_limitado = perfil_limitado;
    return c;
}

// "20x" gives 20 when the number fits 32 bits and is above 1.
std::optional<std::uint32_t> multiplicador(std::string_view peca) {
    if (peca.size() < 2 || peca.back() != 'x') return std::nullopt;
    std::string_view n = peca.substr(0, peca.size() - 1);
    if (!n.empty() && n.front() == '+') n.remove_prefix(1);
    if (n.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char ch : n) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(ch - '0');
        if (v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    if (v <= 1) return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

std::string base_uso_claude_padrao() { return std::string("https://") + TRELVO_HOST_USO_CLAUDE; }

std::optional<std::string> nome_do_plano(const PerfilRemoto& perfil) {
    std::string t;
    if (perfil.organization) {
        t = nucleo::minusculas_ascii(perfil.organization->organization_type.value_or("") + " " +
                                     perfil.organization->rate_limit_tier.value_or(""));
    }
    const bool max = perfil.account && perfil.account->has_claude_max.value_or(false);
    const bool pro = perfil.account && perfil.account->has_claude_pro.value_or(false);
    const auto contem = [&](std::string_view p) { return t.find(p) != std::string::npos; };
    std::string rotulo;
    if (contem("max") || max) rotulo = "Max";
    else if (contem("pro") || pro) rotulo = "Pro";
    else if (contem("team")) rotulo = "Team";
    else if (contem("enterprise")) rotulo = "Enterprise";
    else return std::nullopt;
    std::size_t i = 0;
    while (i <= t.size()) {
        std::size_t j = t.find_first_of(" -_", i);
        if (j == std::string::npos) j = t.size();
        if (auto n = multiplicador(std::string_view(t).substr(i, j - i))) {
            rotulo += " " + std::to_string(*n) + "\u00D7";
            break;
        }
        i = j + 1;
    }
    return rotulo;
}

ResultadoConsulta consultar_uso_remoto(std::string_view token, const EndpointClaude& endpoint,
                                       const std::function<bool(std::string_view)>& em_uso,
                                       const nucleo::Relogio& relogio) {
    if (!em_uso(kWidgetClaude)) return ConsultaAbandonada{};
    // The token may only reach the configured host, over HTTPS.
    if (!nucleo::host_da_url(endpoint.base + "/") || !token_seguro(token)) return ErroClaude::Leitura;
    auto uso = pedir(endpoint, "/api/oauth/usage", token);
    if (!uso.corpo) {
        if (uso.status == 401) return ErroClaude::LoginExpirado;
        if (uso.status == 429) return ErroClaude::MuitasConsultas;
        return ErroClaude::Leitura;
    }
    auto registro = ler_uso_remoto(*uso.corpo);
    if (!registro) return ErroClaude::Leitura;
    if (!em_uso(kWidgetClaude)) return ConsultaAbandonada{};

    auto perfil_resposta = pedir(endpoint, "/api/oauth/profile", token);
    std::optional<PerfilRemoto> perfil;
    if (perfil_resposta.corpo) {
        if (auto p = ler_perfil_remoto(*perfil_resposta.corpo)) perfil = std::move(p.valor());
    }
    return montar(*registro, perfil, perfil_resposta.status == 429, nucleo::unix_milissegundos(relogio.agora()));
}

}  // namespace trelvo::ia
