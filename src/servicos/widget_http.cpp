#include "servicos/widget_http.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <mutex>

#include "nucleo/cache.hpp"
#include "nucleo/codificacao.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"
#include "servicos/erros.hpp"
#include "servicos/segredos.hpp"
#include "servicos/tokens.hpp"

namespace trelvo::servicos {

namespace {

constexpr std::string_view kMarcaSegredo = "{segredo}";
constexpr std::string_view kRespostaLenta = "resposta lenta demais";
constexpr std::size_t kLimiteErroGoogle = 65536;

// Visible ASCII, the blank and the tab: what a header value may hold to be read.
bool valor_legivel(std::string_view v) {
    for (unsigned char c : v)
        if (!((c >= 0x20 && c <= 0x7e) || c == '\t')) return false;
    return true;
}

std::uint64_t somar_saturando(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Where a read goes and how it is cached.
struct Endereco {
    std::string url;
    std::string host;  // as written
    std::string chave;
    const char* aceitar = "application/json";
};

nucleo::Resultado<RespostaWidgetHttp> antigo_ou_erro(const std::optional<nucleo::Guardado>& g, nucleo::Erro e) {
    if (g) return resposta_do_cache(*g, std::move(e));
    return e;
}

nucleo::Erro nao_permitido(std::string_view widget, std::string_view host) {
    nucleo::registrar_log("erro", "rede", std::string(widget) + ": endereço não permitido (" + std::string(host) + ")");
    return nucleo::erro(std::string(kEnderecoNaoPermitido));
}

nucleo::Resultado<Endereco> endereco_do_pedido(ContextoServicos& ctx, const PedidoWidgetHttp& p) {
    Endereco e;
    if (p.urlSegredo) {
        auto valor = ler_segredo(*ctx.cofre, p.widget, *p.urlSegredo);
        if (!valor) return nucleo::erro(std::string(kEnderecoNaoInformado));
        std::string_view v = nucleo::aparar(*valor);
        if (v.size() > 8 && v.substr(0, 9) == "webcal://") e.url = "https://" + std::string(v.substr(9));
        else e.url = std::string(v);
        auto host = nucleo::host_da_url(e.url);
        if (!host) return nucleo::erro(std::string(kPrecisaHttps));
        e.host = std::string(*host);
        // The stored address escapes the host table; a credential still only
        // goes to a host the widget may reach.
        if (p.segredo && !host_permitido(ctx.enderecos, p.widget, e.host)) return nao_permitido(p.widget, e.host);
        e.chave = "segredo:" + *p.urlSegredo;
        e.aceitar = "text/calendar, text/plain, */*";
        return e;
    }
    e.url = *p.url;
    auto host = nucleo::host_da_url(e.url);
    if (!host) return nucleo::erro(std::string(kEnderecoInvalido));
    e.host = std::string(*host);
    if (!host_permitido(ctx.enderecos, p.widget, e.host)) return nao_permitido(p.widget, e.host);
    e.chave = chave_do_pedido(e.url, p.corpo);
    return e;
}

void trocar_todos(std::string& s, std::string_view de, std::string_view para) {
    for (std::size_t i = s.find(de); i != std::string::npos; i = s.find(de, i + para.size()))
        s.replace(i, de.size(), para);
}

// The error of a status of 400 to 599.
nucleo::Erro erro_de_status(std::string_view widget, const nucleo::RespostaHttp& r) {
    std::optional<std::string> motivo;
    const bool google = widget == "gmail" || widget == "youtube" || widget == "search-console";
    if (google && (r.status == 400 || r.status == 403) && r.corpo.size() <= kLimiteErroGoogle &&
        nucleo::utf8_valido(r.corpo))
        motivo = motivo_google(r.corpo);
    if (widget == "github" && r.status == 403) {
        if (r.cabecalho("x-ratelimit-remaining") == std::optional<std::string>("0") || r.cabecalho("retry-after"))
            motivo = std::string(kMotivoLimite);
    }
    return erro_servidor_respondeu(r.status, motivo);
}

// The credential the request names, if any. A missing one is not the
// service's failure: the caller gives it without a back-off.
nucleo::Resultado<std::optional<std::string>> credencial_do_pedido(ContextoServicos& ctx, const PedidoWidgetHttp& p) {
    if (!p.segredo) return std::optional<std::string>();
    if (*p.segredo == "oauth") {
        auto t = carregar_token_oauth(ctx, p.widget);
        if (!t) return t.falha();
        return std::optional<std::string>(std::move(t.valor()));
    }
    auto credencial = ler_segredo(*ctx.cofre, p.widget, *p.segredo);
    if (!credencial) return erro_conta_nao_conectada();
    return credencial;
}

// The HTTP request for an address: the credential in its marked place or in
// its header, a conditional read when a stored answer has a date.
nucleo::Resultado<nucleo::PedidoHttp> pedido_http(ContextoServicos& ctx, const PedidoWidgetHttp& p, const Endereco& end,
                                                  const std::optional<std::string>& credencial,
                                                  const std::optional<nucleo::Guardado>& guardado) {
    nucleo::PedidoHttp pedido;
    pedido.url = end.url;
    if (pedido.url.find(kMarcaSegredo) != std::string::npos) {
        if (!credencial) return erro_conta_nao_conectada();
        trocar_todos(pedido.url, kMarcaSegredo, codificar_para_url(*credencial));
    } else if (credencial) {
        auto c = cabecalho_de_credencial(p.widget, *credencial);
        pedido.cabecalhos_de_credencial.emplace_back(std::move(c.nome), std::move(c.valor));
    }
    if (credencial) {
        // Every hop of a request that carries a credential stays on the
        // widget's hosts; the header itself is dropped once the host changes.
        const EnderecosServicos* e = &ctx.enderecos;
        const std::string widget = p.widget;
        pedido.permitir_redirecionamento = [e, widget](std::string_view destino) {
            auto h = nucleo::host_da_url(destino);
            return h && host_permitido(*e, widget, *h);
        };
    }
    pedido.cabecalhos.emplace_back("Accept", end.aceitar);
    if (p.corpo) {
        pedido.metodo = "POST";
        pedido.cabecalhos.emplace_back("Content-Type", "application/json");
        pedido.corpo = *p.corpo;
    } else if (guardado && guardado->modificado) {
        pedido.cabecalhos.emplace_back("If-Modified-Since", *guardado->modificado);
    }
    pedido.falhar_com_status = false;
    pedido.max_corpo = kLimiteCorpo;
    return pedido;
}

// A request that got no usable reply. A request that carries a credential or
// a secret address, or any GitHub read, never shows the transport's own words.
nucleo::Erro erro_de_transporte(const nucleo::ErroHttp& e, bool discreto) {
    if (e.tipo == nucleo::ErroHttp::Tipo::status) return erro_servidor_respondeu(e.status);
    if (e.tipo == nucleo::ErroHttp::Tipo::grande_demais)
        return e.status >= 400 && e.status <= 599 ? erro_servidor_respondeu(e.status)
                                                  : nucleo::erro(std::string(kRespostaInvalida));
    if (discreto) return erro_sem_conexao();
    return erro_sem_conexao(e.descricao);
}

// A reply that came back: a new body or a 304 over the stored answer is
// stored and given, once `respondeu` settled the back-off; any other status
// or a body that is not UTF-8 is the failure it means.
nucleo::Resultado<RespostaWidgetHttp> guardar_resposta(ContextoServicos& ctx, const PedidoWidgetHttp& p,
                                                       const Endereco& end,
                                                       const std::optional<nucleo::Guardado>& guardado,
                                                       const nucleo::RespostaHttp& resposta,
                                                       const std::function<void()>& respondeu) {
    const long s = resposta.status;
    if (s >= 400 && s <= 599) return erro_de_status(p.widget, resposta);
    std::optional<std::uint64_t> expira;
    if (auto v = resposta.cabecalho("expires"); v && valor_legivel(*v)) expira = ler_data_http(*v);
    nucleo::Guardado g;
    if (s == 304) {
        if (!guardado) return nucleo::erro(std::string(kRespostaInesperada304));
        g = *guardado;
    } else {
        if (!nucleo::utf8_valido(resposta.corpo)) return nucleo::erro(std::string(kRespostaInvalida));
        g.url = end.chave;
        if (auto m = resposta.cabecalho("last-modified"); m && valor_legivel(*m)) g.modificado = *m;
        g.corpo = resposta.corpo;
    }
    respondeu();
    const std::uint64_t agora = ctx.agora();
    g.obtidoEm = agora;
    g.expiraEm = expira_em(agora, p.validadeSeg, expira);
    nucleo::gravar_cache_http(p.widget, g);
    return resposta_do_cache(g, std::nullopt);
}

}  // namespace

std::string chave_do_pedido(std::string_view url, const std::optional<std::string>& corpo) {
    if (!corpo) return std::string(url);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(nucleo::fnv1a_64(*corpo)));
    return std::string(url) + "\npost:" + hex;
}

std::string codificar_para_url(std::string_view texto) { return nucleo::codificar_percentual(nucleo::aparar(texto)); }

CabecalhoDeCredencial cabecalho_de_credencial(std::string_view widget, std::string_view credencial) {
    const std::string c(credencial);
    if (widget == "acoes-eua") return {"X-Finnhub-Token", c};
    if (widget == "unsplash") return {"Authorization", "Client-ID " + c};
    if (widget == "linear") return {"Authorization", c};
    return {"Authorization", "Bearer " + c};
}

std::string rotulo_github(const EnderecosServicos& e, std::string_view url) {
    const std::string_view sem_consulta = url.substr(0, url.find('?'));
    const std::string base = "https://" + e.host_github;
    if (sem_consulta == base + "/graphql") return "contribuições";
    if (sem_consulta == base + "/notifications") return "avisos";
    if (sem_consulta == base + "/search/issues") return "revisões";
    return "consulta";
}

std::optional<std::string> motivo_google(std::string_view corpo) {
    auto j = nucleo::ler_json(corpo);
    if (!j) return std::nullopt;
    static const std::pair<std::string_view, std::string_view> kMotivos[] = {
        {"keyInvalid", kMotivoChaveInvalida},       {"API_KEY_INVALID", kMotivoChaveInvalida},
        {"SERVICE_DISABLED", kMotivoApiDesativada}, {"accessNotConfigured", kMotivoApiDesativada},
        {"quotaExceeded", kMotivoLimite},           {"rateLimitExceeded", kMotivoLimite},
        {"dailyLimitExceeded", kMotivoLimite},      {"userRateLimitExceeded", kMotivoLimite},
    };
    for (const char* ponteiro : {"/error/errors", "/error/details"}) {
        const nucleo::Json::json_pointer jp(ponteiro);
        if (!j->contains(jp)) continue;
        const nucleo::Json& lista = j->at(jp);
        if (!lista.is_array()) continue;
        for (const nucleo::Json& item : lista) {
            if (!item.is_object()) continue;
            auto r = item.find("reason");
            if (r == item.end() || !r->is_string()) continue;
            for (const auto& [razao, motivo] : kMotivos)
                if (r->get_ref<const std::string&>() == razao) return std::string(motivo);
        }
    }
    return std::nullopt;
}

std::uint64_t expira_em(std::uint64_t agora, std::uint64_t validadeSeg, std::optional<std::uint64_t> expira) {
    const std::uint64_t minimo = somar_saturando(agora, validadeSeg);
    if (!expira) return minimo;
    return std::max(minimo, std::min(*expira, somar_saturando(agora, kMaiorValidadeDoServidor)));
}

nucleo::Resultado<RespostaWidgetHttp> executar_widget_http(ContextoServicos& ctx, const PedidoWidgetHttp& p) {
    if (p.url.has_value() == p.urlSegredo.has_value()) return nucleo::erro(std::string(kInformeUrlOuSegredo));
    return buscar_widget_http(ctx, p);
}

nucleo::Resultado<RespostaWidgetHttp> buscar_widget_http(ContextoServicos& ctx, const PedidoWidgetHttp& p) {
    const bool modo_segredo = p.urlSegredo.has_value();
    auto endereco = endereco_do_pedido(ctx, p);
    if (!endereco) return endereco.falha();
    const Endereco& end = *endereco;
    const std::string host = nucleo::minusculas_ascii(end.host);
    const bool github = p.widget == "github";
    const std::string rotulo = github ? rotulo_github(ctx.enderecos, end.url) : std::string();

    const std::uint64_t agora_inicial = ctx.agora();
    const std::uint64_t piso = p.revalidarDesde ? std::min(*p.revalidarDesde, agora_inicial) : 0;
    const auto fresco = [&](const nucleo::Guardado& g) { return ctx.agora() < g.expiraEm && g.obtidoEm >= piso; };

    // Fresh answers never wait behind a running request.
    if (!p.validar) {
        if (auto g = nucleo::ler_cache_http(p.widget, end.chave); g && fresco(*g))
            return resposta_do_cache(*g, std::nullopt);
    }

    const auto vez = nucleo::porta_de_rede().do_host(host);
    std::optional<nucleo::Guardado> guardado;
    if (!p.validar) {
        // Read again: a caller that waited for the lock finds what the
        // request before it wrote, so one key makes one request.
        guardado = nucleo::ler_cache_http(p.widget, end.chave);
        if (guardado && fresco(*guardado)) return resposta_do_cache(*guardado, std::nullopt);
        if (auto f = consultar_falha(p.widget, end.chave, ctx.agora())) {
            if (github)
                nucleo::registrar_log("info", "rede",
                                      "github: leitura de " + rotulo + " em espera após falha (" +
                                          std::to_string(f->restantes) + "s restantes): " + f->erro.texto);
            return antigo_ou_erro(guardado, f->erro);
        }
    }

    auto credencial = credencial_do_pedido(ctx, p);
    if (!credencial) return antigo_ou_erro(guardado, credencial.falha());

    esperar_vez_do_host(*ctx.relogio, host);

    auto pedido = pedido_http(ctx, p, end, *credencial, guardado);
    if (!pedido) return pedido.falha();
    const auto inicio = ctx.relogio->monotonico();
    auto r = ctx.agente->executar(*pedido);
    // A reply that took most of the time limit counts as a failure for the
    // back-off (a service that trickles its answer is asked less often); its
    // answer is still kept and given.
    const long limite_ms = pedido->limite_ms.value_or(nucleo::ConfigAgenteHttp{}.limite_ms);
    const bool lenta = ctx.relogio->monotonico() - inicio >= std::chrono::milliseconds(limite_ms) * 4 / 5;
    const auto respondeu = [&] {
        if (!lenta) {
            limpar_falhas(p.widget, end.chave);
            return;
        }
        const nucleo::Erro motivo = erro_sem_conexao(kRespostaLenta);
        const std::uint32_t n = registrar_falha(p.widget, end.chave, motivo, ctx.agora());
        nucleo::registrar_log("aviso", "rede",
                              p.widget + ": falha " + std::to_string(n) + " em " + host + ": " + motivo.texto);
    };
    nucleo::Erro falha;
    if (!r) {
        falha = erro_de_transporte(r.erro(), modo_segredo || credencial->has_value() || github);
    } else {
        auto dada = guardar_resposta(ctx, p, end, guardado, r.resposta(), respondeu);
        if (dada) return dada;
        falha = dada.falha();
    }

    const std::uint32_t n = registrar_falha(p.widget, end.chave, falha, ctx.agora());
    if (github)
        nucleo::registrar_log("aviso", "rede",
                              "github: " + std::string(p.validar ? "validação" : "leitura") + " de " + rotulo +
                                  ", falha " + std::to_string(n) + " em nova requisição: " + falha.texto);
    else
        nucleo::registrar_log("aviso", "rede",
                              p.widget + ": falha " + std::to_string(n) + " em " + host + ": " + falha.texto);
    return antigo_ou_erro(guardado, std::move(falha));
}

}  // namespace trelvo::servicos
