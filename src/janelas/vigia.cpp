#include "janelas/vigia.hpp"

#include <algorithm>
#include <exception>

#include "janelas/texto.hpp"
#include "nucleo/despacho/eventos.hpp"
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::janelas {

FimDaPausa pausar_vigia(const EsperaDoVigia& e, nucleo::Relogio& relogio,
                        std::chrono::steady_clock::time_point fim_da_varredura) {
    using namespace std::chrono;
    using std::chrono::milliseconds;
    const auto parado = [&] { return e.parada && e.parada->parado(); };
    // Both are taken, so a request and a notice that come together make one read.
    const auto fixados = [&] {
        const bool pastas = e.pastas && e.pastas->tomar();
        const bool pedido = e.tomar_pedido && e.tomar_pedido();
        return pastas || pedido;
    };
    const auto limite = fim_da_varredura + (e.pastas ? kPausaMaisLonga : kPausaSemAvisosDePastas);
    // Waits for a burst to settle; true when that reached the end of the pause.
    const auto assentar = [&] {
        const auto cedo =
            std::max(fim_da_varredura + kIntervaloMinimoDoVigia, relogio.monotonico() + kAssentarMudancas);
        const bool ate_o_fim = cedo >= limite;
        const auto resta = (ate_o_fim ? limite : cedo) - relogio.monotonico();
        if (resta > milliseconds::zero()) {
            if (e.parada) relogio.dormir(ceil<milliseconds>(resta), *e.parada);
            else relogio.dormir(ceil<milliseconds>(resta));
        }
        return ate_o_fim;
    };
    for (;;) {
        if (parado()) return FimDaPausa::parada;
        if (fixados()) {
            const bool ate_o_fim = assentar();
            if (parado()) return FimDaPausa::parada;
            // The rest of the burst belongs to this read.
            fixados();
            return ate_o_fim ? FimDaPausa::tempo : FimDaPausa::fixados;
        }
        const auto agora = relogio.monotonico();
        if (agora >= limite) return FimDaPausa::tempo;
        // False also when woken, or when the folders' descriptor is readable:
        // the turn above looks at both.
        const bool mudou = e.leitor->esperar_mudanca(ceil<milliseconds>(limite - agora));
        if (parado()) return FimDaPausa::parada;
        if (!mudou) continue;
        const bool ate_o_fim = assentar();
        if (parado()) return FimDaPausa::parada;
        if (ate_o_fim) return FimDaPausa::tempo;
        return fixados() ? FimDaPausa::fixados : FimDaPausa::mudanca;
    }
}

VarreduraDeJanelas::VarreduraDeJanelas(EstadoJanelas& estado, FontesDoVigia fontes, Emissor emitir)
    : estado_(estado), fontes_(std::move(fontes)), emitir_(std::move(emitir)) {}

std::string VarreduraDeJanelas::app_da_janela(const plataforma::LeituraJanela& l) {
    auto it = apps_.find(l.id);
    if (it != apps_.end() && it->second.classe == l.classe && it->second.instancia == l.instancia &&
        it->second.id_aplicativo == l.id_aplicativo)
        return it->second.app;
    Identidade i{l.classe, l.instancia, l.id_aplicativo,
                 app_entre_os_fixados(fixados_, l, fontes_.fixados.catalogo->app_da_janela(l))};
    std::string app = i.app;
    apps_[l.id] = std::move(i);
    return app;
}

Icone VarreduraDeJanelas::icone(const plataforma::LeituraJanela& l, const std::string& app, const std::string& exe) {
    auto& catalogo = *fontes_.fixados.catalogo;
    if (!app.empty()) {
        const std::string chave = std::string(kPastaDeApps) + app;
        if (const auto& i = icones_.obter(chave, [&] { return icone_do_app(catalogo, app); })) return i;
    }
    // The window's own icon, kept while it lives; one it hasn't set yet is
    // asked again at the next scan.
    if (auto it = icones_proprios_.find(l.id); it != icones_proprios_.end()) return it->second;
    if (auto i = icone_da_janela(*fontes_.janelas, l.id)) {
        icones_proprios_[l.id] = *i;
        return i;
    }
    if (exe.empty()) return std::nullopt;
    return icones_.obter(exe, [&] { return icone_do_arquivo(catalogo, exe); });
}

JanelaAberta VarreduraDeJanelas::campos(const plataforma::LeituraJanela& l, nucleo::IdJanela em_frente) {
    JanelaAberta j;
    j.id = l.id;
    j.titulo = titulo_da_janela(l.titulo);
    j.exe = l.pid != 0 ? nucleo::utf8_com_substituicao(fontes_.janelas->caminho_do_processo(l.pid)) : std::string();
    const std::string app = app_da_janela(l);
    j.icone = icone(l, app, j.exe);
    j.app = nucleo::utf8_com_substituicao(app);
    if (l.id == em_frente) {
        j.ativa = !l.minimizada;
        j.atencao = false;
    } else {
        j.atencao = estado_.atencao.contem(l.id);
    }
    return j;
}

bool VarreduraDeJanelas::varrer(bool devidos) {
    auto& leitor = *fontes_.janelas;
    if (devidos) {
        fontes_.fixados.catalogo->renovar();
        fixados_ = passo_.ler_fixados(fontes_.fixados, icones_);
        // A launcher installed or pinned since may now claim a window.
        apps_.clear();
    }

    const std::vector<nucleo::IdJanela> ids = leitor.janelas();
    const std::uint32_t proprio = leitor.pid_proprio();
    if (const nucleo::IdJanela frente = leitor.janela_em_frente(); frente != 0) {
        const auto l = leitor.ler(frente);
        if (l && l->pid != proprio) estado_.ultima_janela_em_frente.exchange(frente);
    }
    const nucleo::IdJanela em_frente = estado_.ultima_janela_em_frente.load();

    std::vector<JanelaAberta> janelas;
    std::vector<nucleo::IdJanela> listadas;
    std::unordered_map<nucleo::IdJanela, bool> pedem;
    for (const nucleo::IdJanela id : ids) {
        // A window that vanished since the list was read is skipped.
        const auto l = leitor.ler(id);
        if (!l || !janela_listavel(*l, proprio)) continue;
        if (l->pede_atencao) {
            pedem[id] = true;
            if (!pediam_atencao_.count(id)) estado_.atencao.anotar(id, true);
        }
        janelas.push_back(campos(*l, em_frente));
        listadas.push_back(id);
    }
    pediam_atencao_ = std::move(pedem);

    std::erase_if(
        apps_, [&](const auto& e) { return std::find(listadas.begin(), listadas.end(), e.first) == listadas.end(); });
    std::erase_if(icones_proprios_, [&](const auto& e) {
        return std::find(listadas.begin(), listadas.end(), e.first) == listadas.end();
    });
    estado_.atencao.podar(em_frente, listadas);

    ordenar_janelas(janelas);
    EstadoBarra novo{fixados_, std::move(janelas), texto_da_falta(leitor.falta())};
    if (ultimo_ && *ultimo_ == novo) return false;
    estado_.publicar(novo);
    const nucleo::Json payload(novo);
    ultimo_ = std::move(novo);
    try {
        if (emitir_) emitir_(nucleo::evento<"estado-barra">(), payload);
    } catch (const std::exception& e) {
        // The state is stored; the next change is emitted as usual.
        nucleo::registrar_aviso_uma_vez("estado-barra-emitir", "janelas",
                                        std::string("estado-barra não emitido: ") + e.what());
    }
    return true;
}

VigiaEstadoBarra::VigiaEstadoBarra(EstadoJanelas& estado, RecursosDoVigia recursos, VarreduraDeJanelas::Emissor emitir,
                                   nucleo::Relogio& relogio)
    : estado_(estado), recursos_(std::move(recursos)), emitir_(std::move(emitir)), relogio_(relogio) {}

VigiaEstadoBarra::~VigiaEstadoBarra() { parar(); }

void VigiaEstadoBarra::iniciar() {
    if (trabalhador_.rodando() || trabalhador_.parado()) return;
    if (recursos_.janelas) {
        auto* leitor = recursos_.janelas.get();
        trabalhador_.ao_acordar([leitor] { leitor->acordar(); });
    }
    estado_.vigia.definir([this] { trabalhador_.acordar(); });
    if (!trabalhador_.iniciar([this] { vigiar_estado_barra(); })) estado_.vigia.definir({});
}

void VigiaEstadoBarra::parar() {
    estado_.vigia.definir({});
    trabalhador_.parar();
}

void VigiaEstadoBarra::vigiar_estado_barra() {
    FontesDoVigia fontes;
    fontes.janelas = recursos_.janelas.get();
    fontes.fixados.favoritos_do_desktop = recursos_.favoritos_do_desktop.get();
    fontes.fixados.catalogo = recursos_.catalogo.get();
    fontes.fixados.pasta = recursos_.pasta_de_fixados;
    VarreduraDeJanelas varredura(estado_, fontes, emitir_);

    EsperaDoVigia espera;
    espera.leitor = recursos_.janelas.get();
    espera.tomar_pedido = [this] { return estado_.reler_fixados.exchange(false); };
    espera.parada = &trabalhador_.sinal();
    // Folder notices the reader cannot wait on are not taken: the pins are
    // then read on the shorter period.
    if (recursos_.pastas && espera.leitor->acordar_tambem_com(recursos_.pastas->descritor()))
        espera.pastas = recursos_.pastas.get();

    bool devidos = true;
    while (!trabalhador_.parado()) {
        nucleo::executar_protegido("janelas", [&] { varredura.varrer(devidos); });
        const auto fim = pausar_vigia(espera, relogio_, relogio_.monotonico());
        if (fim == FimDaPausa::parada) break;
        devidos = fixados_devidos(fim);
    }
    espera.leitor->acordar_tambem_com(-1);
}

}  // namespace trelvo::janelas
