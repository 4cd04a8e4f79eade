#include "casca/gtk/aplicacao_gtk.hpp"

#include <cstdio>
#include <future>

#include "casca/ponte.hpp"
#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::casca::gtk {

std::vector<std::string> AplicacaoGtk::rotulos() const {
    std::lock_guard lk(m_);
    std::vector<std::string> r;
    for (auto& [k, v] : janelas_) r.push_back(k);
    return r;
}

nucleo::Resultado<std::shared_ptr<Janela>> AplicacaoGtk::criar_janela(OpcoesJanela o) {
    if (na_thread_principal()) return criar_janela_aqui(std::move(o));
    auto p = std::make_shared<std::promise<nucleo::Resultado<std::shared_ptr<Janela>>>>();
    auto f = p->get_future();
    if (!no_principal([this, p, o = std::move(o)]() mutable { p->set_value(criar_janela_aqui(std::move(o))); }))
        return nucleo::erro(kEncerrada);
    try {
        return f.get();
    } catch (const std::future_error&) {
        return nucleo::erro(kEncerrada);  // dropped at shutdown
    }
}

std::uint64_t AplicacaoGtk::ouvir(std::string evento, std::function<void(const EventoApp&)> f) {
    std::lock_guard lk(m_);
    auto id = proximo_ouvinte_++;
    ouvintes_.emplace_back(id, std::move(evento), std::move(f));
    return id;
}

nucleo::Resultado<std::shared_ptr<Bandeja>> AplicacaoGtk::criar_bandeja(OpcoesBandeja o) {
    if (!na_thread_principal()) {
        auto p = std::make_shared<std::promise<nucleo::Resultado<std::shared_ptr<Bandeja>>>>();
        auto f = p->get_future();
        if (!no_principal([this, p, o = std::move(o)]() mutable { p->set_value(criar_bandeja(std::move(o))); }))
            return nucleo::erro(kEncerrada);
        try {
            return f.get();
        } catch (const std::future_error&) {
            return nucleo::erro(kEncerrada);
        }
    }
    std::lock_guard lk(m_);
    if (bandejas_.count(o.id)) return nucleo::erro("já existe uma bandeja com o id " + o.id);
    auto id = o.id;
    auto b = std::make_shared<BandejaGtk>(fila_, std::move(o));
    auto s = b->construir();
    if (!s) return s.falha();
    bandejas_[id] = b;
    return std::shared_ptr<Bandeja>(b);
}

AplicacaoGtk::~AplicacaoGtk() {
    fila_->encerrar();
    // A window left open would keep signal handlers and event filters that point at its JanelaGtk,
    // which this map alone keeps alive; only the main thread may destroy a window.
    if (!na_thread_principal()) return;
    std::vector<std::shared_ptr<JanelaGtk>> restantes;
    {
        std::lock_guard lk(m_);
        for (auto& [rotulo, j] : janelas_) restantes.push_back(j);
    }
    for (auto& j : restantes) j->fechar_com_a_aplicacao();
    // No loop may turn again to send the windows' destruction.
    if (!restantes.empty())
        if (GdkDisplay* d = gdk_display_get_default()) gdk_display_flush(d);
}

void AplicacaoGtk::sair(int codigo) {
    no_principal([this, codigo] {
        if (saindo_) return;
        saindo_ = true;
        codigo_ = codigo;
        // The loop keeps turning while the pages write what they hold:
        // their saves are commands answered on this thread.
        descarregar_todas([this, codigo] {
            if (ao_evento_) ao_evento_(*this, {TipoEventoExecucao::saida_pedida, codigo});
            if (rodando_) gtk_main_quit();
        });
    });
}

int AplicacaoGtk::executar(std::function<void(Aplicacao&, const EventoExecucao&)> ao_evento) {
    ao_evento_ = std::move(ao_evento);
    no_principal([this] {
        if (ao_evento_ && !saindo_) ao_evento_(*this, {TipoEventoExecucao::pronto, 0});
    });
    rodando_ = true;
    if (!saindo_) gtk_main();
    rodando_ = false;
    // No loop runs the queue any more: closing it first releases every
    // thread waiting on a post (a window being created), so that the exit
    // steps can join those threads.
    fila_->encerrar();
    if (ao_evento_)
        nucleo::executar_protegido(kOrigemLog, [&] { ao_evento_(*this, {TipoEventoExecucao::saida, codigo_}); });
    return codigo_;
}

