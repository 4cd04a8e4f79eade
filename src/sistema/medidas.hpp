#pragma once
// Processor, memory, network and battery figures: the `medidas` and `bateria`
// commands. A sample is taken when a command asks, and one process-wide
// sampler lets widgets polling at different rates share it; the one worker
// (AcompanhamentoDeMedidas) samples only while a page shows the performance
// tile, and tells it only what changed on it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/medidores.hpp"

namespace trelvo::sistema {

struct Bateria {
    std::uint8_t pct = 0;
    bool carregando = false;
    bool naTomada = false;
    std::optional<std::uint32_t> minutos;  // none on mains power or when unknown
    bool economia = false;
};

struct Medidas {
    float cpu = 0;
    float memoria = 0;
    std::uint64_t memoriaUsada = 0;
    std::uint64_t memoriaTotal = 0;
    double baixando = 0;
    double enviando = 0;
    std::vector<float> historico;
    std::vector<double> historicoRecebido;
    std::vector<double> historicoEnviado;
    std::optional<Bateria> bateria;
};

// The page's records (no battery: null).
constexpr auto campos_de(std::type_identity<Bateria>) {
    return nucleo::registro<Bateria>(
        "Bateria", nucleo::campo("pct", &Bateria::pct), nucleo::campo("carregando", &Bateria::carregando),
        nucleo::campo("naTomada", &Bateria::naTomada),
        nucleo::campo("minutos", &Bateria::minutos, "Minutes left on battery; null on mains power or when unknown."),
        nucleo::campo("economia", &Bateria::economia));
}
constexpr auto campos_de(std::type_identity<Medidas>) {
    return nucleo::registro<Medidas>(
        "Medidas", nucleo::campo("cpu", &Medidas::cpu), nucleo::campo("memoria", &Medidas::memoria),
        nucleo::campo("memoriaUsada", &Medidas::memoriaUsada), nucleo::campo("memoriaTotal", &Medidas::memoriaTotal),
        nucleo::campo("baixando", &Medidas::baixando), nucleo::campo("enviando", &Medidas::enviando),
        nucleo::campo("historico", &Medidas::historico,
                      "Processor percent, oldest first, at most 60; empty unless asked for."),
        nucleo::campo("historicoRecebido", &Medidas::historicoRecebido),
        nucleo::campo("historicoEnviado", &Medidas::historicoEnviado), nucleo::campo("bateria", &Medidas::bateria));
}
void to_json(nucleo::Json& j, const Bateria& b);
void to_json(nucleo::Json& j, const Medidas& m);

// One battery reading; none without a battery.
std::optional<Bateria> ler_bateria(plataforma::LeitorBateria& leitor, plataforma::PerfilEnergia& perfil);

// The process-wide sampler (state and history, each under its own lock:
// state first, then history).
class AmostradorMedidas {
public:
    static constexpr std::size_t kHistorico = 60;
    static constexpr std::chrono::milliseconds kPrimeiraEspera{250};
    static constexpr std::chrono::milliseconds kReuso{700};

    AmostradorMedidas(plataforma::LeitorMedidas& leitor, plataforma::LeitorBateria& bateria,
                      plataforma::PerfilEnergia& perfil, nucleo::Relogio& relogio)
        : leitor_(leitor), bateria_(bateria), perfil_(perfil), relogio_(relogio) {}

    // One sample, or the stored one when it is younger than kReuso (with a
    // fresh battery reading); the three series filled when historico.
    Medidas amostrar(bool historico);

private:
    struct Estado {
        Medidas ultima;  // without series
        std::chrono::steady_clock::time_point instante;
        std::uint64_t ocioso = 0;
        std::uint64_t total = 0;
        plataforma::ContadoresPorInterface rede;
    };

    void reamostrar(Estado& e, std::chrono::steady_clock::time_point agora, std::chrono::nanoseconds decorrido,
                    Medidas& r, bool historico);
    void copiar_historico(Medidas& r);

    plataforma::LeitorMedidas& leitor_;
    plataforma::LeitorBateria& bateria_;
    plataforma::PerfilEnergia& perfil_;
    nucleo::Relogio& relogio_;

    std::mutex m_estado_;  // held for a whole sample, the first wait included
    std::optional<Estado> estado_;

    std::mutex m_historico_;  // taken only under m_estado_
    std::vector<float> hist_cpu_;
    std::vector<double> hist_recebido_, hist_enviado_;
};

// What the performance tile shows of a sample: the processor's and the
// memory's whole percent, and whether each is at the alert level.
struct MedidasNaTela {
    int cpu = 0;
    bool cpu_alerta = false;
    int memoria = 0;
    bool memoria_alerta = false;
    bool operator==(const MedidasNaTela&) const = default;
};
inline constexpr float kAlertaDeMedidas = 90;
MedidasNaTela medidas_na_tela(const Medidas& m);

// The performance tile's figures, sampled here instead of on each page's
// timer. While at least one window follows them (seguir), one worker takes a
// sample each period and sends it (event "medidas-mudou", the sample without
// its series) to the windows that follow, only when what the tile shows
// changed. While no window follows, the worker waits with no timeout and
// nothing is sampled. A window that went away stops following at the next
// turn.
class AcompanhamentoDeMedidas {
public:
    struct Saidas {
        // Sends the event to one window.
        std::function<void(const std::string& rotulo, const nucleo::Json& medidas)> enviar;
        // Whether that window still exists.
        std::function<bool(const std::string& rotulo)> janela_existe;
    };
    static constexpr std::chrono::milliseconds kPeriodo{2000};

    AcompanhamentoDeMedidas(AmostradorMedidas& amostrador, Saidas saidas, std::chrono::milliseconds periodo = kPeriodo)
        : amostrador_(amostrador), saidas_(std::move(saidas)), periodo_(periodo) {}
    AcompanhamentoDeMedidas(const AcompanhamentoDeMedidas&) = delete;
    AcompanhamentoDeMedidas& operator=(const AcompanhamentoDeMedidas&) = delete;
    ~AcompanhamentoDeMedidas() { parar(); }

    // The window starts or stops following; the first window wakes the worker.
    void seguir(const std::string& rotulo, bool ligar);
    // One turn of the worker: windows gone stop following; with any left, one
    // sample, sent when what the tile shows changed. False when no window
    // follows (nothing was sampled).
    bool ciclo();
    // Starts the worker (once); parar stops and joins it.
    void iniciar();
    void parar();

    std::set<std::string> seguidores() const;

private:
    void executar();

    AmostradorMedidas& amostrador_;
    const Saidas saidas_;
    const std::chrono::milliseconds periodo_;

    mutable std::mutex m_;
    std::set<std::string> seguidores_;
    bool ocioso_ = false;                   // the worker waits for a first follower
    std::optional<MedidasNaTela> enviado_;  // what the followers were last sent
    std::set<std::string> receberam_;       // the windows that had it
    nucleo::Trabalhador trabalhador_{"medidas", "sistema"};
};

// Bytes per second received and sent between two readings of the counted
// interfaces: only interfaces present in both count, and an interface whose
// counter went back (it restarted) adds nothing.
std::pair<double, double> taxas_de_rede(const plataforma::ContadoresPorInterface& antes,
                                        const plataforma::ContadoresPorInterface& agora, double segundos);

}  // namespace trelvo::sistema
