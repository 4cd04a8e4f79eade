#include "sistema/medidas.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "nucleo/thread.hpp"

namespace trelvo::sistema {

void to_json(nucleo::Json& j, const Bateria& b) { nucleo::escrever_registro(j, b); }

void to_json(nucleo::Json& j, const Medidas& m) { nucleo::escrever_registro(j, m); }

std::optional<Bateria> ler_bateria(plataforma::LeitorBateria& leitor, plataforma::PerfilEnergia& perfil) {
    auto e = leitor.bateria();
    if (!e || e->pct > 100) return std::nullopt;
    Bateria b;
    b.pct = e->pct;
    b.carregando = e->carregando;
    b.naTomada = e->na_tomada;
    if (!b.naTomada && e->segundos_restantes) b.minutos = *e->segundos_restantes / 60;
    b.economia = perfil.economia().value_or(false);
    return b;
}

std::pair<double, double> taxas_de_rede(const plataforma::ContadoresPorInterface& antes,
                                        const plataforma::ContadoresPorInterface& agora, double segundos) {
    std::uint64_t rx = 0, tx = 0;
    for (const auto& [nome, c] : agora) {
        auto it = antes.find(nome);
        if (it == antes.end()) continue;  // hot-plugged: no interval to measure yet
        if (c.recebidos >= it->second.recebidos) rx += c.recebidos - it->second.recebidos;
        if (c.enviados >= it->second.enviados) tx += c.enviados - it->second.enviados;
    }
    const double s = std::max(segundos, 0.001);
    return {static_cast<double>(rx) / s, static_cast<double>(tx) / s};
}

Medidas AmostradorMedidas::amostrar(bool historico) {
    std::unique_lock lk(m_estado_);
    if (!estado_) {
        Estado e;
        if (auto t = leitor_.processador()) {
            e.ocioso = t->ocioso;
            e.total = t->total;
        }
        e.rede = leitor_.rede().value_or(plataforma::ContadoresPorInterface{});
        e.instante = relogio_.monotonico();
        estado_ = std::move(e);
        // The lock stays held: a call arriving meanwhile waits for this
        // sample instead of measuring over a few milliseconds.
        relogio_.dormir(kPrimeiraEspera);
    }
    Estado& e = *estado_;
    const auto agora = relogio_.monotonico();
    const auto decorrido =
        agora > e.instante ? std::chrono::nanoseconds(agora - e.instante) : std::chrono::nanoseconds(0);

    Medidas r;
    if (decorrido < kReuso && e.ultima.memoriaTotal != 0) {
        r = e.ultima;
        r.bateria = ler_bateria(bateria_, perfil_);
        if (historico) copiar_historico(r);
        return r;
    }
    reamostrar(e, agora, decorrido, r, historico);
    return r;
}

void AmostradorMedidas::reamostrar(Estado& e, std::chrono::steady_clock::time_point agora,
                                   std::chrono::nanoseconds decorrido, Medidas& r, bool historico) {
    r.cpu = e.ultima.cpu;
    if (auto t = leitor_.processador()) {
        if (t->total > e.total) {
            const double ocioso = t->ocioso > e.ocioso ? static_cast<double>(t->ocioso - e.ocioso) : 0.0;
            const double total = static_cast<double>(t->total - e.total);
            r.cpu = static_cast<float>(std::clamp((1.0 - ocioso / total) * 100.0, 0.0, 100.0));
        }
        e.ocioso = t->ocioso;
        e.total = t->total;
    }

    auto rede = leitor_.rede().value_or(plataforma::ContadoresPorInterface{});
    std::tie(r.baixando, r.enviando) = taxas_de_rede(e.rede, rede, std::chrono::duration<double>(decorrido).count());
    e.rede = std::move(rede);

    if (auto m = leitor_.memoria(); m && m->total > 0) {
        r.memoriaTotal = m->total;
        r.memoriaUsada = m->total - std::min(m->disponivel, m->total);
        r.memoria = static_cast<float>(r.memoriaUsada) * 100.0f / static_cast<float>(r.memoriaTotal);
    }

    r.bateria = ler_bateria(bateria_, perfil_);

    {
        std::lock_guard lh(m_historico_);
        auto juntar = [](auto& serie, auto v) {
            serie.push_back(v);
            if (serie.size() > kHistorico) serie.erase(serie.begin(), serie.end() - kHistorico);
        };
        juntar(hist_cpu_, r.cpu);
        juntar(hist_recebido_, r.baixando);
        juntar(hist_enviado_, r.enviando);
        if (historico) {
            r.historico = hist_cpu_;
            r.historicoRecebido = hist_recebido_;
            r.historicoEnviado = hist_enviado_;
        }
    }

    e.ultima = r;
    e.ultima.historico.clear();
    e.ultima.historicoRecebido.clear();
    e.ultima.historicoEnviado.clear();
    e.instante = agora;
}

void AmostradorMedidas::copiar_historico(Medidas& r) {
    std::lock_guard lh(m_historico_);
    r.historico = hist_cpu_;
    r.historicoRecebido = hist_recebido_;
    r.historicoEnviado = hist_enviado_;
}

MedidasNaTela medidas_na_tela(const Medidas& m) {
    // As the page rounds (Math.round); a figure that is not finite reads 0 there.
    const auto inteiro = [](float v) { return std::isfinite(v) ? static_cast<int>(std::floor(v + 0.5f)) : 0; };
    const auto alerta = [](float v) { return std::isfinite(v) && v >= kAlertaDeMedidas; };
    return {inteiro(m.cpu), alerta(m.cpu), inteiro(m.memoria), alerta(m.memoria)};
}

void AcompanhamentoDeMedidas::seguir(const std::string& rotulo, bool ligar) {
    {
        std::lock_guard lk(m_);
        if (ligar) {
            // A page loaded again in the same window reads for itself and
            // gets the next sample as a new one would.
            receberam_.erase(rotulo);
            // The first follower wakes the worker, once.
            if (seguidores_.insert(rotulo).second && std::exchange(ocioso_, false)) trabalhador_.acordar();
        } else {
            seguidores_.erase(rotulo);
            receberam_.erase(rotulo);
        }
    }
}

std::set<std::string> AcompanhamentoDeMedidas::seguidores() const {
    std::lock_guard lk(m_);
    return seguidores_;
}

bool AcompanhamentoDeMedidas::ciclo() {
    std::set<std::string> idas = seguidores();
    std::erase_if(idas, [&](const std::string& r) { return !saidas_.janela_existe || saidas_.janela_existe(r); });
    {
        std::lock_guard lk(m_);
        for (const auto& r : idas) seguidores_.erase(r);
        std::erase_if(receberam_, [&](const std::string& r) { return !seguidores_.contains(r); });
        if (seguidores_.empty()) return false;
    }
    const Medidas m = amostrador_.amostrar(false);
    const MedidasNaTela tela = medidas_na_tela(m);
    std::vector<std::string> alvos;
    {
        std::lock_guard lk(m_);
        if (enviado_ != tela) {
            enviado_ = tela;
            receberam_.clear();
        }
        // A window that started following since gets this sample even when
        // the others already have it: its own first read may be older.
        for (const auto& r : seguidores_)
            if (receberam_.insert(r).second) alvos.push_back(r);
    }
    if (!alvos.empty() && saidas_.enviar) {
        const nucleo::Json j(m);
        for (const auto& r : alvos) saidas_.enviar(r, j);
    }
    return true;
}

void AcompanhamentoDeMedidas::iniciar() {
    // Started already, stopped, or no thread (logged by the worker): nothing more to do.
    (void)trabalhador_.iniciar([this] { executar(); });
}

void AcompanhamentoDeMedidas::parar() { trabalhador_.parar(); }

void AcompanhamentoDeMedidas::executar() {
    for (;;) {
        bool ninguem = false;
        {
            std::lock_guard lk(m_);
            ninguem = ocioso_ = seguidores_.empty();
        }
        if (ninguem) {
            // Nobody shows the figures: no timer at all until a window follows.
            if (!trabalhador_.dormir_por(nucleo::SinalDeParada::kUmAno)) return;
            continue;
        }
        nucleo::executar_protegido("sistema", [&] { ciclo(); });
        if (!trabalhador_.dormir_por(periodo_)) return;
    }
}

}  // namespace trelvo::sistema
