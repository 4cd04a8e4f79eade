#include "casca/falsa.hpp"

namespace trelvo::casca {

namespace {
const char* kJanelaDestruida = "janela destruída";
}

// ---------------------------------------------------------------- JanelaFalsa

JanelaFalsa::JanelaFalsa(AplicacaoFalsa& app, OpcoesJanela opcoes, nucleo::IdJanela nativa)
    : app_(app), opcoes_(std::move(opcoes)), nativa_(nativa) {
    largura_ = opcoes_.largura;
    altura_ = opcoes_.altura;
    x_ = opcoes_.x.value_or(0);
    y_ = opcoes_.y.value_or(0);
    visivel_ = opcoes_.visivel;
    monitor_ = Monitor{0, 0, 1920, 1080, 1.0};
}

nucleo::Resultado<double> JanelaFalsa::escala() const {
    entrar("escala");
    std::lock_guard lk(m_);
    if (destruida_) return nucleo::erro(kJanelaDestruida);
    return escala_;
}
nucleo::Resultado<Tamanho> JanelaFalsa::tamanho_interno() const {
    entrar("tamanho_interno");
    std::lock_guard lk(m_);
    if (destruida_) return nucleo::erro(kJanelaDestruida);
    return Tamanho{static_cast<int>(largura_ * escala_ + 0.5), static_cast<int>(altura_ * escala_ + 0.5)};
}
nucleo::Resultado<Posicao> JanelaFalsa::posicao_externa() const {
    entrar("posicao_externa");
    std::lock_guard lk(m_);
    if (destruida_) return nucleo::erro(kJanelaDestruida);
    return Posicao{static_cast<int>(x_ * escala_), static_cast<int>(y_ * escala_)};
}
nucleo::Resultado<std::optional<Monitor>> JanelaFalsa::monitor_atual() const {
    entrar("monitor_atual");
    std::lock_guard lk(m_);
    if (destruida_) return nucleo::erro(kJanelaDestruida);
    return monitor_;
}
nucleo::Resultado<std::optional<Monitor>> JanelaFalsa::monitor_primario() const {
    entrar("monitor_primario");
    std::lock_guard lk(m_);
    if (destruida_) return nucleo::erro(kJanelaDestruida);
    return std::optional<Monitor>(Monitor{0, 0, 1920, 1080, escala_});
}
nucleo::Resultado<bool> JanelaFalsa::visivel() const {
    entrar("visivel");
    std::lock_guard lk(m_);
    if (destruida_) return nucleo::erro(kJanelaDestruida);
    return visivel_;
}
nucleo::Resultado<nucleo::IdJanela> JanelaFalsa::janela_nativa() const {
    entrar("janela_nativa");
    std::lock_guard lk(m_);
    if (destruida_) return nucleo::erro(kJanelaDestruida);
    return nativa_;
}

void JanelaFalsa::entrar(std::string_view chamada) const {
    std::function<void(std::string_view)> antes;
    {
        std::lock_guard lk(m_);
        antes = antes_de_cada_chamada_;
    }
    if (antes) antes(chamada);
}

void JanelaFalsa::antes_de_cada_chamada(std::function<void(std::string_view)> f) {
    std::lock_guard lk(m_);
    antes_de_cada_chamada_ = std::move(f);
}

nucleo::Status JanelaFalsa::registrar(std::string op) {
    entrar(op);
    std::lock_guard lk(m_);
    if (destruida_) return nucleo::erro(kJanelaDestruida);
    ops_.push_back(std::move(op));
    return {};
}

nucleo::Status JanelaFalsa::mostrar() {
    auto s = registrar("mostrar");
    if (s) {
        std::lock_guard lk(m_);
        visivel_ = true;
    }
    return s;
}
nucleo::Status JanelaFalsa::mostrar_sem_foco() {
    auto s = registrar("mostrar_sem_foco");
    if (s) {
        std::lock_guard lk(m_);
        visivel_ = true;
    }
    return s;
}
nucleo::Status JanelaFalsa::esconder() {
    auto s = registrar("esconder");
    if (s) {
        std::lock_guard lk(m_);
        visivel_ = false;
    }
    return s;
}
nucleo::Status JanelaFalsa::focar() { return registrar("focar"); }
nucleo::Status JanelaFalsa::restaurar() { return registrar("restaurar"); }
nucleo::Status JanelaFalsa::fechar() {
    auto s = registrar("fechar");
    if (!s) return s;
    app_.no_principal([this, self = shared_from_this()] {
        {
            std::lock_guard lk(m_);
            if (fechando_) return;  // one close at a time, as in the real shell
            fechando_ = true;
        }
        descarregar([this, self] {
            disparar(EventoJanela::fechamento_pedido);
            app_.no_principal([self] { self->marcar_destruida(); });
        });
    });
    return s;
}

nucleo::Status JanelaFalsa::reciclar() {
    auto s = registrar("reciclar");
    if (!s) return s;
    {
        std::lock_guard lk(m_);
        visivel_ = false;  // off the screen at once, as a close
    }
    app_.no_principal([this, self = shared_from_this()] {
        {
            std::lock_guard lk(m_);
            if (fechando_ || reciclando_) return;
            reciclando_ = true;
        }
        descarregar([this, self] {
            {
                std::lock_guard lk(m_);
                reciclando_ = false;
                if (fechando_ || destruida_) return;  // a close asked meanwhile wins
                ++cargas_;
                recebidos_.clear();
            }
            disparar(EventoJanela::reciclada);
        });
    });
    return s;
}

int JanelaFalsa::cargas() const {
    std::lock_guard lk(m_);
    return cargas_;
}

void JanelaFalsa::definir_pagina_descarrega(std::function<void(std::function<void()>)> pagina) {
    std::lock_guard lk(m_);
    pagina_descarrega_ = std::move(pagina);
}

void JanelaFalsa::descarregar(std::function<void()> depois) {
    std::function<void(std::function<void()>)> pagina;
    {
        std::lock_guard lk(m_);
        pagina = pagina_descarrega_;
    }
    if (!pagina) {
        depois();
        return;
    }
    // The page answers once; later answers change nothing.
    auto uma_vez = std::make_shared<std::function<void()>>(std::move(depois));
    pagina([this, uma_vez] {
        app_.no_principal([uma_vez] {
            if (auto f = std::exchange(*uma_vez, nullptr)) f();
        });
    });
}
nucleo::Status JanelaFalsa::definir_tamanho(double largura, double altura) {
    auto s = registrar("tamanho " + std::to_string(static_cast<long long>(largura)) + "x" +
                       std::to_string(static_cast<long long>(altura)));
    if (s) {
        std::lock_guard lk(m_);
        if (geometria_retida_) return s;
        largura_ = largura;
        altura_ = altura;
    }
    return s;
}
nucleo::Status JanelaFalsa::definir_posicao(double x, double y) {
    auto s = registrar("posicao " + std::to_string(static_cast<long long>(x)) + "," +
                       std::to_string(static_cast<long long>(y)));
    if (s) {
        std::lock_guard lk(m_);
        if (geometria_retida_) return s;
        x_ = x;
        y_ = y;
    }
    return s;
}
nucleo::Status JanelaFalsa::definir_sempre_no_topo(bool sim) { return registrar(sim ? "topo 1" : "topo 0"); }
nucleo::Status JanelaFalsa::definir_titulo(std::string titulo) { return registrar("titulo " + titulo); }
nucleo::Status JanelaFalsa::definir_tipo_doca(bool sim) {
    {
        std::lock_guard lk(m_);
        if (visivel_ && !destruida_) return nucleo::erro("janela já visível");
    }
    return registrar(sim ? "doca 1" : "doca 0");
}
nucleo::Status JanelaFalsa::avaliar_script(std::string js) { return registrar("script " + js); }

void JanelaFalsa::ao_evento(std::function<void(EventoJanela)> ouvinte) {
    std::lock_guard lk(m_);
    ouvintes_.push_back(std::move(ouvinte));
}

std::vector<std::string> JanelaFalsa::operacoes() const {
    std::lock_guard lk(m_);
    return ops_;
}
void JanelaFalsa::limpar_operacoes() {
    std::lock_guard lk(m_);
    ops_.clear();
}
std::vector<EventoApp> JanelaFalsa::eventos_recebidos() const {
    std::lock_guard lk(m_);
    return recebidos_;
}
void JanelaFalsa::reter_geometria(bool sim) {
    std::lock_guard lk(m_);
    geometria_retida_ = sim;
}
void JanelaFalsa::definir_escala(double s) {
    std::lock_guard lk(m_);
    escala_ = s;
}
void JanelaFalsa::definir_monitor_atual(std::optional<Monitor> m) {
    std::lock_guard lk(m_);
    monitor_ = m;
}
bool JanelaFalsa::destruida() const {
    std::lock_guard lk(m_);
    return destruida_;
}

void JanelaFalsa::disparar(EventoJanela e) {
    app_.no_principal([this, e, self = shared_from_this()] {
        std::vector<std::function<void(EventoJanela)>> copia;
        {
            std::lock_guard lk(m_);
            copia = ouvintes_;
        }
        for (auto& f : copia) f(e);
    });
}

void JanelaFalsa::receber_evento(const EventoApp& e) {
    std::lock_guard lk(m_);
    if (!destruida_) recebidos_.push_back(e);
}

void JanelaFalsa::marcar_destruida() {
    std::vector<std::function<void(EventoJanela)>> copia;
    {
        std::lock_guard lk(m_);
        if (destruida_) return;
        destruida_ = true;
        visivel_ = false;
        copia = ouvintes_;
    }
    app_.remover_janela(rotulo());
    for (auto& f : copia) f(EventoJanela::destruida);
}

// ---------------------------------------------------------------- BandejaFalsa

nucleo::Status BandejaFalsa::definir_menu(Menu menu) {
    std::lock_guard lk(m_);
    o_.menu = std::move(menu);
    return {};
}
nucleo::Status BandejaFalsa::definir_dica(std::string dica) {
    std::lock_guard lk(m_);
    o_.dica = std::move(dica);
    return {};
}
nucleo::Status BandejaFalsa::definir_imagem(Imagem imagem) {
    std::lock_guard lk(m_);
    o_.imagem = std::move(imagem);
    return {};
}
Menu BandejaFalsa::menu() const {
    std::lock_guard lk(m_);
    return o_.menu;
}
std::string BandejaFalsa::dica() const {
    std::lock_guard lk(m_);
    return o_.dica;
}
std::optional<Imagem> BandejaFalsa::imagem() const {
    std::lock_guard lk(m_);
    return o_.imagem;
}
void BandejaFalsa::clicar(EventoBandeja e) {
    app_.no_principal([this, e] {
        if (o_.ao_clicar) o_.ao_clicar(e);
    });
}
void BandejaFalsa::escolher(std::string id_item) {
    app_.no_principal([this, id_item] {
        if (o_.ao_escolher) o_.ao_escolher(id_item);
    });
}

// ---------------------------------------------------------------- AplicacaoFalsa

AplicacaoFalsa::AplicacaoFalsa(Construcao c)
    : ctx_(std::move(c.contexto)),
      ao_comando_(std::move(c.ao_comando)),
      estados_(c.estados ? c.estados : std::make_shared<EstadoGerenciado>()),
      principal_(std::this_thread::get_id()) {}

nucleo::Resultado<std::shared_ptr<AplicacaoFalsa>> AplicacaoFalsa::criar(Construcao c) {
    auto configurar = std::move(c.configurar);
    std::shared_ptr<AplicacaoFalsa> app(new AplicacaoFalsa(std::move(c)));
    for (const auto& o : app->ctx_.janelas) {
        auto j = app->criar_janela(o);
        if (!j) return j.falha();
    }
    if (configurar) {
        auto s = configurar(*app);
        if (!s) return s.falha();
    }
    return app;
}

std::shared_ptr<Janela> AplicacaoFalsa::janela(const std::string& rotulo) const { return janela_falsa(rotulo); }

std::shared_ptr<JanelaFalsa> AplicacaoFalsa::janela_falsa(const std::string& rotulo) const {
    std::lock_guard lk(m_);
    auto it = janelas_.find(rotulo);
    return it == janelas_.end() ? nullptr : it->second;
}

std::vector<std::string> AplicacaoFalsa::rotulos() const {
    std::lock_guard lk(m_);
    std::vector<std::string> r;
    for (auto& [k, v] : janelas_) r.push_back(k);
    return r;
}

nucleo::Resultado<std::shared_ptr<Janela>> AplicacaoFalsa::criar_janela(OpcoesJanela opcoes) {
    std::lock_guard lk(m_);
    if (encerrada_) return nucleo::erro("aplicação encerrada");
    if (falha_criacao_) {
        auto e = std::move(*falha_criacao_);
        falha_criacao_.reset();
        return nucleo::erro(e);
    }
    if (opcoes.rotulo.empty()) return nucleo::erro("rótulo de janela vazio");
    if (janelas_.count(opcoes.rotulo)) return nucleo::erro("já existe uma janela com o rótulo " + opcoes.rotulo);
    auto rotulo = opcoes.rotulo;
    auto j = std::make_shared<JanelaFalsa>(*this, std::move(opcoes), proxima_nativa_++);
    janelas_[rotulo] = j;
    ++criadas_;
    return std::shared_ptr<Janela>(j);
}

int AplicacaoFalsa::janelas_criadas() const {
    std::lock_guard lk(m_);
    return criadas_;
}

void AplicacaoFalsa::remover_janela(const std::string& rotulo) {
    std::lock_guard lk(m_);
    janelas_.erase(rotulo);
}

// The posts from other threads wake the loop while still holding the lock: a post may be the last
// thing the loop waits for, and the owner may destroy the shell as soon as its run returned, so the
// poster must be done with the condition before the loop can see what it posted.
bool AplicacaoFalsa::no_principal(std::function<void()> f) {
    std::lock_guard lk(m_);
    if (encerrada_) return false;
    fila_.push_back(std::move(f));
    cv_.notify_all();
    return true;
}

bool AplicacaoFalsa::na_thread_principal() const { return std::this_thread::get_id() == principal_; }

Adiamento AplicacaoFalsa::depois(std::chrono::milliseconds espera, std::function<void()> f) {
    auto cancelado = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lk(m_);
    if (encerrada_) return {};
    temporizadores_.push_back({relogio_->monotonico() + std::max(espera, std::chrono::milliseconds(0)),
                               ++ordem_dos_temporizadores_, std::move(f), cancelado});
    cv_.notify_all();
    return Adiamento(std::move(cancelado));
}

void AplicacaoFalsa::usar_relogio(nucleo::Relogio& relogio) {
    std::lock_guard lk(m_);
    relogio_ = &relogio;
}

std::optional<AplicacaoFalsa::Temporizador> AplicacaoFalsa::tirar_temporizador_vencido() {
    std::vector<Temporizador> cancelados;  // dropped after the lock: a closure may own what takes it
    std::lock_guard lk(m_);
    for (auto it = temporizadores_.begin(); it != temporizadores_.end();) {
        if (it->cancelado->load()) {
            cancelados.push_back(std::move(*it));
            it = temporizadores_.erase(it);
        } else {
            ++it;
        }
    }
    auto it = std::min_element(temporizadores_.begin(), temporizadores_.end(), [](const auto& a, const auto& b) {
        return std::tie(a.quando, a.ordem) < std::tie(b.quando, b.ordem);
    });
    if (it == temporizadores_.end() || it->quando > relogio_->monotonico()) return std::nullopt;
    Temporizador t = std::move(*it);
    temporizadores_.erase(it);
    return t;
}

std::size_t AplicacaoFalsa::rodar_temporizadores() {
    std::size_t n = 0;
    while (auto t = tirar_temporizador_vencido()) {
        // Cancelled after it was taken out: on a real loop it would not have started either.
        if (t->cancelado->load()) continue;
        t->f();
        ++n;
    }
    return n;
}

std::optional<std::chrono::steady_clock::time_point> AplicacaoFalsa::proximo_temporizador() const {
    std::optional<std::chrono::steady_clock::time_point> r;
    for (const auto& t : temporizadores_)
        if (!t.cancelado->load() && (!r || t.quando < *r)) r = t.quando;
    return r;
}

std::vector<std::chrono::milliseconds> AplicacaoFalsa::temporizadores() const {
    std::lock_guard lk(m_);
    const auto agora = relogio_->monotonico();
    std::vector<std::chrono::milliseconds> v;
    for (const auto& t : temporizadores_)
        if (!t.cancelado->load())
            v.push_back(std::max(std::chrono::milliseconds(0),
                                 std::chrono::duration_cast<std::chrono::milliseconds>(t.quando - agora)));
    std::sort(v.begin(), v.end());
    return v;
}

std::size_t AplicacaoFalsa::processar_fila() {
    std::size_t n = 0;
    for (;;) {
        std::function<void()> f;
        {
            std::lock_guard lk(m_);
            if (fila_.empty()) return n;
            f = std::move(fila_.front());
            fila_.pop_front();
        }
        f();
        ++n;
    }
}

void AplicacaoFalsa::entregar(const EventoApp& e) {
    std::vector<std::shared_ptr<JanelaFalsa>> alvos;
    std::vector<std::function<void(const EventoApp&)>> ouvintes;
    {
        std::lock_guard lk(m_);
        eventos_.push_back(e);
        for (auto& [rotulo, j] : janelas_) {
            if (!rotulo_com_permissao(rotulo)) continue;
            if (!e.alvo || *e.alvo == rotulo) alvos.push_back(j);
        }
        for (auto& [id, nome, f] : ouvintes_)
            if (nome.empty() || nome == e.nome) ouvintes.push_back(f);
    }
    for (auto& j : alvos) j->receber_evento(e);
    if (!ouvintes.empty())
        no_principal([ouvintes = std::move(ouvintes), e] {
            for (auto& f : ouvintes) f(e);
        });
}

void AplicacaoFalsa::emitir(std::string evento, nucleo::Json payload) {
    entregar(EventoApp{std::move(evento), std::move(payload), std::nullopt, ""});
}

void AplicacaoFalsa::emitir_para(std::string rotulo, std::string evento, nucleo::Json payload) {
    entregar(EventoApp{std::move(evento), std::move(payload), std::move(rotulo), ""});
}

std::uint64_t AplicacaoFalsa::ouvir(std::string evento, std::function<void(const EventoApp&)> f) {
    std::lock_guard lk(m_);
    auto id = proximo_ouvinte_++;
    ouvintes_.emplace_back(id, std::move(evento), std::move(f));
    return id;
}

void AplicacaoFalsa::deixar_de_ouvir(std::uint64_t id) {
    std::lock_guard lk(m_);
    std::erase_if(ouvintes_, [id](auto& t) { return std::get<0>(t) == id; });
}

nucleo::Resultado<std::shared_ptr<Bandeja>> AplicacaoFalsa::criar_bandeja(OpcoesBandeja opcoes) {
    std::lock_guard lk(m_);
    if (falha_bandeja_) {
        auto e = std::move(*falha_bandeja_);
        falha_bandeja_.reset();
        return nucleo::erro(e);
    }
    if (bandejas_.count(opcoes.id)) return nucleo::erro("já existe uma bandeja com o id " + opcoes.id);
    auto id = opcoes.id;
    auto b = std::make_shared<BandejaFalsa>(*this, std::move(opcoes));
    bandejas_[id] = b;
    return std::shared_ptr<Bandeja>(b);
}

std::shared_ptr<Bandeja> AplicacaoFalsa::bandeja(const std::string& id) const { return bandeja_falsa(id); }

std::shared_ptr<BandejaFalsa> AplicacaoFalsa::bandeja_falsa(const std::string& id) const {
    std::lock_guard lk(m_);
    auto it = bandejas_.find(id);
    return it == bandejas_.end() ? nullptr : it->second;
}

void AplicacaoFalsa::sair(int codigo) {
    std::lock_guard lk(m_);
    if (!saida_) saida_ = codigo;
    cv_.notify_all();
}

std::optional<int> AplicacaoFalsa::codigo_de_saida() const {
    std::lock_guard lk(m_);
    return saida_;
}

int AplicacaoFalsa::executar(std::function<void(Aplicacao&, const EventoExecucao&)> ao_evento) {
    if (ao_evento) ao_evento(*this, {TipoEventoExecucao::pronto, 0});
    for (;;) {
        processar_fila();
        rodar_temporizadores();
        std::unique_lock lk(m_);
        if (saida_ && fila_.empty()) break;
        const auto pronto = [this] { return saida_.has_value() || !fila_.empty(); };
        if (auto proximo = proximo_temporizador()) {
            // The real time its clock says is left; a fake clock's timers run once the test moves it on.
            const auto falta = *proximo - relogio_->monotonico();
            cv_.wait_for(lk, std::max<std::chrono::steady_clock::duration>(falta, std::chrono::milliseconds(1)),
                         pronto);
        } else {
            cv_.wait(lk, pronto);
        }
    }
    int codigo = *codigo_de_saida();
    // Every page writes what it holds before the run events, as in the real shell.
    auto faltam = std::make_shared<std::size_t>(0);
    {
        std::vector<std::shared_ptr<JanelaFalsa>> todas;
        {
            std::lock_guard lk(m_);
            for (auto& [r, j] : janelas_) todas.push_back(j);
        }
        *faltam = todas.size();
        for (auto& j : todas) j->descarregar([faltam] { --*faltam; });
    }
    for (;;) {
        processar_fila();
        std::unique_lock lk(m_);
        if (*faltam == 0 && fila_.empty()) break;
        cv_.wait(lk, [this, faltam] { return *faltam == 0 || !fila_.empty(); });
    }
    if (ao_evento) ao_evento(*this, {TipoEventoExecucao::saida_pedida, codigo});
    processar_fila();
    std::vector<Temporizador> soltos;  // dropped after the lock
    {
        std::lock_guard lk(m_);
        encerrada_ = true;
        fila_.clear();
        soltos.swap(temporizadores_);
    }
    if (ao_evento) ao_evento(*this, {TipoEventoExecucao::saida, codigo});
    return codigo;
}

std::vector<EventoApp> AplicacaoFalsa::eventos() const {
    std::lock_guard lk(m_);
    return eventos_;
}

std::future<RespostaIpc::Valor> AplicacaoFalsa::invocar(const std::string& rotulo, std::string comando,
                                                        nucleo::Json args) {
    auto promessa = std::make_shared<std::promise<RespostaIpc::Valor>>();
    auto futuro = promessa->get_future();
    auto j = janela_falsa(rotulo);
    ChamadaIpc c;
    c.comando = std::move(comando);
    c.args = args.is_null() ? nucleo::Json::object() : std::move(args);
    c.rotulo = rotulo;
    c.janela_nativa = j ? j->nativa_ : 0;
    c.resposta = std::make_shared<RespostaIpc>([promessa](RespostaIpc::Valor v) { promessa->set_value(std::move(v)); });
    auto chamar = [this, c = std::move(c)]() mutable {
        if (ao_comando_) ao_comando_(std::move(c));
    };
    if (na_thread_principal()) chamar();
    else if (!no_principal(std::move(chamar))) {
        // The closure (and with it the reply) is dropped: "sem resposta".
    }
    return futuro;
}

nucleo::Status AplicacaoFalsa::emitir_da_pagina(const std::string& rotulo, std::string evento, nucleo::Json payload,
                                                std::optional<std::string> alvo) {
    if (!rotulo_com_permissao(rotulo)) return nucleo::erro("janela sem permissão: " + rotulo);
    entregar(EventoApp{std::move(evento), std::move(payload), std::move(alvo), rotulo});
    return {};
}

void AplicacaoFalsa::falhar_proxima_criacao(std::string erro) {
    std::lock_guard lk(m_);
    falha_criacao_ = std::move(erro);
}

void AplicacaoFalsa::falhar_proxima_bandeja(std::string erro) {
    std::lock_guard lk(m_);
    falha_bandeja_ = std::move(erro);
}

}  // namespace trelvo::casca
