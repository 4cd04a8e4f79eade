#include "barra/vidro.hpp"

#include <algorithm>
#include <cstdio>

#include "nucleo/log.hpp"

namespace trelvo::barra {

using namespace std::chrono_literals;

EstadoVidro& estado_vidro() {
    static EstadoVidro* e = new EstadoVidro();  // the worker may still read it while the process ends
    return *e;
}

std::uint64_t hash_do_quadro(std::span<const std::uint8_t> pixels) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : pixels) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

TamanhoDoQuadro tamanho_do_quadro(const plataforma::Retangulo& barra) {
    const auto metade = [](std::int32_t v) { return static_cast<std::uint32_t>(std::max(v / 2, 1)); };
    return {metade(barra.largura()), metade(barra.altura())};
}

bool publicar_quadro(EstadoVidro& e, std::vector<std::uint8_t> pixels, std::uint32_t largura, std::uint32_t altura) {
    const std::uint64_t h = hash_do_quadro(pixels);
    std::lock_guard lk(e.m);
    if (!e.rastreio_ligado.load() || !e.composicao.load()) return false;
    if (e.quadro && e.quadro->hash == h && e.quadro->largura == largura && e.quadro->altura == altura) return false;
    e.quadro = QuadroDoVidro{std::move(pixels), h, largura, altura};
    e.versao.fetch_add(1);
    return true;
}

void descartar_quadro(EstadoVidro& e) {
    std::lock_guard lk(e.m);
    e.quadro.reset();
}

std::vector<std::uint8_t> vidro_quadro(EstadoVidro& e, std::uint64_t versao) {
    // The common case, a page that has the current frame, never waits for the worker.
    if (versao == e.versao.load()) return {};
    std::lock_guard lk(e.m);
    const std::uint64_t atual = e.versao.load();
    if (versao == atual || !e.quadro) return {};
    const auto& q = *e.quadro;
    std::vector<std::uint8_t> r;
    r.reserve(16 + q.pixels.size());
    const auto escrever = [&r](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) r.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    escrever(atual, 8);
    escrever(q.largura, 4);
    escrever(q.altura, 4);
    r.insert(r.end(), q.pixels.begin(), q.pixels.end());
    return r;
}

// ---- Overlap tracking ----

void to_json(nucleo::Json& j, const ComposicaoDoVidro& c) { nucleo::escrever_registro(j, c); }

std::optional<plataforma::Retangulo> janela_sobre_barra(plataforma::ConsultaDeJanelas& c, nucleo::IdJanela barra,
                                                        nucleo::IdJanela j, const plataforma::Retangulo& b) {
    if (j == barra) return std::nullopt;
    auto r = c.retangulo(j);
    if (!r || r->esquerda >= r->direita || r->topo >= r->base) return std::nullopt;
    const bool cruza = std::max(r->esquerda, b.esquerda) < std::min(r->direita, b.direita) &&
                       std::max(r->topo, b.topo) < std::min(r->base, b.base);
    if (!cruza || c.encoberta(j)) return std::nullopt;
    return r;
}

JanelasSobreBarra::JanelasSobreBarra(plataforma::ConsultaDeJanelas& consulta, EstadoVidro& vidro,
                                     std::function<void()> acordar)
    : consulta_(consulta), vidro_(vidro), acordar_(std::move(acordar)) {}

void JanelasSobreBarra::esquecer() {
    sobrepostas_.clear();
    retangulo_.reset();
    descartar_quadro(vidro_);
}

void JanelasSobreBarra::acompanhar_janelas(bool ligar) {
    if (vidro_.rastreio_ligado.exchange(ligar) == ligar) return;
    if (ligar) remapear_janelas_sobre_barra(barra_);
    else esquecer();
    acordar_();
}

bool JanelasSobreBarra::composicao_mudou(bool ativa) {
    // Stored before the frame is dropped: a capture that ends after the
    // departure then finds it under the frame lock and publishes nothing.
    if (vidro_.composicao.exchange(ativa) == ativa) return false;
    if (!vidro_.rastreio_ligado.load()) return true;
    // The map was dropped with the departure, so the arrival maps anew.
    if (ativa) remapear_janelas_sobre_barra(barra_);
    else esquecer();
    acordar_();
    return true;
}

