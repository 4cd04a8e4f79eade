#include "barra/paineis/painel.hpp"

#include <algorithm>
#include <cmath>

#include "aplicacao/idioma.hpp"
#include "aplicacao/tarefas.hpp"
#include "casca/ponteiro.hpp"
#include "nucleo/despacho/eventos.hpp"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::barra {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kOrigem = "painel";
constexpr auto kSupressaoReabertura = 400ms;
constexpr auto kAtrasoReserva = 1500ms;
// How long another window (or the desktop) stays in front before the panel that lost the focus
// closes: a focus handed around for a moment is no loss.
constexpr auto kFocoConfirmado = 150ms;
// The focus follower's longest sleep between two changes of the window in front: it rereads then
// whether its panel is still open and the program running.
constexpr auto kFatiaDaVigiaDeFoco = 1s;
// A panel whose page has not reported ready is shown anyway after this long.
constexpr auto kAtrasoRefoco = 700ms;
// After a close, the panels idle this long before their next web process starts.
constexpr auto kAtrasoRenovacao = 300ms;
// A new process's spare whose page never asked for its subject is given up after this long.
constexpr auto kEsperaDaReservaSeguinte = 60s;

const char* texto_bool(bool b) { return b ? "true" : "false"; }

bool eh_menu_da_barra(std::string_view w) { return w.size() >= 11 && w.starts_with("barra-menu-"); }

}  // namespace

// ---------------------------------------------------------------- records

void to_json(nucleo::Json& j, const CartaoAberto& c) { nucleo::escrever_registro(j, c); }
void to_json(nucleo::Json& j, const AberturaPainel& a) { nucleo::escrever_registro(j, a); }

