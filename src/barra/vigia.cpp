#include "barra/vigia.hpp"

#include <algorithm>

#include "nucleo/despacho/eventos.hpp"
#include "nucleo/log.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::barra {

const std::vector<std::string> kHospedesDoMenuIniciar = {
    // KDE's and LXQt's runners, Xfce's finder and the launchers people add to any desktop.
    "krunner", "lxqt-runner", "xfce4-appfinder", "ulauncher", "albert", "synapse", "rofi", "dmenu", "jgmenu"};

std::string nome_do_arquivo(const std::string& caminho) {
    const auto p = caminho.rfind('/');
    return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

bool eh_menu_iniciar(const std::string& caminho_do_processo) {
    const std::string nome = nucleo::minusculas_ascii(nome_do_arquivo(caminho_do_processo));
    if (nome.empty()) return false;
    return std::find(kHospedesDoMenuIniciar.begin(), kHospedesDoMenuIniciar.end(), nome) !=
           kHospedesDoMenuIniciar.end();
}

bool janela_de_aplicativo(const plataforma::InfoJanela& j, std::uint32_t pid_proprio) {
    if (j.id == 0 || !j.visivel || j.minimizada || j.area_de_trabalho) return false;
    return j.pid != 0 && j.pid != pid_proprio;
}

bool procurar_janela_sobre_faixa(const std::vector<plataforma::InfoJanela>& janelas, const plataforma::Retangulo& faixa,
                                 std::uint32_t pid_proprio) {
    for (const auto& j : janelas) {
        if (!janela_de_aplicativo(j, pid_proprio) || !j.moldura) continue;
        if (!plataforma::sobrepoe(*j.moldura, faixa)) continue;
        if (j.encoberta) continue;
        return true;
    }
    return false;
}

bool leitura_de_tela_cheia(plataforma::AreaDeTrabalho& area, nucleo::IdJanela barra, nucleo::IdJanela frente) {
    auto monitor_barra = area.monitor_da_janela(barra);
    if (!monitor_barra) monitor_barra = area.monitor_primario();
    const auto monitor_frente = area.monitor_da_janela(frente);
    if (!monitor_frente || *monitor_frente != *monitor_barra) return false;
    const auto info = area.info(frente);
    if (!info || !janela_de_aplicativo(*info, area.pid_proprio())) return false;
    const auto r = info->moldura ? info->moldura : info->retangulo;
    if (!r) return false;
    const auto& m = *monitor_barra;
    return r->esquerda <= m.esquerda && r->topo <= m.topo && r->direita >= m.direita && r->base >= m.base;
}

std::optional<std::string> atualizar_tela_cheia(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente,
                                                plataforma::AreaDeTrabalho& area, const EmissorBool& emitir,
                                                nucleo::IdJanela janela) {
    const auto frente = area.janela_em_frente();
    const auto info = frente ? area.info(*frente) : std::nullopt;
    bool novo;
    if (info && info->maximizada) {
        // A maximised window never counts as full screen.
        estado.tela_cheia_do_vigia.store(false);
        novo = false;
    } else {
        novo = estado.tela_cheia_do_vigia.load();
    }
    if (estado.tela_cheia.exchange(novo) == novo) return std::nullopt;
    const std::string processo = info ? nome_do_arquivo(area.caminho_do_processo(info->pid)) : std::string();
    std::string msg = "tela cheia ";
    msg += novo ? "ligada" : "desligada";
    msg += " (processo=";
    msg += processo.empty() ? std::string_view("?") : std::string_view(processo);
    msg += ", classe=";
    if (info) msg += info->classe;
    msg += ")";
    nucleo::registrar_log("info", "appbar", msg);
    if (emitir) emitir(nucleo::evento<"tela-cheia">(), novo);
    posicionar_barra(estado, ambiente, janela);
    return msg;
}

bool VigiaDaJanelaDaBarra::ciclo() {
    const nucleo::IdJanela barra = estado_.janela_da_barra.load();
    if (barra == 0) return true;

    // Start menu or search host in front.
    {
        bool aberto = false;
        if (const auto f = area_.janela_em_frente()) {
            if (const auto info = area_.info(*f)) aberto = eh_menu_iniciar(area_.caminho_do_processo(info->pid));
        }
        if (aberto != iniciar_aberto_) {
            iniciar_aberto_ = aberto;
            if (emitir_) emitir_(nucleo::evento<"iniciar-aberto">(), aberto);
        }
    }

    // Full screen: two agreeing readings 300 ms apart.
    {
        const auto f = area_.janela_em_frente();
        const auto info = f ? area_.info(*f) : std::nullopt;
        if (info && info->maximizada) {
            const bool era = estado_.tela_cheia_do_vigia.exchange(false);
            if (era || estado_.tela_cheia.load()) postar_();
            ultima_leitura_ = false;
        } else {
            const bool leitura = f && leitura_de_tela_cheia(area_, barra, *f);
            if (leitura == ultima_leitura_) {
                if (estado_.tela_cheia_do_vigia.exchange(leitura) != leitura) postar_();
            } else {
                ultima_leitura_ = leitura;
            }
        }
    }

    // The bar should show but its window stays unmapped.
    if (postar_reposicionar_) {
        const auto info = estado_.barra_visivel.load() ? area_.info(barra) : std::nullopt;
        if (info && !info->visivel) {
            if (++ciclos_sumida_ >= 2) {
                ciclos_sumida_ = 0;
                nucleo::registrar_log("aviso", "appbar",
                                      "a barra deveria estar à mostra e não está; colocando de novo");
                postar_reposicionar_();
            }
        } else {
            ciclos_sumida_ = 0;
        }
    }

    // Windows covering the bar.
    if (estado_.modo_esconder.load() == nucleo::ModoEsconder::Cobrindo) {
        const auto faixa = estado_.retangulo_da_barra.ler().bordas();
        const bool achou = procurar_janela_sobre_faixa(area_.janelas_de_cima_para_baixo(), faixa, area_.pid_proprio());
        if (estado_.barra_coberta.exchange(achou) != achou && emitir_)
            emitir_(nucleo::evento<"faixa-coberta">(), achou);
    } else if (estado_.barra_coberta.exchange(false) && emitir_) {
        emitir_(nucleo::evento<"faixa-coberta">(), false);
    }

    // A full-screen reading not yet confirmed, a bar missing from the
    // screen: each waits for another reading.
    return ultima_leitura_ != estado_.tela_cheia_do_vigia.load() || ciclos_sumida_ > 0;
}

bool na_zona_de_revelacao(plataforma::Ponto p, const plataforma::Caixa& b, bool na_base, bool so_a_faixa,
                          double escala) {
    if (so_a_faixa) {
        const std::int32_t t = std::max<std::int32_t>(2, static_cast<std::int32_t>(2 * escala));
        const bool vertical = na_base ? p.y >= b.y + b.altura - t : p.y < b.y + t;
        return vertical && b.x <= p.x && p.x < b.x + b.largura;
    }
    const auto m = static_cast<std::int32_t>(12 * escala);
    return b.x - m <= p.x && p.x < b.x + b.largura + m && b.y - m <= p.y && p.y < b.y + b.altura + m;
}

std::optional<bool> FiltroDoPonteiro::passo(bool leitura, Instante agora) {
    if (!emitido_) {
        emitido_ = leitura;
        ultima_ = leitura;
        return leitura;
    }
    if (leitura == *emitido_) {
        ultima_ = leitura;
        return std::nullopt;
    }
    if (leitura != ultima_) {
        ultima_ = leitura;
        mudou_em_ = agora;
        return std::nullopt;
    }
    const auto espera = std::chrono::milliseconds(leitura ? 150 : 400);
    if (agora - mudou_em_ >= espera) {
        emitido_ = leitura;
        return leitura;
    }
    return std::nullopt;
}

void PulsoDaBarra::ciclo() {
    const auto modo = estado_.modo_esconder.load();
    if (!modo_que_esconde(modo)) {
        passo_.executar(false, kBatidaForaDosModos);
        filtro_.reiniciar();
        return;
    }
    passo_.executar(true, kBatidaNosModosQueEscondem);
    const auto p = area_.ponteiro();
    if (!p) return;
    const auto b = estado_.retangulo_da_barra.ler();
    if (b.largura <= 0 || b.altura <= 0) return;
    double escala = 1.0;
    if (estado_.janela_da_barra.load() != 0) {
        const auto dpi = estado_.dpi_da_barra.load();
        escala = (dpi < 97 ? 96 : dpi) / 96.0;
    }
    const bool so_a_faixa = estado_.recolhida.load() || estado_.tela_cheia.load();
    const bool leitura = na_zona_de_revelacao(*p, b, estado_.na_base.load(), so_a_faixa, escala);
    if (const auto v = filtro_.passo(leitura, relogio_.monotonico()); v && emitir_)
        emitir_(nucleo::evento<"ponteiro-borda">(), *v);
}

namespace {

// When no display can be opened: nothing in front, no pointer.
class AreaDeTrabalhoVazia final : public plataforma::AreaDeTrabalho {
public:
    std::optional<nucleo::IdJanela> janela_em_frente() override { return std::nullopt; }
    std::optional<plataforma::InfoJanela> info(nucleo::IdJanela) override { return std::nullopt; }
    std::vector<plataforma::InfoJanela> janelas_de_cima_para_baixo() override { return {}; }
    std::optional<plataforma::Retangulo> monitor_da_janela(nucleo::IdJanela) override { return std::nullopt; }
    plataforma::Retangulo monitor_primario() override { return {}; }
    std::string caminho_do_processo(std::uint32_t) override { return {}; }
    std::optional<plataforma::Ponto> ponteiro() override { return std::nullopt; }
    std::uint32_t pid_proprio() override { return 0; }
};

std::unique_ptr<plataforma::AreaDeTrabalho> abrir_ou_vazia(
    const std::function<std::unique_ptr<plataforma::AreaDeTrabalho>()>& abrir, const char* origem) {
    std::unique_ptr<plataforma::AreaDeTrabalho> a;
    if (abrir) a = abrir();
    if (!a) {
        nucleo::registrar_aviso_uma_vez(std::string("area-de-trabalho-") + origem, origem,
                                        "área de trabalho indisponível; a barra não acompanha as outras janelas");
        a = std::make_unique<AreaDeTrabalhoVazia>();
    }
    return a;
}

}  // namespace

void RitmoDoVigia::esperar(bool armado) {
    const int avisos = area_.descritor_de_avisos();
    if (!armado && avisos >= 0) {
        // Nothing waits for a second reading: asleep until the desktop
        // changes, or the longest delay.
        const auto limite = relogio_.monotonico() + kPeriodoLongo;
        while (!area_.tomar_avisos()) {
            const auto agora = relogio_.monotonico();
            if (agora >= limite || espera_.cortada()) break;
            espera_.esperar(avisos, std::chrono::duration_cast<std::chrono::milliseconds>(limite - agora));
        }
        if (espera_.cortada()) return;
    }
    // Readings stay at least a period apart, also when the desktop changes
    // often (a window dragged): two agreeing readings are a period apart.
    const auto desde = relogio_.monotonico() - ultima_;
    if (desde < kPeriodo) relogio_.dormir(std::chrono::ceil<std::chrono::milliseconds>(kPeriodo - desde));
    ultima_ = relogio_.monotonico();
}

TrabalhoDoVigia::TrabalhoDoVigia(EstadoDaJanelaDaBarra& estado,
                                 std::function<std::unique_ptr<plataforma::AreaDeTrabalho>()> abrir_area,
                                 nucleo::Relogio& relogio, EmissorBool emitir, std::function<void()> postar_tela_cheia,
                                 std::function<void()> postar_reposicionar) {
    // Nothing else wakes this worker: a wake-up is its stop.
    trabalhador_.ao_acordar([this] { espera_.cortar(); });
    (void)trabalhador_.iniciar([this, &estado, abrir_area = std::move(abrir_area), &relogio, emitir = std::move(emitir),
                                postar = std::move(postar_tela_cheia), repos = std::move(postar_reposicionar)] {
        auto area = abrir_ou_vazia(abrir_area, "appbar");
        VigiaDaJanelaDaBarra vigia(estado, *area, emitir, postar, repos);
        RitmoDoVigia ritmo(*area, relogio, espera_);
        bool armado = true;
        while (!trabalhador_.parado()) {
            ritmo.esperar(armado);
            if (trabalhador_.parado()) break;
            armado = true;
            nucleo::executar_protegido("appbar", [&] { armado = vigia.ciclo(); });
        }
    });
}

TrabalhoDoPulso::TrabalhoDoPulso(EstadoDaJanelaDaBarra& estado,
                                 std::function<std::unique_ptr<plataforma::AreaDeTrabalho>()> abrir_area,
                                 PassoDeAtalhos& passo, nucleo::Relogio& relogio, EmissorBool emitir)
    : estado_(estado) {
    trabalhador_.ao_acordar([&passo] { passo.acordar(); });
    estado_.pulso.definir([this] { trabalhador_.acordar(); });
    const auto iniciado = trabalhador_.iniciar(
        [this, &estado, abrir_area = std::move(abrir_area), &passo, &relogio, emitir = std::move(emitir)] {
            auto area = abrir_ou_vazia(abrir_area, "atalhos");
            PulsoDaBarra pulso(estado, *area, passo, relogio, emitir);
            while (!trabalhador_.parado()) nucleo::executar_protegido("atalhos", [&] { pulso.ciclo(); });
        });
    if (!iniciado) estado_.pulso.definir({});
}

void TrabalhoDoPulso::parar() {
    estado_.pulso.definir({});
    trabalhador_.parar();
}

}  // namespace trelvo::barra