void JanelasSobreBarra::evento_de_janela(plataforma::EventoJanela ev, nucleo::IdJanela j) {
    if (j == 0 || !vidro_.composicao.load() || !vidro_.rastreio_ligado.load()) return;
    if (ev == plataforma::EventoJanela::em_frente) {
        acordar_();
        return;
    }
    if (j == barra_) return;
    std::optional<plataforma::Retangulo> novo;
    if (ev != plataforma::EventoJanela::destruida && ev != plataforma::EventoJanela::escondida &&
        ev != plataforma::EventoJanela::encoberta) {
        if (!consulta_.de_nivel_superior(j)) return;
        if (retangulo_) novo = janela_sobre_barra(consulta_, barra_, j, *retangulo_);
    }
    auto it = sobrepostas_.find(j);
    if (!novo) {
        if (it == sobrepostas_.end()) return;
        sobrepostas_.erase(it);
        acordar_();
        return;
    }
    if (it != sobrepostas_.end() && it->second == *novo) return;
    sobrepostas_[j] = *novo;
    acordar_();
}

void JanelasSobreBarra::remapear_janelas_sobre_barra(nucleo::IdJanela j) {
    if (!vidro_.composicao.load() || !vidro_.rastreio_ligado.load() || j == 0 || j != barra_) return;
    auto novo = consulta_.retangulo(j);
    if (novo && (novo->esquerda >= novo->direita || novo->topo >= novo->base)) novo.reset();
    if (novo == retangulo_) return;
    std::map<nucleo::IdJanela, plataforma::Retangulo> mapa;
    if (novo)
        for (nucleo::IdJanela w : consulta_.janelas_de_nivel_superior())
            if (auto r = janela_sobre_barra(consulta_, barra_, w, *novo)) mapa[w] = *r;
    retangulo_ = novo;
    sobrepostas_ = std::move(mapa);
    acordar_();
}

// ---- The worker's schedule ----

namespace {
constexpr auto kPeriodo = 60s;
constexpr auto kIntervaloRajada = 125ms;
constexpr auto kDuracaoRajada = 2s;
constexpr auto kRefresco = 30s;
}  // namespace

AgendaDoVidro::AgendaDoVidro(Instante inicio, std::int64_t inicio_ms_utc)
    : proxima_(inicio + kRefresco),
      fim_da_rajada_(inicio),
      inicio_periodo_(inicio),
      inicio_periodo_ms_(inicio_ms_utc) {}

AgendaDoVidro::Passo AgendaDoVidro::proximo(Instante agora, std::int64_t agora_ms_utc, bool rastreio_ligado,
                                            std::optional<std::string>& resumo) {
    if (agora - inicio_periodo_ >= kPeriodo) {
        if (teve_tentativa_) {
            char t[128];
            std::snprintf(t, sizeof t, "copias=%u falhas=%u inicio_ms=%lld fim_ms=%lld", tentativas_ - falhas_, falhas_,
                          static_cast<long long>(inicio_periodo_ms_), static_cast<long long>(agora_ms_utc));
            resumo = t;
        }
        inicio_periodo_ = agora;
        inicio_periodo_ms_ = agora_ms_utc;
        tentativas_ = falhas_ = 0;
        teve_tentativa_ = false;
    }
    const Instante fim_periodo = inicio_periodo_ + kPeriodo;
    if (!rastreio_ligado) return {false, teve_tentativa_ ? std::optional(fim_periodo) : std::nullopt};
    if (agora < proxima_) return {false, std::min(proxima_, fim_periodo)};
    return {true, std::nullopt};
}