void AplicacaoGtk::descarregar_todas(std::function<void()> depois) {
    std::vector<std::shared_ptr<JanelaGtk>> todas;
    {
        std::lock_guard lk(m_);
        for (auto& [rotulo, j] : janelas_) todas.push_back(j);
    }
    if (todas.empty()) {
        depois();
        return;
    }
    auto faltam = std::make_shared<std::size_t>(todas.size());
    auto fim = std::make_shared<std::function<void()>>(std::move(depois));
    for (auto& j : todas)
        j->descarregar([faltam, fim] {
            if (--*faltam == 0) (*fim)();
        });
}

void AplicacaoGtk::entregar(const EventoApp& e) {
    std::vector<std::shared_ptr<JanelaGtk>> alvos;
    std::vector<std::function<void(const EventoApp&)>> ouvintes;
    {
        std::lock_guard lk(m_);
        for (auto& [rotulo, j] : janelas_)
            if (j->com_ponte() && (!e.alvo || *e.alvo == rotulo)) alvos.push_back(j);
        for (auto& [id, nome, f] : ouvintes_)
            if (nome.empty() || nome == e.nome) ouvintes.push_back(f);
    }
    if (!alvos.empty()) {
        auto js = script_de_evento(e.nome, e.payload, e.alvo);
        for (auto& j : alvos) j->avaliar(js);
    }
    for (auto& f : ouvintes) nucleo::executar_protegido(kOrigemLog, [&] { f(e); });
}

void AplicacaoGtk::entregar_depois(EventoApp e) {
    // Posted even on the main thread: callers emit while holding locks.
    auto self = weak_from_this();
    no_principal([self, e = std::move(e)] {
        if (auto app = self.lock()) app->entregar(e);
    });
}

nucleo::Resultado<std::shared_ptr<Janela>> AplicacaoGtk::criar_janela_aqui(OpcoesJanela o) {
    if (o.rotulo.empty()) return nucleo::erro("rótulo de janela vazio");
    {
        std::lock_guard lk(m_);
        if (janelas_.count(o.rotulo)) return nucleo::erro("já existe uma janela com o rótulo " + o.rotulo);
    }
    if (opcoes_.aceleracao_forcada) o.aceleracao = *opcoes_.aceleracao_forcada;
    auto j = std::make_shared<JanelaGtk>(*this, fila_, std::move(o));
    WebKitWebView* relacionada = nullptr;
    {
        std::lock_guard lk(m_);
        for (auto& [k, v] : janelas_)
            if (v->view() && v->processo() == j->processo()) {
                relacionada = v->view();
                break;
            }
    }
    auto s = j->construir(contexto_web_, relacionada, ctx_.info);
    if (!s) return s.falha();
    marcar_carga(j->rotulo(), "janela");
    std::lock_guard lk(m_);
    janelas_[j->rotulo()] = j;
    return std::shared_ptr<Janela>(j);
}

