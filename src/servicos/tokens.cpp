#include "servicos/tokens.hpp"

#include <limits>

#include "nucleo/codificacao.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/utf8.hpp"
#include "nucleo/utilidades.hpp"
#include "servicos/erros.hpp"
#include "servicos/segredos.hpp"

namespace trelvo::servicos {

namespace {

constexpr std::size_t kLimiteRespostaJson = 65536;

std::optional<std::uint64_t> natural(const nucleo::Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

// Only the address's own host and port: a token or a client's form never
// travels on to another server.
std::function<bool(std::string_view)> mesmo_host_que(const std::string& url) {
    auto host = nucleo::host_da_url(url);
    std::string h = host ? nucleo::minusculas_ascii(*host) : std::string();
    return [h](std::string_view destino) {
        auto d = nucleo::host_da_url(destino);
        return !h.empty() && d && nucleo::minusculas_ascii(*d) == h;
    };
}

// A body past the limit is unreadable when the status was a success, and
// otherwise the status speaks for itself.
nucleo::Erro erro_da_falha(const nucleo::ErroHttp& e) {
    if (e.tipo == nucleo::ErroHttp::Tipo::grande_demais)
        return e.status >= 200 && e.status <= 299 ? nucleo::erro(std::string(kRespostaInvalida)) : erro_http(e.status);
    return erro_http(e);
}

}  // namespace

std::mutex& trava_oauth() {
    static std::mutex m;
    return m;
}

void to_json(nucleo::Json& j, const Tokens& t) { nucleo::escrever_registro(j, t); }

std::optional<Tokens> tokens_de_json(std::string_view texto) {
    auto r = nucleo::ler_json(texto);  // duplicate keys and trailing text are errors
    if (!r || !r->is_object()) return std::nullopt;
    const nucleo::Json& j = *r;
    Tokens t;
    auto acesso = j.find("acesso");
    if (acesso == j.end() || !acesso->is_string()) return std::nullopt;
    t.acesso = acesso->get<std::string>();
    for (const char* chave : {"renovacao", "usuario"}) {
        auto it = j.find(chave);
        if (it == j.end() || it->is_null()) continue;
        if (!it->is_string()) return std::nullopt;
        (std::string_view(chave) == "renovacao" ? t.renovacao : t.usuario) = it->get<std::string>();
    }
    if (auto it = j.find("expira_em"); it != j.end()) {
        auto n = natural(*it);
        if (!n) return std::nullopt;
        t.expira_em = *n;
    }
    return t;
}

nucleo::Resultado<ClienteOauth> provedor_oauth(ContextoServicos& ctx, std::string_view widget) {
    const ProvedorOauth* p = provedor_do_widget(ctx.enderecos, widget);
    if (!p) return nucleo::erro(std::string(kWidgetSemLogin));
    if (widget == "x" || widget == "outlook") {
        auto proprio = ler_segredo(*ctx.cofre, widget, "cliente");
        if (proprio) {
            std::string cliente(nucleo::aparar(*proprio));
            if (!cliente.empty() && p->token) {
                const std::string porta = std::to_string(ctx.porta_login);
                std::string retorno =
                    widget == "x" ? "http://127.0.0.1:" + porta + "/retorno" : "http://localhost:" + porta + "/";
                return ClienteOauth{std::move(cliente), std::move(retorno), *p, true};
            }
        }
    }
    if (p->cliente.empty() || ctx.enderecos.intermediario.empty()) return erro_contas_indisponiveis();
    return ClienteOauth{p->cliente, ctx.enderecos.intermediario + "/retorno/" + std::string(widget), *p, false};
}

nucleo::Erro erro_http(long status) {
    if (status == 400 || status == 401 || status == 403) return erro_recusado(status);
    return erro_servidor_respondeu(status);
}

nucleo::Erro erro_http(const nucleo::ErroHttp& e) {
    if (e.tipo == nucleo::ErroHttp::Tipo::status) return erro_http(e.status);
    return erro_sem_conexao();
}

nucleo::Resultado<nucleo::RespostaHttp> postar_formulario(
    ContextoServicos& ctx, const std::string& url, const std::vector<std::pair<std::string, std::string>>& pares) {
    std::string corpo;
    for (const auto& [nome, valor] : pares) {
        if (!corpo.empty()) corpo += '&';
        corpo += nucleo::codificar_percentual(nome) + "=" + nucleo::codificar_percentual(valor);
    }
    nucleo::PedidoHttp p{"POST", url, {{"Content-Type", "application/x-www-form-urlencoded"}}, std::move(corpo)};
    p.falhar_com_status = false;
    p.max_corpo = kLimiteRespostaJson;
    p.permitir_redirecionamento = mesmo_host_que(url);
    auto r = ctx.agente->executar(p);
    if (!r) return erro_da_falha(r.erro());
    return std::move(r.resposta());
}

nucleo::Resultado<nucleo::Json> ler_resposta_json(const nucleo::RespostaHttp& r) {
    if (r.corpo.size() > kLimiteRespostaJson || !nucleo::utf8_valido(r.corpo))
        return nucleo::erro(std::string(kRespostaInvalida));
    auto j = nucleo::ler_json(r.corpo);
    if (!j) return nucleo::erro(std::string(kRespostaInvalida));
    return std::move(j.valor());
}

nucleo::Resultado<nucleo::Json> postar_intermediario(ContextoServicos& ctx, std::string_view acao,
                                                     const nucleo::Json& objeto) {
    if (ctx.enderecos.intermediario.empty()) return erro_contas_indisponiveis();
    const std::string url = ctx.enderecos.intermediario + "/" + std::string(acao);
    nucleo::PedidoHttp p{"POST", url, {{"Content-Type", "application/json"}}, nucleo::json_compacto(objeto)};
    p.falhar_com_status = false;
    p.max_corpo = kLimiteRespostaJson;
    p.permitir_redirecionamento = mesmo_host_que(url);
    auto r = ctx.agente->executar(p);
    if (!r) return erro_da_falha(r.erro());
    if (r.resposta().status < 200 || r.resposta().status > 299) return erro_http(r.resposta().status);
    return ler_resposta_json(r.resposta());
}

nucleo::Resultado<Tokens> tokens_da_resposta(const nucleo::Json& resposta, const std::optional<Tokens>& anterior,
                                             std::uint64_t agora) {
    const auto campo = [&](const char* k) -> const nucleo::Json* {
        if (!resposta.is_object()) return nullptr;
        auto it = resposta.find(k);
        return it == resposta.end() ? nullptr : &*it;
    };
    Tokens t;
    const nucleo::Json* acesso = campo("access_token");
    if (!acesso || !acesso->is_string() || acesso->get_ref<const std::string&>().empty())
        return nucleo::erro(std::string(kSemToken));
    t.acesso = acesso->get<std::string>();

    if (const nucleo::Json* u = campo("user_id"); u && u->is_string()) t.usuario = u->get<std::string>();
    else if (u && u->is_number()) t.usuario = nucleo::json_compacto(*u);
    else if (anterior) t.usuario = anterior->usuario;

    if (const nucleo::Json* r = campo("refresh_token");
        r && r->is_string() && !r->get_ref<const std::string&>().empty())
        t.renovacao = r->get<std::string>();
    else if (anterior) t.renovacao = anterior->renovacao;

    if (const nucleo::Json* e = campo("expires_in")) {
        if (auto n = natural(*e))
            t.expira_em = *n > std::numeric_limits<std::uint64_t>::max() - agora
                              ? std::numeric_limits<std::uint64_t>::max()
                              : agora + *n;
    }
    return t;
}

nucleo::Status gravar_tokens(ContextoServicos& ctx, std::string_view widget, const Tokens& t) {
    return gravar_segredo(*ctx.cofre, widget, "oauth", nucleo::json_compacto(nucleo::Json(t)));
}

namespace {

// The refresh request and its reading; an error text on failure.
nucleo::Resultado<Tokens> renovar(ContextoServicos& ctx, std::string_view widget, const ClienteOauth& cliente,
                                  const Tokens& antigo) {
    nucleo::Resultado<nucleo::Json> j = erro_contas_indisponiveis();
    if (cliente.proprio) {
        auto r = postar_formulario(
            ctx, *cliente.provedor.token,
            {{"grant_type", "refresh_token"}, {"client_id", cliente.cliente}, {"refresh_token", *antigo.renovacao}});
        if (!r) return r.falha();
        if (r->status < 200 || r->status > 299) return erro_http(r->status);
        j = ler_resposta_json(*r);
    } else {
        nucleo::Json pedido = nucleo::Json::object();
        pedido["provedor"] = std::string(widget);
        pedido["refresh_token"] = *antigo.renovacao;
        j = postar_intermediario(ctx, "renovar", pedido);
    }
    if (!j) return j.falha();
    return tokens_da_resposta(*j, antigo, ctx.agora());
}

}  // namespace

nucleo::Resultado<std::string> carregar_token_oauth(ContextoServicos& ctx, std::string_view widget) {
    std::lock_guard trava(trava_oauth());
    auto valor = ler_segredo(*ctx.cofre, widget, "oauth");
    auto t = valor ? tokens_de_json(*valor) : std::nullopt;
    if (!t) return erro_conta_nao_conectada();

    const std::uint64_t agora = ctx.agora();
    if (t->expira_em == 0 || t->expira_em >= agora + kAntecedenciaDeRenovacao) return t->acesso;
    if (!t->renovacao) {
        if (t->expira_em > agora) return t->acesso;
        return erro_conta_expirou();
    }

    auto cliente = provedor_oauth(ctx, widget);
    if (!cliente) return cliente.falha();
    auto novo = renovar(ctx, widget, *cliente, *t);
    if (!novo) {
        nucleo::registrar_log("aviso", "oauth", std::string(widget) + ": renovação falhou: " + novo.erro());
        // The token endpoint refused the grant: the account must sign in again.
        if (novo.falha().tipo == nucleo::TipoDeErro::credencial) return erro_conta_expirou();
        if (t->expira_em > ctx.agora()) return t->acesso;
        return novo.falha();
    }
    if (nucleo::Status s = gravar_tokens(ctx, widget, *novo); !s) return s.falha();
    return novo->acesso;
}

}  // namespace trelvo::servicos