void AgendaDoVidro::capturou(Instante inicio, Instante agora, bool contada, bool falhou) {
    if (contada) {
        ++tentativas_;
        if (falhou) ++falhas_;
    }
    proxima_ = inicio + kIntervaloRajada < fim_da_rajada_ ? inicio + kIntervaloRajada : agora + kRefresco;
    ultima_tentativa_ = inicio;
    teve_tentativa_ = true;
}

void AgendaDoVidro::esperou(Instante agora, bool acordou, bool rastreio_ligado) {
    if (!acordou || !rastreio_ligado) return;
    fim_da_rajada_ = agora + kDuracaoRajada;
    proxima_ = agora;
    if (ultima_tentativa_) proxima_ = std::max(proxima_, *ultima_tentativa_ + kIntervaloRajada);
}

ResultadoCaptura capturar_uma_vez(plataforma::CapturaDoVidro& c, EstadoVidro& e,
                                  const std::function<void()>& esperar_40ms) {
    const auto r = c.retangulo_da_barra();
    if (!r || r->largura() <= 0 || r->altura() <= 0) return ResultadoCaptura::pulada;
    if (!c.excluir_barra(true)) return ResultadoCaptura::pulada;
    esperar_40ms();
    ResultadoCaptura res = ResultadoCaptura::pulada;
    std::optional<std::vector<std::uint8_t>> pixels;
    const TamanhoDoQuadro t = tamanho_do_quadro(*r);
    if (e.rastreio_ligado.load() && c.retangulo_da_barra() == r) {
        pixels = c.capturar(*r, t.largura, t.altura);
        if (pixels && pixels->size() != std::size_t{t.largura} * t.altura * 4) pixels.reset();
        res = pixels ? ResultadoCaptura::copiada : ResultadoCaptura::falhou;
    }
    c.excluir_barra(false);
    if (pixels) publicar_quadro(e, std::move(*pixels), t.largura, t.altura);
    return res;
}

void CanalDoVidro::acordar() { (void)caixa_.enviar(std::monostate{}); }

bool CanalDoVidro::esperar(std::optional<Instante> ate) { return caixa_.receber_ate(ate) || caixa_.fechada(); }

void CanalDoVidro::fechar() { caixa_.fechar(); }

bool CanalDoVidro::fechado() const { return caixa_.fechada(); }

void capturar_vidro(CanalDoVidro& canal, plataforma::CapturaDoVidro& c, EstadoVidro& e, OpcoesTrabalhoVidro op) {
    AgendaDoVidro agenda(op.agora(), op.agora_ms_utc());
    // Without a compositing manager no capture can succeed: the worker sleeps
    // until one arrives (its arrival wakes the channel).
    const auto ligado = [&e] { return e.rastreio_ligado.load() && e.composicao.load(); };
    while (!canal.fechado()) {
        const Instante agora = op.agora();
        std::optional<std::string> resumo;
        const auto passo = agenda.proximo(agora, op.agora_ms_utc(), ligado(), resumo);
        if (resumo) nucleo::registrar_log("info", "vidro", *resumo);
        if (passo.capturar) {
            const auto r = capturar_uma_vez(c, e, op.esperar_40ms);
            agenda.capturou(agora, op.agora(), r != ResultadoCaptura::pulada, r == ResultadoCaptura::falhou);
            continue;
        }
        const bool acordou = canal.esperar(passo.esperar_ate);
        if (canal.fechado()) return;
        agenda.esperou(op.agora(), acordou, ligado());
    }
}

void instalar_comandos_vidro(nucleo::Despachante& d, ServicosVidro s) {
    EstadoVidro* e = s.vidro;
    d.instalar<"vidro_quadro">([e](const nucleo::Chamada<"vidro_quadro">& c) -> nucleo::RespostaComando {
        return vidro_quadro(*e, c.arg<"versao">());
    });
    // The debug snapshots of the glass are off in this program.
    d.instalar<"vidro_depurar">([]() -> nucleo::RespostaComando { return nucleo::Json(false); });
    d.instalar<"vidro_foto">([]() -> nucleo::RespostaComando { return nucleo::erro("só na depuração"); });
}

}  // namespace trelvo::barra