void AplicacaoGtk::cb_esquema(WebKitURISchemeRequest* req, gpointer p) {
    auto* app = static_cast<AplicacaoGtk*>(p);
    std::string uri = webkit_uri_scheme_request_get_uri(req);
    if (g_getenv("TRELVO_DEPURAR")) std::fprintf(stderr, "casca: pedido %s\n", uri.c_str());
    std::optional<Recurso> r;
    if (uri.starts_with(std::string(kOrigem) + "/") && app->ctx_.recursos) {
        try {
            r = app->ctx_.recursos->buscar(std::string_view(uri).substr(kOrigem.size()));
        } catch (const std::exception& e) {
            nucleo::registrar_log("erro", kOrigemLog, std::string("falha ao servir ") + uri + ": " + e.what());
        }
    }
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", std::string(politica_de_conteudo()).c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    GInputStream* fluxo;
    gint64 tamanho;
    if (r) {
        auto* dados = new std::vector<std::uint8_t>(std::move(r->bytes));
        GBytes* b = g_bytes_new_with_free_func(
            dados->data(), dados->size(), [](gpointer d) { delete static_cast<std::vector<std::uint8_t>*>(d); }, dados);
        tamanho = static_cast<gint64>(g_bytes_get_size(b));
        fluxo = g_memory_input_stream_new_from_bytes(b);
        g_bytes_unref(b);
    } else {
        fluxo = g_memory_input_stream_new();
        tamanho = 0;
    }
    WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(fluxo, tamanho);
    if (r) {
        webkit_uri_scheme_response_set_status(resp, 200, "OK");
        webkit_uri_scheme_response_set_content_type(resp, r->mime.c_str());
        // The header list replaces the response's own, so it names the type too.
        soup_message_headers_replace(headers, "Content-Type", r->mime.c_str());
    } else {
        webkit_uri_scheme_response_set_status(resp, 404, "Not Found");
        webkit_uri_scheme_response_set_content_type(resp, "text/plain");
        soup_message_headers_replace(headers, "Content-Type", "text/plain");
    }
    webkit_uri_scheme_response_set_http_headers(resp, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(req, resp);
    g_object_unref(resp);
    g_object_unref(fluxo);
}

nucleo::Status AplicacaoGtk::iniciar() {
    WebKitWebsiteDataManager* dados = nullptr;
    std::optional<std::filesystem::path> pasta = opcoes_.pasta_web;
    if (!pasta && opcoes_.usar_pasta_de_dados)
        if (auto base = nucleo::pasta_de_dados()) pasta = *base / "webview";
    if (pasta) {
        // Made here, the user's alone: the web view would make it with the default mode.
        (void)nucleo::criar_pastas(*pasta / "cache");
        auto base = pasta->string();
        auto cache = (*pasta / "cache").string();
        dados = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                                         base.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    } else {
        dados = webkit_website_data_manager_new_ephemeral();
    }
    if (opcoes_.limite_memoria_web_mib) {
        WebKitMemoryPressureSettings* m = webkit_memory_pressure_settings_new();
        webkit_memory_pressure_settings_set_memory_limit(m, *opcoes_.limite_memoria_web_mib);
        webkit_memory_pressure_settings_set_poll_interval(m, opcoes_.intervalo_memoria_s);
        contexto_web_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", dados,
                                                        "memory-pressure-settings", m, nullptr));
        webkit_memory_pressure_settings_free(m);
    } else {
        contexto_web_ = webkit_web_context_new_with_website_data_manager(dados);
    }
    g_object_unref(dados);
    if (opcoes_.ao_carregar)
        g_signal_connect(contexto_web_, "initialize-web-extensions", G_CALLBACK(+[](WebKitWebContext*, gpointer p) {
                             static_cast<AplicacaoGtk*>(p)->marcar_carga("", "processo-web");
                         }),
                         this);
    webkit_web_context_set_cache_model(contexto_web_, opcoes_.cache_de_navegador ? WEBKIT_CACHE_MODEL_WEB_BROWSER
                                                                                 : WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    std::string esquema(kEsquema);
    webkit_web_context_register_uri_scheme(contexto_web_, esquema.c_str(), &AplicacaoGtk::cb_esquema, this, nullptr);
    WebKitSecurityManager* seg = webkit_web_context_get_security_manager(contexto_web_);
    webkit_security_manager_register_uri_scheme_as_secure(seg, esquema.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(seg, esquema.c_str());
    marcar_carga("", "contexto-web");

    for (const auto& o : ctx_.janelas) {
        auto j = criar_janela_aqui(o);
        if (!j) return j.falha();
    }
    if (ctx_.icone_padrao)
        if (GdkPixbuf* p = pixbuf_de(*ctx_.icone_padrao)) {
            gtk_window_set_default_icon(p);
            g_object_unref(p);
        }
    return {};
}

}  // namespace trelvo::casca::gtk