bool widget_valido(std::string_view w) {
    if (w.empty()) return false;
    return std::all_of(w.begin(), w.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

casca::FundoInicial fundo_inicial_dos_paineis(nucleo::Tema tema) {
    casca::FundoInicial f{kFundoPainelClaro, kFundoPainelEscuro, std::nullopt};
    // "sistema" follows the desktop's preference, as the page's style sheet does.
    if (tema == nucleo::Tema::Claro) f.escuro_escolhido = false;
    if (tema == nucleo::Tema::Escuro) f.escuro_escolhido = true;
    return f;
}

// ---------------------------------------------------------------- geometry

double escala_da_barra(const EstadoDaJanelaDaBarra& barra) {
    if (barra.janela_da_barra.load() == 0) return 1.0;
    return std::max<std::int32_t>(96, barra.dpi_da_barra.load()) / 96.0;
}

double posicao_x_do_painel(const plataforma::Caixa& barra, std::int32_t centro, double w, double s) {
    const double L = barra.x / s, W = barra.largura / s;
    const double xmin = L + kFolgaPainel;
    const double xmax = std::max(xmin, L + W - w - kFolgaPainel);
    return std::min(xmax, std::max(xmin, centro / s + L - w / 2));
}

RetanguloDip posicao_do_painel(const plataforma::Caixa& barra, bool na_base, double s, std::int32_t centro,
                               double largura, double altura) {
    RetanguloDip r;
    r.largura = std::min(kLarguraMaximaPainel, std::max(kLarguraMinimaPainel, largura));
    r.altura = std::min(kAlturaMaximaPainel, std::max(kAlturaMinimaPainel, altura));
    r.x = posicao_x_do_painel(barra, centro, r.largura, s);
    const double T = barra.y / s, H = barra.altura / s;
    r.y = na_base ? T - r.altura - kFolgaPainel : T + H + kFolgaPainel;
    return r;
}

std::pair<double, double> medida_do_monitor_em_dip(const casca::Monitor& m, double s) {
    return {m.y / s, m.altura / s};
}

double altura_ajustada(double altura, const plataforma::Caixa& barra, bool na_base, double s,
                       const std::optional<casca::Monitor>& monitor) {
    double espaco = kAlturaMaximaPainel;
    if (monitor) {
        const auto [mt, mh] = medida_do_monitor_em_dip(*monitor, s);
        const double T = barra.y / s, H = barra.altura / s;
        espaco = na_base ? T - mt - 16 : (mt + mh) - (T + H) - 16;
    }
    const double hmax = std::min(kAlturaMaximaPainel, std::max(kAlturaMinimaPainel, std::floor(espaco)));
    return std::min(hmax, std::max(kAlturaMinimaPainel, std::ceil(altura)));
}

double largura_ajustada(double largura) { return std::min(360.0, std::max(200.0, std::ceil(largura))); }

// ---------------------------------------------------------------- service

ServicoPaineis::ServicoPaineis(casca::Aplicacao& app, EstadoDaJanelaDaBarra& barra, OpcoesPaineis op)
    : app_(app), barra_(barra), op_(std::move(op)), relogio_(op_.relogio ? op_.relogio : &nucleo::relogio_padrao()) {}

void ServicoPaineis::iniciar(std::string nome, std::function<void()> corpo) {
    if (op_.iniciar_tarefa) {
        op_.iniciar_tarefa(std::move(nome), std::move(corpo));
        return;
    }
    const std::string qual = nome;
    nucleo::Status s = aplicacao::iniciar_tarefa(app_, std::move(nome), std::string(kOrigem), std::move(corpo));
    // Refused during the exit steps: nothing is left to do for a panel then.
    if (!s && !aplicacao::tarefas_do_app(app_)->parado())
        nucleo::registrar_log("aviso", kOrigem, qual + ": " + s.erro());
}

bool ServicoPaineis::esperar(std::chrono::milliseconds tempo) {
    return relogio().dormir(tempo, aplicacao::tarefas_do_app(app_)->sinal());
}

casca::Adiamento ServicoPaineis::depois(std::chrono::milliseconds espera, std::function<void()> f) {
    // Nothing is left to do for a panel once the exit steps have begun.
    return app_.depois(espera, [this, f = std::move(f)] {
        if (!aplicacao::tarefas_do_app(app_)->parado()) f();
    });
}

nucleo::IdJanela ServicoPaineis::em_frente() { return op_.em_frente ? op_.em_frente->em_frente() : 0; }

void ServicoPaineis::emitir_cartao_aberto(const PainelAtual& p, std::string_view origem, const std::string& rotulo) {
    nucleo::registrar_log("info", kOrigem,
                          "cartao-aberto origem=" + std::string(origem) + " " + rotulo +
                              " geracao=" + std::to_string(p.cartao.geracao) +
                              " aberto=" + texto_bool(p.cartao.aberto) + " esc=" + texto_bool(p.cartao.esc));
    try {
        app_.emitir(nucleo::evento<"cartao-aberto">(), nucleo::Json(p.cartao));
    } catch (...) {
        // A lost announcement is not worth failing the change for.
    }
}

CartaoAberto ServicoPaineis::cartao_aberto() {
    auto g = painel_.travar();  // read even when poisoned
    return g->cartao;
}

std::optional<AberturaPainel> ServicoPaineis::abertura_pendente(const std::string& rotulo) {
    auto g = aberturas_pendentes_.travar_saudavel();
    if (!g) return std::nullopt;
    for (const auto& [r, a] : **g)
        if (r == rotulo) return a;
    return std::nullopt;
}

std::shared_ptr<casca::Janela> ServicoPaineis::achar_janela_painel(const std::string& rotulo) {
    return app_.janela(rotulo);
}

std::shared_ptr<casca::Janela> ServicoPaineis::janela_do_painel_atual() {
    std::optional<std::string> r;
    {
        auto g = painel_.travar_saudavel();
        if (!g) return nullptr;
        r = (*g)->rotulo;
    }
    return r ? achar_janela_painel(*r) : nullptr;
}

bool ServicoPaineis::painel_atual_com_foco(const std::string& rotulo) {
    auto g = painel_.travar_saudavel();
    return g && (*g)->rotulo == rotulo && (*g)->teve_foco;
}

void ServicoPaineis::marcar_foco_do_painel(const std::shared_ptr<casca::Janela>& janela) { marcar_foco(janela, false); }

void ServicoPaineis::marcar_foco(const std::shared_ptr<casca::Janela>& janela, bool focada_pelo_sistema) {
    if (!janela) return;
    // The window system's own focus report is proof enough: the active-window
    // property may be updated only after the focus event arrives.
    if (!focada_pelo_sistema) {
        auto nativa = janela->janela_nativa();
        if (!nativa || *nativa == 0 || em_frente() != *nativa) return;
    }
    auto g = painel_.travar_saudavel();
    if (!g) return;
    if ((*g)->rotulo == janela->rotulo()) {
        (*g)->teve_foco = true;
        // A peek the user clicked into is an ordinary panel from now on.
        painel_e_olhada_.exchange(false);
    }
}

std::optional<std::string> ServicoPaineis::painel_reserva() {
    auto g = painel_reserva_.travar_saudavel();
    if (!g || (**g).empty()) return std::nullopt;
    return (**g).back();
}

std::vector<std::string> ServicoPaineis::paineis_reserva() {
    auto g = painel_reserva_.travar_saudavel();
    return g ? **g : std::vector<std::string>{};
}

bool ServicoPaineis::reserva_a_mao() {
    for (const auto& r : paineis_reserva())
        if (achar_janela_painel(r)) return true;
    return false;
}

std::optional<std::string> ServicoPaineis::reserva_seguinte() {
    auto g = reserva_seguinte_.travar_saudavel();
    if (!g || !**g) return std::nullopt;
    return (**g)->rotulo;
}

std::vector<std::string> ServicoPaineis::reservas_recicladas() {
    std::vector<std::string> r;
    if (auto g = reciclagem_.travar_saudavel())
        for (const auto& c : **g) r.push_back(c.rotulo);
    return r;
}

std::optional<std::string> ServicoPaineis::reserva_reciclada() {
    auto r = reservas_recicladas();
    if (r.empty()) return std::nullopt;
    return r.back();
}

bool ServicoPaineis::reciclando(const std::string& rotulo) {
    auto r = reservas_recicladas();
    return std::find(r.begin(), r.end(), rotulo) != r.end();
}

std::size_t ServicoPaineis::janelas_para_reserva(bool com_o_atual, const std::string& exceto) {
    std::map<std::string, std::uint32_t> processos;
    if (auto g = processos_.travar_saudavel()) processos = **g;
    const std::uint32_t atual = processo_dos_paineis_.load();
    const auto conta = [&](const std::string& r) {
        if (r == exceto || !achar_janela_painel(r)) return false;
        auto it = processos.find(r);
        return it != processos.end() && it->second == atual;
    };
    std::size_t n = 0;
    std::vector<std::string> vistas;
    const auto somar = [&](const std::string& r) {
        if (std::find(vistas.begin(), vistas.end(), r) != vistas.end()) return;
        vistas.push_back(r);
        n += conta(r);
    };
    for (const auto& r : paineis_reserva()) somar(r);
    for (const auto& r : reservas_recicladas()) somar(r);
    if (com_o_atual)
        if (auto r = rotulo_atual()) somar(*r);
    return n;
}

std::optional<std::pair<std::string, std::chrono::steady_clock::time_point>> ServicoPaineis::ultimo_fechamento() {
    auto g = ultimo_fechamento_.travar_saudavel();
    return g ? **g : std::nullopt;
}

FasePainel ServicoPaineis::fase() { return painel_.travar()->fase; }
std::optional<std::string> ServicoPaineis::rotulo_atual() { return painel_.travar()->rotulo; }

bool ServicoPaineis::assunto_mostra(std::string_view widget) {
    auto a = assunto_do_painel_aberto();
    return a && (*a == widget || *a == "opcoes-widget-" + std::string(widget));
}

std::optional<std::string> ServicoPaineis::assunto_do_painel_aberto() {
    auto g = painel_.travar_saudavel();
    if (!g) return std::nullopt;
    const auto& p = **g;
    if (p.fase != FasePainel::estavel || p.fechamento_pedido || !p.rotulo) return std::nullopt;
    auto a = aberturas_pendentes_.travar_saudavel();
    if (!a) return std::nullopt;
    for (const auto& [r, ab] : **a)
        if (r == *p.rotulo) return ab.widget;
    return std::nullopt;
}

// ---------------------------------------------------------------- windows

nucleo::Resultado<std::shared_ptr<casca::Janela>> ServicoPaineis::criar_janela_painel(
    const std::string& rotulo, double largura, double altura, double x, double y,
    std::optional<std::uint32_t> processo) {
    casca::OpcoesJanela o;
    o.rotulo = rotulo;
    o.pagina = "index.html";
    o.titulo = app_.info().nome;
    o.largura = largura;
    o.altura = altura;
    o.x = x;
    o.y = y;
    o.redimensionavel = false;
    o.decorada = false;
    o.sempre_no_topo = true;
    o.visivel = false;
    o.focada = false;
    o.fora_da_barra_de_tarefas = true;
    // A hidden panel's page must keep running and see its size changes, so
    // that it can measure itself before it is shown.
    o.oculta_mapeada = true;
    o.camada = casca::Camada::painel;
    // Shown before its page painted (the 700 ms re-focus, a re-map), the
    // window shows the panel's own colour, never a white rectangle.
    o.fundo_da_pagina = true;
    // Apart from the bar's, so that the panels' process can be replaced.
    const std::uint32_t grupo = processo.value_or(processo_dos_paineis_.load());
    if (!op_.no_processo_da_barra) o.processo = "paineis-" + std::to_string(grupo);
    auto r = app_.criar_janela(std::move(o));
    if (!r) return r.falha();
    if (auto g = processos_.travar_saudavel()) (**g)[rotulo] = grupo;
    std::weak_ptr<ServicoPaineis> fraco = weak_from_this();
    (*r)->ao_evento([fraco, rotulo](casca::EventoJanela e) {
        if (auto s = fraco.lock()) s->ao_evento_de_janela(rotulo, e);
    });
    return *r;
}

void ServicoPaineis::fechar_painel_por(const std::shared_ptr<casca::Janela>& janela, std::string_view motivo) {
    if (!janela) return;
    nucleo::registrar_log("info", kOrigem, "fechar " + janela->rotulo() + " origem=" + std::string(motivo));
    (void)janela->fechar();
}

void ServicoPaineis::encerrar_painel(const std::shared_ptr<casca::Janela>& janela, std::string_view motivo) {
    if (!janela) return;
    if (auto g = painel_.travar_saudavel(); g && (**g).rotulo == janela->rotulo() && !(**g).fechamento_desde)
        (**g).fechamento_desde = relogio().monotonico();
    if (!reciclar_painel(janela, motivo)) fechar_painel_por(janela, motivo);
}

bool ServicoPaineis::reciclar_painel(const std::shared_ptr<casca::Janela>& janela, std::string_view motivo) {
    const std::string& rotulo = janela->rotulo();
    // A process due for renewal takes no more pages; a window of an older process goes with it.
    if (!op_.no_processo_da_barra && aberturas_no_processo_.load() >= kAberturasPorProcessoDePaineis) return false;
    {
        auto g = processos_.travar_saudavel();
        if (!g) return false;
        auto it = (**g).find(rotulo);
        if (it == (**g).end() || it->second != processo_dos_paineis_.load()) return false;
    }
    // Several may load their page again at once: a menu's window and the panel its item opened.
    if (janelas_para_reserva(false, rotulo) >= kReservasDePaineis) return false;
    {
        auto g = reciclagem_.travar_saudavel();
        if (!g) return false;
        std::erase_if(**g, [&](const Reciclagem& c) { return c.rotulo == rotulo; });
        (**g).push_back(Reciclagem{rotulo, relogio().monotonico()});
    }
    nucleo::registrar_log("info", kOrigem, "reciclar " + rotulo + " origem=" + std::string(motivo));
    if (auto s = janela->reciclar(); !s) {
        nucleo::registrar_log("aviso", kOrigem, "reciclar " + rotulo + ": " + s.erro());
        if (auto g = reciclagem_.travar_saudavel())
            std::erase_if(**g, [&](const Reciclagem& c) { return c.rotulo == rotulo; });
        return false;
    }
    return true;
}

void ServicoPaineis::tornar_reserva(const std::string& rotulo) {
    auto janela = achar_janela_painel(rotulo);
    if (!janela) return;
    bool do_processo = false;
    {
        auto g = processos_.travar_saudavel();
        if (!g) return;
        auto it = (**g).find(rotulo);
        do_processo = it != (**g).end() && it->second == processo_dos_paineis_.load();
    }
    if (!do_processo) {
        fechar_painel_por(janela, "processo renovado");
        return;
    }
    bool a_mais = false;
    {
        auto g = painel_reserva_.travar_saudavel();
        if (!g) return;
        auto& v = **g;
        std::erase_if(v, [&](const std::string& r) { return r == rotulo || !achar_janela_painel(r); });
        a_mais = v.size() >= kReservasDePaineis;
        if (!a_mais) v.push_back(rotulo);
    }
    if (a_mais) {
        fechar_painel_por(janela, "reserva a mais");
        return;
    }
    if (aberturas_no_processo_.load() >= kAberturasPorProcessoDePaineis && !rotulo_atual()) {
        renovar_processo_depois();
    }
}

void ServicoPaineis::mostrar_painel_pronto(const std::shared_ptr<casca::Janela>& janela) {
    if (!janela) return;
    // Closing (its page writing what it holds before it loads again): never shown again.
    if (reciclando(janela->rotulo())) return;
    {
        auto g = painel_.travar_saudavel();
        if (!g) return;
        if ((*g)->rotulo != janela->rotulo() || (*g)->fase != FasePainel::estavel || (*g)->fechamento_pedido) return;
    }
    auto visivel = janela->visivel();
    if (!visivel || *visivel) return;  // an already visible panel is not focused again
    (void)janela->mostrar_sem_foco();
    if (painel_e_olhada_.load()) return;  // a peek never takes the focus
    (void)janela->focar();
    marcar_foco_do_painel(janela);
}

// ---------------------------------------------------------------- opening

bool ServicoPaineis::reabertura_suprimida(const std::string& widget) {
    auto g = ultimo_fechamento_.travar_saudavel();
    if (!g || !**g || (**g)->first != widget) return false;
    const auto agora = relogio().monotonico();
    const auto quando = (**g)->second;
    if (agora >= quando && agora - quando >= kSupressaoReabertura) return false;
    if (eh_menu_da_barra(widget))
        nucleo::registrar_log("info", kOrigem, "reabertura suprimida por 400 ms widget=" + widget);
    return true;
}

// The last spare made ready (a closed panel's window is the next opening's); the gone ones are
// dropped.
std::shared_ptr<casca::Janela> ServicoPaineis::tomar_reserva() {
    std::shared_ptr<casca::Janela> janela;
    auto g = painel_reserva_.travar_saudavel();
    if (!g) return janela;
    auto& v = **g;
    while (!v.empty() && !janela) {
        janela = achar_janela_painel(v.back());
        v.pop_back();
    }
    return janela;
}

nucleo::Status ServicoPaineis::tornar_painel_atual(const PedidoPainel& p, const std::string& rotulo,
                                                   const RetanguloDip& lugar, bool reserva) {
    auto g = painel_.travar();
    if (g.envenenada()) return nucleo::erro(std::string(nucleo::kTravaEnvenenada));
    painel_e_olhada_.exchange(p.olhada);
    ponteiro_no_painel_.exchange(false);
    if (p.olhada) ouvir_ponteiro_da_barra();
    g->rotulo = rotulo;
    g->lugar = lugar;
    g->teve_foco = false;
    g->fechamento_pedido = false;
    g->fechamento_desde.reset();
    g->fase = FasePainel::abrindo;
    g->cartao.widget = p.widget;
    g->cartao.geracao += 1;
    g->cartao.aberto = true;
    g->cartao.esc = false;
    emitir_cartao_aberto(*g, "abrir", rotulo);
    nucleo::registrar_log("info", kOrigem,
                          "abrir " + rotulo + " geracao=" + std::to_string(g->cartao.geracao) + " widget=" + p.widget +
                              " reserva=" + texto_bool(reserva));
    return nucleo::Status::sucesso();
}

nucleo::Status ServicoPaineis::abrir_painel(const PedidoPainel& p) {
    if (!widget_valido(p.widget)) return nucleo::erro("widget inválido");
    if (p.widget.starts_with("menu-") && !p.menu_app) return nucleo::erro("menu do app sem dados");

    auto abertura = trava_de_abertura_.travar();
    if (abertura.envenenada()) return nucleo::erro(std::string(nucleo::kTravaEnvenenada));

    auto atual = janela_do_painel_atual();
    bool mesmo = false;
    if (atual) {
        auto a = abertura_pendente(atual->rotulo());
        mesmo = a && a->widget == p.widget;
    }
    if (mesmo) {
        if (p.olhada) return nucleo::Status::sucesso();
        if (painel_e_olhada_.exchange(false)) {
            (void)atual->focar();  // the peek on screen becomes the panel
            return nucleo::Status::sucesso();
        }
    }

    if (reabertura_suprimida(p.widget)) return nucleo::Status::sucesso();

    if (atual) {
        if (p.olhada) {
            if (!painel_e_olhada_.load()) return nucleo::Status::sucesso();  // a peek only replaces a peek
        } else if (mesmo) {
            encerrar_painel(atual, "abrir (mesmo widget)");
            return nucleo::Status::sucesso();
        }
    }

    const double s = escala_da_barra(barra_);
    const RetanguloDip lugar =
        posicao_do_painel(barra_.retangulo_da_barra.ler(), barra_.na_base.load(), s, p.centro, p.largura, p.altura);

    std::shared_ptr<casca::Janela> janela = tomar_reserva();
    const bool reserva = janela != nullptr;
    if (!janela) {
        const std::string novo = "painel-" + std::to_string(++contador_de_paineis_);
        auto c = criar_janela_painel(novo, lugar.largura, lugar.altura, lugar.x, lugar.y);
        if (!c) return c.falha();
        janela = *c;
    }
    const std::string rotulo = janela->rotulo();
    aberturas_no_processo_.fetch_add(1);
    marcar_uso();

    if (auto st = tornar_painel_atual(p, rotulo, lugar, reserva); !st) return st;

    if (reserva) {
        (void)janela->definir_tamanho(lugar.largura, lugar.altura);
        (void)janela->definir_posicao(lugar.x, lugar.y);
    }

    if (atual) {
        if (op_.descartar_miniaturas) op_.descartar_miniaturas();
        encerrar_painel(atual, "abrir (substituição)");
    }

    AberturaPainel ab{p.widget, p.menu_app, p.centro};
    FasePainel fase_notada;
    std::uint64_t geracao = 0;
    {
        auto g = painel_.travar();
        if (g.envenenada()) return nucleo::erro(std::string(nucleo::kTravaEnvenenada));
        if (g->rotulo != rotulo) return nucleo::Status::sucesso();  // destroyed meanwhile
        fase_notada = g->fase;
        geracao = g->cartao.geracao;
        {
            auto a = aberturas_pendentes_.travar_saudavel();
            if (a) (**a).emplace_back(rotulo, ab);
        }
        if (fase_notada != FasePainel::fechamento_pendente) g->fase = FasePainel::estavel;
    }

    auto self = shared_from_this();
    if (fase_notada == FasePainel::fechamento_pendente) {
        encerrar_painel(janela, "abrir (fechamento pendente)");
        preparar_painel_reserva_depois(kAtrasoReserva);
        return nucleo::Status::sucesso();
    }

    try {
        app_.emitir_para(rotulo, nucleo::evento<"painel-abrir">(), nucleo::Json(ab));
    } catch (...) {
        // The page still gets its subject through painel_abertura.
    }
    const bool menu = p.widget.starts_with("menu-") || p.widget == "barra-menu" || p.widget.starts_with("barra-menu-");
    if (!menu) (void)depois(kAtrasoRefoco, [self, rotulo, geracao] { self->refocar_painel(rotulo, geracao); });
    preparar_painel_reserva_depois(kAtrasoReserva);
    return nucleo::Status::sucesso();
}

void ServicoPaineis::refocar_painel(const std::string& rotulo, std::uint64_t geracao) {
    {
        // The window may serve another panel by now (a closed panel's window is the next spare).
        auto g = painel_.travar_saudavel();
        if (!g || (*g)->cartao.geracao != geracao) return;
    }
    if (auto janela = achar_janela_painel(rotulo)) mostrar_painel_pronto(janela);
}

void ServicoPaineis::preparar_painel_reserva_depois(std::chrono::milliseconds atraso) {
    auto self = shared_from_this();
    (void)depois(atraso, [self] { self->preparar_painel_reserva(); });
}

void ServicoPaineis::preparar_painel_reserva() {
    if (reserva_em_preparo_.exchange(true)) return;  // another builder is at work
    struct Fim {
        std::atomic<bool>& a;
        ~Fim() { a.store(false); }
    } fim{reserva_em_preparo_};

    std::vector<std::shared_ptr<casca::Janela>> paradas;
    {
        auto g = reciclagem_.travar_saudavel();
        if (!g) return;
        const auto agora = relogio().monotonico();
        std::erase_if(**g, [&](const Reciclagem& c) {
            auto j = achar_janela_painel(c.rotulo);
            if (j && agora - c.desde < kEsperaDaReservaSeguinte) return false;  // on its way
            if (j) paradas.push_back(std::move(j));
            return true;
        });
    }
    for (const auto& j : paradas) fechar_painel_por(j, "reciclagem sem página");
    // Up to two, the open panel's window and those on their way back counted.
    while (janelas_para_reserva(true) < kReservasDePaineis) {
        const std::string rotulo = "painel-" + std::to_string(++contador_de_paineis_);
        auto c = criar_janela_painel(rotulo, 280, 200, -32000, -32000);
        if (!c) {
            nucleo::registrar_log("aviso", kOrigem, "painel reserva: " + c.erro());
            return;
        }
        bool a_mais = false;
        {
            auto g = painel_reserva_.travar_saudavel();
            if (!g) return;
            auto& v = **g;
            std::erase_if(v, [&](const std::string& r) { return !achar_janela_painel(r); });
            a_mais = v.size() >= kReservasDePaineis;
            // Ahead of the others: the last one made ready is taken first.
            if (!a_mais) v.insert(v.begin(), rotulo);
        }
        if (a_mais) {
            fechar_painel_por(*c, "reserva a mais");
            return;
        }
    }
    if (aberturas_no_processo_.load() >= kAberturasPorProcessoDePaineis && !rotulo_atual()) {
        renovar_processo_depois();
    }
}

void ServicoPaineis::renovar_processo_depois() {
    auto self = shared_from_this();
    (void)depois(kAtrasoRenovacao, [self] { self->renovar_processo_dos_paineis(); });
}

void ServicoPaineis::renovar_processo_dos_paineis(bool ocioso) {
    if (op_.no_processo_da_barra) return;  // the bar's process is never replaced
    if (aberturas_no_processo_.load() < (ocioso ? 1 : kAberturasPorProcessoDePaineis)) return;
    if (rotulo_atual()) return;    // its close tries again
    if (!reserva_a_mao()) return;  // the spare's build tries again
    const auto agora = relogio().monotonico();
    std::string rotulo;
    std::shared_ptr<casca::Janela> parada;
    std::uint32_t processo = 0;
    {
        auto g = reserva_seguinte_.travar_saudavel();
        if (!g) return;
        if (**g) {
            auto j = achar_janela_painel((**g)->rotulo);
            if (j && agora - (**g)->desde < kEsperaDaReservaSeguinte) return;  // on its way
            parada = std::move(j);
        }
        // Named before its window exists: its page may ask for its subject at once.
        rotulo = "painel-" + std::to_string(++contador_de_paineis_);
        processo = ++ultimo_processo_;
        **g = ReservaSeguinte{rotulo, processo, agora};
    }
    if (parada) fechar_painel_por(parada, "processo novo sem página");

    nucleo::registrar_log("info", kOrigem, "novo processo dos painéis " + std::to_string(processo) + " com " + rotulo);
    auto c = criar_janela_painel(rotulo, 280, 200, -32000, -32000, processo);
    if (!c) {
        nucleo::registrar_log("aviso", kOrigem, "novo processo dos painéis: " + c.erro());
        auto g = reserva_seguinte_.travar_saudavel();
        if (g && **g && (**g)->rotulo == rotulo) (**g).reset();
    }
}

void ServicoPaineis::marcar_uso() {
    auto self = shared_from_this();
    std::lock_guard lk(m_ocioso_);
    ocioso_.cancelar();
    ocioso_ = depois(kOciosoParaRenovar, [self] {
        // A panel left open is not idle: its close starts the wait again.
        if (!self->rotulo_atual()) self->renovar_processo_dos_paineis(true);
    });
}

void ServicoPaineis::pagina_sem_assunto(const std::string& rotulo) {
    bool reciclada = false;
    if (auto g = reciclagem_.travar_saudavel())
        reciclada = std::erase_if(**g, [&](const Reciclagem& c) { return c.rotulo == rotulo; }) > 0;
    if (reciclada) {
        tornar_reserva(rotulo);
        return;
    }
    std::uint32_t processo = 0;
    {
        auto g = reserva_seguinte_.travar_saudavel();
        if (!g || !**g || (**g)->rotulo != rotulo) return;
        processo = (**g)->processo;
        (**g).reset();
    }
    auto self = shared_from_this();
    iniciar("painel-renovar", [self, rotulo, processo] { self->trocar_de_processo(rotulo, processo); });
}

void ServicoPaineis::trocar_de_processo(const std::string& nova_reserva, std::uint32_t processo) {
    // No opening takes the old spare while it is replaced.
    auto abertura = trava_de_abertura_.travar();
    if (abertura.envenenada()) return;
    if (!achar_janela_painel(nova_reserva)) return;
    std::vector<std::string> antigas;
    {
        auto g = painel_reserva_.travar_saudavel();
        if (!g) return;
        antigas = std::exchange(**g, std::vector<std::string>{nova_reserva});
    }
    processo_dos_paineis_.store(processo);
    aberturas_no_processo_.store(0);
    // The old process ends with these spares, or with the panel open in it.
    for (const auto& antiga : antigas)
        if (auto j = achar_janela_painel(antiga)) fechar_painel_por(j, "processo renovado");
    // The second spare in the new process.
    preparar_painel_reserva_depois(kAtrasoReserva);
}

// ---------------------------------------------------------------- sizing and closing

void ServicoPaineis::fechar_painel_atual(bool condicional) {
    std::string rotulo;
    {
        auto g = painel_.travar_saudavel();
        if (!g) return;
        if (condicional && !(painel_e_olhada_.load() && !ponteiro_no_painel_.load())) return;
        auto& p = **g;
        if (p.fase != FasePainel::estavel) {
            p.fase = FasePainel::fechamento_pendente;  // the opening closes it at its end
            return;
        }
        if (!p.rotulo) return;
        rotulo = *p.rotulo;
    }
    if (auto j = achar_janela_painel(rotulo)) encerrar_painel(j, "fechar_atual");
}

void ServicoPaineis::fechar_painel(const std::string& rotulo_chamador, bool esc) {
    if (!rotulo_chamador.starts_with("painel-")) {
        fechar_painel_atual(false);
        return;
    }
    bool fechar = false;
    {
        auto g = painel_.travar_saudavel();
        if (!g) return;
        auto& p = **g;
        if (p.rotulo != rotulo_chamador) return;  // not the current panel
        p.fechamento_pedido = true;
        p.cartao.esc = p.cartao.esc || esc;
        if (p.fase == FasePainel::estavel) fechar = true;
        else p.fase = FasePainel::fechamento_pendente;
    }
    if (fechar)
        if (auto j = achar_janela_painel(rotulo_chamador)) encerrar_painel(j, "fechar_da_janela");
}

nucleo::Status ServicoPaineis::focar_barra() {
    auto j = app_.janela("main");
    if (!j) return nucleo::erro("barra não encontrada");
    return j->focar();
}

nucleo::Resultado<double> ServicoPaineis::ajustar_painel(const std::string& rotulo, double altura,
                                                         std::optional<double> largura) {
    const std::string invalido = "painel ou altura inválida";
    std::optional<RetanguloDip> lugar;
    {
        auto g = painel_.travar_saudavel();
        if (!g || (*g)->rotulo != rotulo || !std::isfinite(altura)) return nucleo::erro(invalido);
        lugar = (*g)->lugar;
    }
    auto j = achar_janela_painel(rotulo);
    if (!j) return nucleo::erro(invalido);
    auto es = j->escala();
    if (!es) return es.falha();
    const double s = *es > 0 ? *es : 1.0;
    double cw = 0, ch = 0;
    if (lugar) {
        cw = lugar->largura;
        ch = lugar->altura;
    } else {
        auto tam = j->tamanho_interno();
        if (!tam) return tam.falha();
        cw = tam->largura / s;
        ch = tam->altura / s;
    }

    double nw = cw;
    std::optional<AberturaPainel> ab;
    if (largura) {
        if (!std::isfinite(*largura)) return nucleo::erro("largura inválida");
        ab = abertura_pendente(rotulo);
        if (!ab || !eh_menu_da_barra(ab->widget)) return nucleo::erro("só o menu do widget ajusta a largura");
        nw = largura_ajustada(*largura);
    }

    std::optional<casca::Monitor> monitor;
    if (auto m = j->monitor_atual()) monitor = *m;
    const plataforma::Caixa barra = barra_.retangulo_da_barra.ler();
    const bool na_base = barra_.na_base.load();
    const double nh = altura_ajustada(altura, barra, na_base, s, monitor);
    if (std::abs(nh - ch) <= 0.5 && std::abs(nw - cw) <= 0.5) return ch;

    double x;
    if (largura) {
        x = posicao_x_do_painel(barra, ab->centro, nw, s);
    } else if (lugar) {
        x = lugar->x;
    } else {
        auto pos = j->posicao_externa();
        if (!pos) return pos.falha();
        x = pos->x / s;
    }
    const double T = barra.y / s, H = barra.altura / s;
    const double y = na_base ? T - nh - kFolgaPainel : T + H + kFolgaPainel;
    if (auto st = j->definir_tamanho(nw, nh); !st) return st.falha();
    if (auto st = j->definir_posicao(x, y); !st) return st.falha();
    if (auto g = painel_.travar_saudavel(); g && (*g)->rotulo == rotulo) (*g)->lugar = RetanguloDip{x, y, nw, nh};
    return nh;
}

nucleo::Status ServicoPaineis::painel_pronto(const std::string& rotulo, std::optional<double> altura,
                                             std::optional<double> largura) {
    auto j = achar_janela_painel(rotulo);
    if (!j) return nucleo::Status::sucesso();
    // Sized before it shows, so the window appears once, at its size and place. A window that is not
    // the current panel is neither sized nor shown.
    nucleo::Status ajuste;
    if (altura && rotulo_atual() == rotulo)
        if (auto r = ajustar_painel(rotulo, *altura, largura); !r) ajuste = r.falha();
    mostrar_painel_pronto(j);
    return ajuste;
}

// ---------------------------------------------------------------- window events

void ServicoPaineis::ao_evento_de_janela(const std::string& rotulo, casca::EventoJanela e) {
    switch (e) {
        case casca::EventoJanela::fechamento_pedido:
            return;
        case casca::EventoJanela::foco_ganho:
            if (auto j = achar_janela_painel(rotulo)) marcar_foco(j, true);
            return;
        case casca::EventoJanela::foco_perdido:
            if (painel_atual_com_foco(rotulo)) {
                auto self = shared_from_this();
                iniciar("painel-foco", [self, rotulo] { self->vigiar_perda_de_foco(rotulo); });
            }
            return;
        case casca::EventoJanela::clique_fora:
            // The desktop may keep the keyboard on the panel: a click beside
            // it is the focus loss.
            if (auto atual = rotulo_atual(); atual && *atual == rotulo)
                if (auto j = achar_janela_painel(rotulo)) encerrar_painel(j, "clique_fora");
            return;
        case casca::EventoJanela::ponteiro_saiu:
            if (auto atual = rotulo_atual(); atual && *atual == rotulo) ponteiro_saiu();
            return;
        case casca::EventoJanela::reciclada:
            // Closed as a panel; the window stays for the next opening.
            break;
        case casca::EventoJanela::destruida: {
            if (auto g = processos_.travar_saudavel()) (**g).erase(rotulo);
            bool reciclando = false;
            if (auto g = reciclagem_.travar_saudavel())
                reciclando = std::erase_if(**g, [&](const Reciclagem& c) { return c.rotulo == rotulo; }) > 0;
            if (reciclando) {
                // The window meant as the next spare is gone: another is built.
                preparar_painel_reserva_depois(kAtrasoReserva);
            }
            break;
        }
    }

    std::optional<AberturaPainel> removida;
    {
        auto g = aberturas_pendentes_.travar_saudavel();
        if (g) {
            auto& v = **g;
            auto it = std::find_if(v.begin(), v.end(), [&](const auto& par) { return par.first == rotulo; });
            if (it != v.end()) {
                removida = std::move(it->second);
                v.erase(it);
            }
        }
    }
    if (auto g = painel_reserva_.travar_saudavel()) std::erase(**g, rotulo);
    {
        auto g = reserva_seguinte_.travar_saudavel();
        if (g && **g && (**g)->rotulo == rotulo) (**g).reset();
    }
    auto g = painel_.travar_saudavel();
    if (!g) return;
    auto& p = **g;
    if (p.rotulo != rotulo) return;  // a replaced panel or the spare
    if (aberturas_no_processo_.load() >= kAberturasPorProcessoDePaineis) renovar_processo_depois();
    if (removida) {
        auto u = ultimo_fechamento_.travar_saudavel();
        if (u) {
            // A tile menu that closed itself may open again at once.
            if (p.fechamento_pedido && eh_menu_da_barra(removida->widget)) (**u).reset();
            else **u = std::make_pair(removida->widget, p.fechamento_desde.value_or(relogio().monotonico()));
        }
    }
    if (op_.descartar_miniaturas) op_.descartar_miniaturas();
    // The panel's focus follower ends.
    if (op_.em_frente) op_.em_frente->acordar();
    painel_e_olhada_.exchange(false);
    ponteiro_no_painel_.exchange(false);
    p.rotulo.reset();
    p.fechamento_desde.reset();
    p.cartao.aberto = false;
    p.cartao.widget.reset();
    p.fase = FasePainel::estavel;
    emitir_cartao_aberto(p, "ao_destruir", rotulo);
    marcar_uso();
}

void ServicoPaineis::vigiar_perda_de_foco(const std::string& rotulo) {
    auto janela = achar_janela_painel(rotulo);
    if (!janela) return;
    auto nativa = janela->janela_nativa();
    if (!nativa) return;
    // One follower per panel, for as long as it is the open panel.
    {
        std::lock_guard lk(m_vigia_de_foco_);
        if (vigia_de_foco_ == rotulo) return;
        vigia_de_foco_ = rotulo;
    }
    struct Fim {
        ServicoPaineis& s;
        const std::string& rotulo;
        ~Fim() {
            std::lock_guard lk(s.m_vigia_de_foco_);
            if (s.vigia_de_foco_ == rotulo) s.vigia_de_foco_.clear();
        }
    } fim{*this, rotulo};
    const auto esperar_troca = [this] {
        return op_.em_frente && op_.em_frente->esperar_troca(kFatiaDaVigiaDeFoco) &&
               !aplicacao::tarefas_do_app(app_)->parado();
    };
    // The panel closes once another window, or the desktop itself (a click on the bare desktop),
    // has stayed in front for kFocoConfirmado, however late that comes: the window in front is
    // followed by its change notices, not for a while after the focus loss.
    std::optional<std::pair<nucleo::IdJanela, std::chrono::steady_clock::time_point>> candidata;
    std::optional<bool> nenhuma_e_a_area;
    for (;;) {
        if (!painel_atual_com_foco(rotulo)) return;
        const nucleo::IdJanela f = em_frente();
        bool fora = f != *nativa && f != 0;
        if (f == 0) {
            if (!nenhuma_e_a_area) nenhuma_e_a_area = op_.em_frente && op_.em_frente->nenhuma_e_a_area_de_trabalho();
            fora = *nenhuma_e_a_area;
        }
        if (!fora) {
            candidata.reset();
            if (!esperar_troca()) return;
            continue;
        }
        const auto agora = relogio().monotonico();
        if (!candidata || candidata->first != f) {
            candidata = std::make_pair(f, agora);
        } else if (agora - candidata->second >= kFocoConfirmado) {
            auto self = shared_from_this();
            app_.no_principal([self, janela, f] { self->fechar_por_perda_de_foco(janela, f); });
            // The main thread checks again; a change meanwhile starts another confirmation.
            candidata.reset();
            if (!esperar_troca()) return;
            continue;
        }
        if (!esperar(50ms)) return;
    }
}

void ServicoPaineis::ouvir_ponteiro_da_barra() {
    auto barra = app_.janela("main");
    if (!barra) return;
    {
        auto g = barra_ouvida_.travar_saudavel();
        if (!g || (**g).lock() == barra) return;
        **g = barra;
    }
    std::weak_ptr<ServicoPaineis> fraco = weak_from_this();
    barra->ao_evento([fraco](casca::EventoJanela e) {
        if (e != casca::EventoJanela::ponteiro_saiu) return;
        if (auto s = fraco.lock()) s->ponteiro_saiu();
    });
}

void ServicoPaineis::ponteiro_saiu() {
    std::uint64_t geracao = 0;
    {
        auto g = painel_.travar_saudavel();
        if (!g || !(*g)->rotulo || !painel_e_olhada_.load()) return;
        geracao = (*g)->cartao.geracao;
    }
    auto self = shared_from_this();
    (void)depois(kOlhadaSemPonteiro, [self, geracao] { self->fechar_olhada_sem_ponteiro(geracao); });
}

void ServicoPaineis::fechar_olhada_sem_ponteiro(std::uint64_t geracao) {
    std::string rotulo;
    {
        auto g = painel_.travar_saudavel();
        if (!g) return;
        auto& p = **g;
        if (!p.rotulo || p.cartao.geracao != geracao || !painel_e_olhada_.load()) return;
        if (casca::ponteiro_sobre("main") || casca::ponteiro_sobre(*p.rotulo)) return;
        if (p.fase != FasePainel::estavel) {
            p.fase = FasePainel::fechamento_pendente;  // the opening closes it at its end
            return;
        }
        rotulo = *p.rotulo;
    }
    if (auto j = achar_janela_painel(rotulo)) encerrar_painel(j, "olhada sem ponteiro");
}

void ServicoPaineis::fechar_por_perda_de_foco(const std::shared_ptr<casca::Janela>& janela,
                                              nucleo::IdJanela na_frente) {
    if (!janela || !painel_atual_com_foco(janela->rotulo())) return;
    if (em_frente() == na_frente) encerrar_painel(janela, "confirmar_perda_de_foco");
}

// ---------------------------------------------------------------- settings window

std::string ServicoPaineis::titulo_da_config() {
    nucleo::IdiomaConfig idioma = nucleo::IdiomaConfig::Sistema;
    if (op_.config) {
        auto g = op_.config->travar();  // read even when poisoned
        idioma = g->idioma;
    }
    const bool pt = op_.usar_portugues ? op_.usar_portugues(idioma) : aplicacao::usar_portugues(idioma);
    return (pt ? "Configurações do " : "Settings · ") + app_.info().nome;
}

void ServicoPaineis::aplicar_idioma() {
    if (auto j = app_.janela("config"))
        if (auto s = j->definir_titulo(titulo_da_config()); !s)
            nucleo::registrar_log("aviso", kOrigem, "título das Configurações: " + s.erro());
}

RetanguloDip tamanho_da_config(const casca::Monitor& m, const plataforma::Caixa& barra) {
    const double s = m.escala > 0 ? m.escala : 1.0;
    const double largura = std::floor(m.largura / s) - 2 * kMargemDaConfig;
    const double altura =
        std::floor((m.altura - std::max(0, barra.altura)) / s) - 2 * kMargemDaConfig - kTituloDaConfig;
    return {0, 0, std::clamp(largura, 320.0, 760.0), std::clamp(altura, 240.0, 600.0)};
}

namespace {

RetanguloDip tamanho_da_config_junto_da_barra(const std::shared_ptr<casca::Janela>& barra_janela,
                                              const EstadoDaJanelaDaBarra& barra) {
    if (barra_janela) {
        auto m = barra_janela->monitor_atual();
        if (!m) nucleo::registrar_log("aviso", kOrigem, "monitor da barra para as Configurações: " + m.erro());
        else if (*m) return tamanho_da_config(**m, barra.retangulo_da_barra.ler());
    }
    return {0, 0, 760, 600};
}

}  // namespace

nucleo::Status ServicoPaineis::abrir_janela_config(bool cidade) {
    fechar_painel_atual(false);
    if (auto j = app_.janela("config")) {
        (void)j->restaurar();
        nucleo::Status foco = j->focar();
        if (cidade) {
            auto s = j->avaliar_script(std::string(kScriptCidade));
            if (!s) return s;
        }
        return foco;
    }
    casca::OpcoesJanela o;
    o.rotulo = "config";
    o.pagina = "index.html";
    o.titulo = titulo_da_config();
    const auto tam = tamanho_da_config_junto_da_barra(app_.janela("main"), barra_);
    o.largura = tam.largura;
    o.altura = tam.altura;
    o.largura_minima = std::min(640.0, tam.largura);
    o.altura_minima = std::min(420.0, tam.altura);
    o.redimensionavel = true;
    o.centralizada = true;
    o.soltar_arquivos = false;
    if (cidade) o.scripts_iniciais.emplace_back(kScriptCidade);
    auto r = app_.criar_janela(std::move(o));
    if (!r) return r.falha();
    return (*r)->focar();
}

void ServicoPaineis::abrir_config_com_foco(std::function<void()> fim) {
    if (auto s = abrir_janela_config(false); !s)
        nucleo::registrar_log("aviso", "bandeja", "abrir Configurações: " + s.erro());
    // Held by the pending try: whether it runs, is skipped by the exit or dropped with the
    // shell, `fim` runs once when the last one goes.
    struct Fim {
        std::function<void()> f;
        ~Fim() {
            if (f) nucleo::executar_protegido("bandeja", f);
        }
    };
    auto guarda = std::make_shared<Fim>();
    guarda->f = std::move(fim);
    insistir_no_foco_da_config(0, relogio().monotonico(), std::move(guarda));
}

void ServicoPaineis::insistir_no_foco_da_config(int tentativa, std::chrono::steady_clock::time_point inicio,
                                                std::shared_ptr<void> fim) {
    auto j = app_.janela("config");
    if (!j) return;
    bool na_frente = false;
    if (auto n = j->janela_nativa(); n && *n != 0) na_frente = em_frente() == *n;
    const auto passado = relogio().monotonico() - inicio;
    nucleo::registrar_log("info", "bandeja",
                          "Configurações foco: tentativa=" + std::to_string(tentativa) + " ms=" +
                              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(passado).count()) +
                              " na_frente=" + texto_bool(na_frente));
    if (na_frente || passado >= 2s) return;
    ++tentativa;
    if (auto f = j->focar(); !f)
        nucleo::registrar_log("aviso", "bandeja",
                              "Configurações set_focus: tentativa=" + std::to_string(tentativa) + " " + f.erro());
    auto self = shared_from_this();
    (void)depois(150ms, [self, tentativa, inicio, fim = std::move(fim)] {
        self->insistir_no_foco_da_config(tentativa, inicio, fim);
    });
}

}  // namespace trelvo::barra
