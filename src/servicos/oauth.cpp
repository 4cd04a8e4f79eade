#include "servicos/oauth.hpp"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>

#include "nucleo/cache.hpp"
#include "nucleo/codificacao.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utf8.hpp"
#include "plataforma/escuta_local.hpp"
#include "plataforma/espera.hpp"
#include "servicos/erros.hpp"

namespace trelvo::servicos {

namespace {

constexpr std::string_view kProduto = "Velunor";

struct TextoBilingue {
    std::string_view pt;
    std::string_view en;
};

// The help texts of a provider's refusal, by category.
constexpr std::array<TextoBilingue, 9> kAjuda = {{
    {"AADSTS50011. No Entra, cadastre http://localhost na plataforma de área de trabalho do mesmo aplicativo cujo "
     "Client ID está no Velunor.",
     "AADSTS50011. In Entra, register http://localhost under the desktop platform for the same app whose Client ID you "
     "entered in Velunor."},
    {"Falta consentimento. Entre de novo pelo Velunor e aceite as permissões. Se a Microsoft pedir aprovação, fale com "
     "o administrador da sua empresa.",
     "Consent is required. Sign in again from Velunor and accept the permissions. If Microsoft asks for approval, "
     "contact your organization’s admin."},
    {"AADSTS90094. Sua empresa pode bloquear aplicativos sem editor verificado, então peça ao administrador do "
     "Microsoft Entra para revisar e aprovar este cadastro.",
     "AADSTS90094. Your organization may block apps from unverified publishers, so ask your Microsoft Entra admin to "
     "review and approve this app registration."},
    {"O acesso foi negado. Para conectar, inicie o login de novo pelo Velunor e autorize o acesso no navegador.",
     "Access was denied. To connect, start a new sign-in from Velunor and authorize access in the browser."},
    {"A Microsoft recusou o cadastro. No Entra, confira a ID do aplicativo (cliente), os tipos de conta com suporte e "
     "o retorno http://localhost.",
     "Microsoft rejected the app registration. In Entra, check the Application (client) ID, supported account types, "
     "and the http://localhost redirect URI."},
    {"A Microsoft recusou as permissões. Em Permissões de API, confira Mail.ReadBasic como permissão delegada do "
     "Microsoft Graph e entre de novo.",
     "Microsoft rejected the permissions. Under API permissions, check that Mail.ReadBasic is a delegated Microsoft "
     "Graph permission, then sign in again."},
    {"O código de autorização expirou ou perdeu a validade. Inicie um novo login pelo Velunor.",
     "The authorization code expired or became invalid. Start a new sign-in from Velunor."},
    {"O serviço está temporariamente indisponível. Aguarde um pouco e entre de novo pelo Velunor.",
     "The service is temporarily unavailable. Wait a little, then sign in again from Velunor."},
    {"Não foi possível concluir a conexão. Confira os passos do cadastro e entre de novo pelo Velunor.",
     "The connection could not be completed. Check the setup steps and sign in again from Velunor."},
}};

constexpr TextoBilingue kAjudaX4 = {
    "O X recusou o cadastro. Confira o Client ID de OAuth 2.0, o tipo Native App e o retorno exato "
    "http://127.0.0.1:47813/retorno no Developer Console.",
    "X rejected the app configuration. Check the OAuth 2.0 Client ID, the Native App type, and the exact callback "
    "http://127.0.0.1:47813/retorno in the Developer Console."};
constexpr TextoBilingue kAjudaX5 = {
    "O X recusou as permissões. Confira a autenticação do usuário como Native App e o acesso a GET /2/users/me no "
    "Developer Console. Entre de novo pelo Velunor.",
    "X rejected the permissions. Check Native App user authentication and access to GET /2/users/me in the Developer "
    "Console. Sign in again from Velunor."};

constexpr TextoBilingue kPaginaConectada = {"Conta conectada. Pode fechar esta aba e voltar para o Velunor.",
                                            "Account connected. You can close this tab and return to Velunor."};
constexpr TextoBilingue kPaginaRecusada = {"A conexão não foi autorizada. Pode fechar esta aba.",
                                           "Access was denied. You can close this tab."};
constexpr TextoBilingue kPaginaTrocaFalhou = {"Não foi possível concluir a conexão. Tente de novo pelo Velunor.",
                                              "The connection could not be completed. Try again from Velunor."};
constexpr TextoBilingue kPaginaNaoEncontrada = {"Página não encontrada.", "Page not found."};

constexpr std::string_view kStatusOk = "200 OK";
constexpr std::string_view kStatusNaoEncontrado = "404 Not Found";

std::string_view no_idioma(const TextoBilingue& t, std::string_view idioma) { return idioma == "en" ? t.en : t.pt; }

bool iniciar_sodium() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::string base64url(const unsigned char* dados, std::size_t n) {
    const std::size_t tam = sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::string r(tam, '\0');
    sodium_bin2base64(r.data(), tam, dados, n, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    r.resize(std::strlen(r.c_str()));
    return r;
}

// The code as a whole run of letters and digits somewhere in the text.
bool contem_como_palavra(std::string_view texto, std::string_view codigo) {
    for (std::size_t p = texto.find(codigo); p != std::string_view::npos; p = texto.find(codigo, p + 1)) {
        const bool antes = p == 0 || !nucleo::alfanumerico_ascii(texto[p - 1]);
        const std::size_t fim = p + codigo.size();
        const bool depois = fim == texto.size() || !nucleo::alfanumerico_ascii(texto[fim]);
        if (antes && depois) return true;
    }
    return false;
}

bool vazio_ou_ausente(const std::optional<std::string>& v) { return !v || v->empty(); }

// Closes the connection when it leaves scope, after the answer.
void responder(plataforma::ConexaoLocal& c, std::string_view status, std::string_view idioma, std::string_view texto) {
    c.escrever(pagina_de_resposta(status, idioma, texto));
}

struct Retorno {
    std::optional<std::string> erro;
    std::optional<std::string> descricao;
    std::optional<std::string> codigo;
};

// The browser's request when it is the return of this flow, else none.
std::optional<Retorno> ler_retorno(std::string_view pedido, std::string_view caminho, std::string_view state) {
    std::string_view linha = pedido.substr(0, pedido.find('\n'));
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    std::vector<std::string_view> palavras;
    for (std::size_t i = 0; i < linha.size();) {
        while (i < linha.size() && (linha[i] == ' ' || linha[i] == '\t')) ++i;
        const std::size_t ini = i;
        while (i < linha.size() && linha[i] != ' ' && linha[i] != '\t') ++i;
        if (i > ini) palavras.push_back(linha.substr(ini, i - ini));
    }
    if (palavras.size() < 2 || palavras[0] != "GET") return std::nullopt;
    const std::string_view alvo = palavras[1];
    const std::size_t q = alvo.find('?');
    if (q == std::string_view::npos || alvo.substr(0, q) != caminho) return std::nullopt;
    const std::string_view consulta = alvo.substr(q + 1);
    // An exact match only: the state is the flow's proof that the browser
    // comes back from the page this program opened.
    auto s = parametro_da_consulta(consulta, "state");
    if (!s || *s != state) return std::nullopt;
    return Retorno{parametro_da_consulta(consulta, "error"), parametro_da_consulta(consulta, "error_description"),
                   parametro_da_consulta(consulta, "code")};
}

// Ties a wait to the program's exit: the agent's interruption cuts it,
// also one that came before the wait was tied.
class FimComOPrograma {
public:
    FimComOPrograma(nucleo::AgenteHttp* agente, plataforma::EsperaCortavel& espera) : agente_(agente) {
        if (!agente_) return;
        agente_->ao_interromper().definir([&espera] { espera.cortar(); });
        if (agente_->interrompido()) espera.cortar();
    }
    ~FimComOPrograma() {
        if (agente_) agente_->ao_interromper().definir(nullptr);
    }
    FimComOPrograma(const FimComOPrograma&) = delete;
    FimComOPrograma& operator=(const FimComOPrograma&) = delete;

private:
    nucleo::AgenteHttp* agente_;
};

}  // namespace

std::string texto_porta_em_uso(std::uint16_t porta) {
    return "a porta local " + std::to_string(porta) + " está em uso; feche o outro programa e tente de novo";
}

std::string idioma_do_login(const std::optional<std::string>& idioma) {
    return idioma && *idioma == "en" ? "en" : "pt-BR";
}

nucleo::Resultado<std::string> base64url_aleatorio(std::size_t n) {
    if (!iniciar_sodium()) return nucleo::erro("gerador de números aleatórios indisponível");
    std::vector<unsigned char> b(n);
    randombytes_buf(b.data(), b.size());
    return base64url(b.data(), b.size());
}

nucleo::Resultado<std::string> desafio_pkce(std::string_view verificador) {
    if (!iniciar_sodium()) return nucleo::erro("SHA-256 indisponível");
    std::array<unsigned char, crypto_hash_sha256_BYTES> h{};
    crypto_hash_sha256(h.data(), reinterpret_cast<const unsigned char*>(verificador.data()), verificador.size());
    return base64url(h.data(), h.size());
}

std::string url_de_autorizacao(const ClienteOauth& c, std::string_view state, std::string_view desafio) {
    // The endpoints carry their fixed query; an address without one still gets a valid query.
    const char* juntar = c.provedor.autorizacao.find('?') == std::string::npos ? "?" : "&";
    return c.provedor.autorizacao + juntar + "client_id=" + nucleo::codificar_percentual(c.cliente) +
           "&redirect_uri=" + nucleo::codificar_percentual(c.retorno) +
           "&state=" + nucleo::codificar_percentual(state) +
           "&code_challenge=" + nucleo::codificar_percentual(desafio) + "&code_challenge_method=S256";
}

std::optional<std::string> parametro_da_consulta(std::string_view consulta, std::string_view nome) {
    std::size_t i = 0;
    while (i <= consulta.size()) {
        std::size_t fim = consulta.find('&', i);
        if (fim == std::string_view::npos) fim = consulta.size();
        const std::string_view peca = consulta.substr(i, fim - i);
        i = fim + 1;
        const std::size_t igual = peca.find('=');
        if (igual == std::string_view::npos || peca.substr(0, igual) != nome) continue;
        const std::string_view bruto = peca.substr(igual + 1);
        return nucleo::utf8_com_substituicao(nucleo::decodificar_percentual(bruto, true));
    }
    return std::nullopt;
}

int classificar_erro_oauth(std::string_view widget, std::string_view erro, std::optional<std::string_view> descricao,
                           const std::vector<std::int64_t>& codigos) {
    if (widget == "outlook") {
        constexpr std::array<std::pair<std::int64_t, int>, 3> kCodigos = {{{50011, 0}, {90094, 2}, {65001, 1}}};
        for (const auto& [numero, categoria] : kCodigos) {
            const std::string texto = "AADSTS" + std::to_string(numero);
            bool achou = erro == texto || (descricao && contem_como_palavra(*descricao, texto));
            for (auto c : codigos) achou = achou || c == numero;
            if (achou) return categoria;
        }
    }
    static constexpr std::array<std::pair<std::string_view, int>, 11> kPorErro = {{
        {"server_error", 7},
        {"access_denied", 3},
        {"invalid_scope", 5},
        {"invalid_grant", 6},
        {"invalid_client", 4},
        {"invalid_request", 4},
        {"invalid_resource", 5},
        {"unauthorized_client", 4},
        {"unsupported_grant_type", 4},
        {"unsupported_response_type", 4},
        {"temporarily_unavailable", 7},
    }};
    for (const auto& [nome, categoria] : kPorErro)
        if (erro == nome) return categoria;
    if (erro == "login_required" || erro == "consent_required" || erro == "interaction_required")
        return widget == "outlook" ? 1 : 8;
    return 8;
}

std::string texto_erro_oauth(int categoria, std::string_view widget, std::string_view idioma) {
    if (categoria < 0 || categoria >= static_cast<int>(kAjuda.size())) categoria = 8;
    if (widget == "x" && categoria == 4) return std::string(no_idioma(kAjudaX4, idioma));
    if (widget == "x" && categoria == 5) return std::string(no_idioma(kAjudaX5, idioma));
    return std::string(no_idioma(kAjuda[static_cast<std::size_t>(categoria)], idioma));
}

nucleo::Resultado<nucleo::Json> trocar_codigo(ContextoServicos& ctx, std::string_view widget, const ClienteOauth& c,
                                              std::string_view codigo, std::string_view verificador,
                                              std::string_view idioma) {
    if (!c.proprio) {
        nucleo::Json pedido = nucleo::Json::object();
        pedido["provedor"] = std::string(widget);
        pedido["code"] = std::string(codigo);
        pedido["code_verifier"] = std::string(verificador);
        return postar_intermediario(ctx, "token", pedido);
    }
    if (!c.provedor.token) return erro_contas_indisponiveis();
    auto r = postar_formulario(ctx, *c.provedor.token,
                               {{"grant_type", "authorization_code"},
                                {"client_id", c.cliente},
                                {"code", std::string(codigo)},
                                {"redirect_uri", c.retorno},
                                {"code_verifier", std::string(verificador)}});
    if (!r) return r.falha();
    const long status = r->status;
    auto j = ler_resposta_json(*r);
    const bool sucesso = status >= 200 && status <= 299;
    if (sucesso && j && !(j->is_object() && j->contains("error"))) return std::move(j.valor());
    if (sucesso && !j) return nucleo::erro(std::string(kRespostaInvalida));
    std::string nome_erro;
    std::optional<std::string> descricao;
    std::vector<std::int64_t> codigos;
    if (j && j->is_object()) {
        if (auto it = j->find("error"); it != j->end() && it->is_string()) nome_erro = it->get<std::string>();
        if (auto it = j->find("error_description"); it != j->end() && it->is_string())
            descricao = it->get<std::string>();
        if (auto it = j->find("error_codes"); it != j->end() && it->is_array())
            for (const auto& n : *it)
                if (n.is_number_integer()) codigos.push_back(n.get<std::int64_t>());
    }
    int categoria = classificar_erro_oauth(widget, nome_erro, descricao, codigos);
    if (categoria == 8) {
        if (status == 401) categoria = 4;
        else if (status == 429 || (status >= 500 && status <= 599)) categoria = 7;
    }
    return nucleo::erro(texto_erro_oauth(categoria, widget, idioma), nucleo::TipoDeErro::provedor);
}

std::string pagina_de_resposta(std::string_view status, std::string_view idioma, std::string_view texto) {
    // The text may carry a credential store's or a server's wording: it is
    // escaped like anything else that comes from outside.
    std::string corpo =
        "<!DOCTYPE html><html lang=\"" + nucleo::escapar_marcacao(idioma, true) + "\"><meta charset=\"utf-8\"><title>" +
        std::string(kProduto) + "</title><body style=\"font-family:Segoe UI,sans-serif;margin:3em\"><h2>" +
        std::string(kProduto) + "</h2><p>" + nucleo::escapar_marcacao(texto, true) + "</p></body></html>";
    std::string r = "HTTP/1.1 " + std::string(status) + "\r\n";
    r += "Content-Type: text/html; charset=utf-8\r\n";
    r += "Content-Length: " + std::to_string(corpo.size()) + "\r\n";
    r += "Cache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: close\r\n\r\n";
    r += corpo;
    return r;
}

namespace {

struct EscutasDoRetorno {
    std::unique_ptr<plataforma::EscutaLocal> v4;
    std::unique_ptr<plataforma::EscutaLocal> v6;  // null: 127.0.0.1 alone
};

// The listeners the browser's return comes to: 127.0.0.1 on the port, and ::1
// on the same port when asked and the system has IPv6.
nucleo::Resultado<EscutasDoRetorno> abrir_escutas(plataforma::EscutasLocais& escutas, std::uint16_t porta,
                                                  bool com_ipv6) {
    EscutasDoRetorno r;
    r.v4 = escutas.abrir(plataforma::EnderecoLocal::ipv4, porta).escuta;
    if (!r.v4) return nucleo::erro(texto_porta_em_uso(porta));
    if (com_ipv6) {
        auto a = escutas.abrir(plataforma::EnderecoLocal::ipv6, r.v4->porta());
        if (a.escuta) r.v6 = std::move(a.escuta);
        else if (a.falha && a.falha->tipo == plataforma::FalhaEscuta::Tipo::em_uso)
            return nucleo::erro(texto_porta_em_uso(porta));
        // Without IPv6 the flow goes on over 127.0.0.1 alone.
    }
    return r;
}

// The return of this flow, answered in the browser: the provider's refusal,
// or its code exchanged for tokens, which are stored.
nucleo::Resultado<Tokens> concluir_retorno(ContextoServicos& ctx, std::string_view widget, const ClienteOauth& cliente,
                                           plataforma::ConexaoLocal& conexao, const Retorno& retorno,
                                           const std::string& verificador, const std::string& idioma) {
    const std::string w(widget);
    if (!vazio_ou_ausente(retorno.erro)) {
        nucleo::registrar_log("aviso", "oauth", w + ": login recusado");
        if (cliente.proprio) {
            const int categoria = classificar_erro_oauth(widget, *retorno.erro, retorno.descricao, {});
            const std::string texto = texto_erro_oauth(categoria, widget, idioma);
            responder(conexao, kStatusOk, idioma, texto);
            return nucleo::erro(texto, nucleo::TipoDeErro::provedor);
        }
        responder(conexao, kStatusOk, idioma, no_idioma(kPaginaRecusada, idioma));
        return nucleo::erro(std::string(kConexaoNaoAutorizada));
    }
    auto troca = trocar_codigo(ctx, widget, cliente, *retorno.codigo, verificador, idioma);
    nucleo::Resultado<Tokens> tokens =
        troca ? tokens_da_resposta(*troca, std::nullopt, ctx.agora()) : nucleo::Resultado<Tokens>(troca.falha());
    const nucleo::Status gravado = [&]() -> nucleo::Status {
        if (!tokens) return tokens.falha();
        std::lock_guard trava(trava_oauth());
        return gravar_tokens(ctx, widget, *tokens);
    }();
    if (!gravado) {
        nucleo::registrar_log("erro", "oauth", w + ": troca do código falhou");
        // The provider's refusal is already worded for the user; anything else is not.
        const bool ajuda = gravado.falha().tipo == nucleo::TipoDeErro::provedor;
        responder(conexao, kStatusOk, idioma,
                  ajuda ? gravado.erro() : std::string(no_idioma(kPaginaTrocaFalhou, idioma)));
        return gravado.falha();
    }
    responder(conexao, kStatusOk, idioma, no_idioma(kPaginaConectada, idioma));
    return tokens;
}

}  // namespace

nucleo::Resultado<std::optional<std::string>> conectar_conta(ContextoServicos& ctx, std::string_view widget,
                                                             const std::optional<std::string>& idioma_pedido) {
    auto cliente = provedor_oauth(ctx, widget);
    if (!cliente) return cliente.falha();
    // One sign-in at a time. Nothing else ever waits on this lock, so the
    // wait for the browser holds up no token load and no other read.
    static std::mutex um_login;
    std::unique_lock login(um_login, std::try_to_lock);
    if (!login.owns_lock()) return nucleo::erro(std::string(kConexaoEmAndamento));

    const std::string idioma = idioma_do_login(idioma_pedido);
    const std::string w(widget);
    auto verificador = base64url_aleatorio(32);
    if (!verificador) return verificador.falha();
    auto state = base64url_aleatorio(16);
    if (!state) return state.falha();

    plataforma::EscutasLocais& escutas = *ctx.escutas;
    const bool outlook_proprio = widget == "outlook" && cliente->proprio;
    auto escutas_do_retorno = abrir_escutas(escutas, ctx.porta_login, outlook_proprio);
    if (!escutas_do_retorno) return escutas_do_retorno.falha();
    auto& [v4, v6] = *escutas_do_retorno;
    const std::string caminho = outlook_proprio ? "/" : "/retorno";

    auto desafio = desafio_pkce(*verificador);
    if (!desafio) return desafio.falha();
    const std::string url = url_de_autorizacao(*cliente, *state, *desafio);
    if (ctx.abrir_destino) {
        if (nucleo::Status s = ctx.abrir_destino(url); !s)
            nucleo::registrar_log("aviso", "oauth", w + ": o navegador não abriu: " + s.erro());
    }
    nucleo::registrar_log("info", "oauth", w + ": login aberto no navegador");

    // The program is ending: the wait for the browser ends with it.
    plataforma::EsperaCortavel parada;
    FimComOPrograma fim_com_o_programa(ctx.agente, parada);
    plataforma::EscutaLocal* const abertas[] = {v4.get(), v6.get()};
    const std::span<plataforma::EscutaLocal* const> lista(abertas, v6 ? 2 : 1);
    const auto prazo = std::chrono::steady_clock::now() + ctx.prazo_login;
    for (;;) {
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
        if (resta <= std::chrono::milliseconds(0))
            return nucleo::erro(std::string(kLoginForaDoPrazo), nucleo::TipoDeErro::prazo);
        plataforma::Chegada chegada = escutas.aguardar(lista, resta, parada);
        switch (chegada.tipo) {
            case plataforma::Chegada::Tipo::prazo:
                return nucleo::erro(std::string(kLoginForaDoPrazo), nucleo::TipoDeErro::prazo);
            case plataforma::Chegada::Tipo::parada:
                return nucleo::erro(std::string(nucleo::kGrupoParado));
            case plataforma::Chegada::Tipo::falha:
                nucleo::registrar_log("erro", "oauth", w + ": a espera pelo navegador falhou: " + chegada.texto);
                return nucleo::erro(std::move(chegada.texto));
            case plataforma::Chegada::Tipo::conexao:
                break;
        }
        std::unique_ptr<plataforma::ConexaoLocal> conexao = std::move(chegada.conexao);
        const std::string pedido = nucleo::utf8_com_substituicao(conexao->ler(4096, std::chrono::seconds(5)));
        auto retorno = ler_retorno(pedido, caminho, *state);
        if (!retorno || (vazio_ou_ausente(retorno->erro) && vazio_ou_ausente(retorno->codigo))) {
            responder(*conexao, kStatusNaoEncontrado, idioma, no_idioma(kPaginaNaoEncontrada, idioma));
            continue;
        }
        // The return is ours: nothing else is taken from here on, so a second
        // return finds the port closed instead of waiting in its queue.
        v4.reset();
        v6.reset();
        auto tokens = concluir_retorno(ctx, widget, *cliente, *conexao, *retorno, *verificador, idioma);
        if (!tokens) return tokens.falha();
        nucleo::registrar_log("info", "oauth", w + ": conta conectada");
        conexao.reset();
        login.unlock();
        nucleo::limpar_cache_do_servico(widget);
        return tokens->usuario;
    }
}

nucleo::Resultado<nucleo::Json> executar_oauth_conectar(ContextoServicos& ctx, const std::string& widget,
                                                        const std::optional<std::string>& idioma) {
    auto r = conectar_conta(ctx, widget, idioma);
    if (!r) return r.falha();
    const std::optional<std::string>& usuario = *r;
    if (widget == "mercado-livre") {
        if (!usuario || usuario->empty()) return nucleo::erro(std::string(kMercadoLivreSemUsuario));
        if (!ctx.mesclar_opcoes) return nucleo::erro("configuração indisponível");
        nucleo::Json mudancas = nucleo::Json::object();
        mudancas["usuario"] = *usuario;
        if (nucleo::Status s = ctx.mesclar_opcoes(widget, mudancas); !s) return s.falha();
    }
    if (ctx.emitir) ctx.emitir("conta-conectada", nucleo::Json(widget));
    return usuario ? nucleo::Json(*usuario) : nucleo::Json(nullptr);
}

}  // namespace trelvo::servicos
