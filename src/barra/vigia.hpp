#pragma once
// The watchers of the desktop around the bar: the Start menu, full-screen
// applications, windows covering the bar and the pointer at its edge.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "barra/appbar.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/espera.hpp"

namespace trelvo::barra {

// Sends a named event with a JSON true or false to every window.
using EmissorBool = std::function<void(const std::string& evento, bool valor)>;

// Program file names (lower case) of the desktops' launchers that open a
// window of their own.
extern const std::vector<std::string> kHospedesDoMenuIniciar;

// The file name after the last "/".
std::string nome_do_arquivo(const std::string& caminho);
bool eh_menu_iniciar(const std::string& caminho_do_processo);

// Visible, not minimised, of another (known) process, not the desktop window.
bool janela_de_aplicativo(const plataforma::InfoJanela& j, std::uint32_t pid_proprio);

// Whether an application window that is not on another desktop overlaps the
// rectangle; windows are given topmost first.
bool procurar_janela_sobre_faixa(const std::vector<plataforma::InfoJanela>& janelas, const plataforma::Retangulo& faixa,
                                 std::uint32_t pid_proprio);

// One full-screen reading: the foreground window, on the bar's monitor, an
// application window, covering that whole monitor.
bool leitura_de_tela_cheia(plataforma::AreaDeTrabalho& area, nucleo::IdJanela barra, nucleo::IdJanela frente);

// The full-screen rule, on the main thread. Gives the log line when the
// state changed.
std::optional<std::string> atualizar_tela_cheia(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente,
                                                plataforma::AreaDeTrabalho& area, const EmissorBool& emitir,
                                                nucleo::IdJanela janela);

// What the bar window's watcher keeps between cycles (the Start menu in
// front, full-screen readings, the bar missing from the screen) and one cycle
// of it (see RitmoDoVigia for when the thread runs a cycle). The watcher of
// the pinned apps and open windows is janelas::VigiaEstadoBarra.
class VigiaDaJanelaDaBarra {
public:
    // `postar_tela_cheia` asks the main thread to run the full-screen rule.
    // `postar_reposicionar` (optional) asks the main thread to place the bar
    // again: a window manager that is starting may drop the bar's map request,
    // and a bar that should show but stays unmapped for two cycles is placed
    // again.
    VigiaDaJanelaDaBarra(EstadoDaJanelaDaBarra& estado, plataforma::AreaDeTrabalho& area, EmissorBool emitir,
                         std::function<void()> postar_tela_cheia, std::function<void()> postar_reposicionar = {})
        : estado_(estado),
          area_(area),
          emitir_(std::move(emitir)),
          postar_(std::move(postar_tela_cheia)),
          postar_reposicionar_(std::move(postar_reposicionar)) {}

    // True when a rule waits for another reading a period later (a
    // full-screen reading not yet confirmed, the bar missing from the screen).
    bool ciclo();

private:
    EstadoDaJanelaDaBarra& estado_;
    plataforma::AreaDeTrabalho& area_;
    EmissorBool emitir_;
    std::function<void()> postar_;
    std::function<void()> postar_reposicionar_;
    int ciclos_sumida_ = 0;
    bool iniciar_aberto_ = false;
    bool ultima_leitura_ = false;
};

// When the watcher reads the desktop again: a period (300 ms) after the
// last reading while a rule waits for another reading or when the view has
// no notices of change; otherwise once the view's notices say something
// changed, at most every period, and at the latest after kPeriodoLongo.
class RitmoDoVigia {
public:
    static constexpr std::chrono::milliseconds kPeriodo{300};
    static constexpr std::chrono::milliseconds kPeriodoLongo{5000};

    RitmoDoVigia(plataforma::AreaDeTrabalho& area, nucleo::Relogio& relogio, plataforma::EsperaCortavel& espera)
        : area_(area), relogio_(relogio), espera_(espera), ultima_(relogio.monotonico()) {}

    // Returns when the next reading is due (or the wait was cut).
    void esperar(bool armado);

private:
    plataforma::AreaDeTrabalho& area_;
    nucleo::Relogio& relogio_;
    plataforma::EsperaCortavel& espera_;
    std::chrono::steady_clock::time_point ultima_;
};

// The pointer's reveal zone at the bar's edge.
bool na_zona_de_revelacao(plataforma::Ponto p, const plataforma::Caixa& barra, bool na_base, bool so_a_faixa,
                          double escala);

// Debounce of the reveal zone: the first reading goes out at once, later
// changes only after 150 ms (entering) or 400 ms (leaving) of agreement.
class FiltroDoPonteiro {
public:
    using Instante = std::chrono::steady_clock::time_point;
    std::optional<bool> passo(bool leitura, Instante agora);
    void reiniciar() { emitido_.reset(); }
    std::optional<bool> emitido() const { return emitido_; }

private:
    std::optional<bool> emitido_;
    bool ultima_ = false;
    Instante mudou_em_{};
};

// The keyboard-shortcut step that the pulse runs on every beat; it returns
// within `espera`, or sooner when the hook reports a key or acordar is called.
class PassoDeAtalhos {
public:
    virtual ~PassoDeAtalhos() = default;
    virtual void executar(bool emitir_tecla_windows, std::chrono::milliseconds espera) = 0;
    // Ends the wait under way, or the next one (any thread).
    virtual void acordar() = 0;
};

// Until the shortcut step exists: it only waits its time.
class PassoDeAtalhosEspera final : public PassoDeAtalhos {
public:
    explicit PassoDeAtalhosEspera(nucleo::Relogio& relogio) : relogio_(relogio) {}
    void executar(bool, std::chrono::milliseconds espera) override { (void)relogio_.dormir(espera, sinal_); }
    void acordar() override { sinal_.acordar(); }

private:
    nucleo::Relogio& relogio_;
    nucleo::SinalDeParada sinal_;  // never stopped: only woken
};

// The pulse's beat: the shortcut step's wait. In the hide modes it tracks the
// pointer at the edge; otherwise nothing but the step runs, which wakes on
// the hook's keys, so its wait is only the hook's health check (a Windows
// key down that the hook did not report is looked for at most every 5 s).
inline constexpr std::chrono::milliseconds kBatidaNosModosQueEscondem{40};
inline constexpr std::chrono::milliseconds kBatidaForaDosModos{5000};

class PulsoDaBarra {
public:
    PulsoDaBarra(EstadoDaJanelaDaBarra& estado, plataforma::AreaDeTrabalho& area, PassoDeAtalhos& passo,
                 nucleo::Relogio& relogio, EmissorBool emitir)
        : estado_(estado), area_(area), passo_(passo), relogio_(relogio), emitir_(std::move(emitir)) {}

    void ciclo();
    std::optional<bool> emitido() const { return filtro_.emitido(); }

private:
    EstadoDaJanelaDaBarra& estado_;
    plataforma::AreaDeTrabalho& area_;
    PassoDeAtalhos& passo_;
    nucleo::Relogio& relogio_;
    EmissorBool emitir_;
    FiltroDoPonteiro filtro_;
};

// The watcher's worker ("vigia-barra"), started by the constructor. It may
// be asleep until the desktop changes: parar, or the destructor, cuts that
// wait, stops it and joins it.
class TrabalhoDoVigia {
public:
    TrabalhoDoVigia(EstadoDaJanelaDaBarra& estado,
                    std::function<std::unique_ptr<plataforma::AreaDeTrabalho>()> abrir_area, nucleo::Relogio& relogio,
                    EmissorBool emitir, std::function<void()> postar_tela_cheia,
                    std::function<void()> postar_reposicionar = {});
    ~TrabalhoDoVigia() { parar(); }
    TrabalhoDoVigia(const TrabalhoDoVigia&) = delete;
    TrabalhoDoVigia& operator=(const TrabalhoDoVigia&) = delete;
    void parar() { trabalhador_.parar(); }

private:
    plataforma::EsperaCortavel espera_;
    nucleo::Trabalhador trabalhador_{"vigia-barra", "appbar"};
};

// The pulse's worker ("pulso-barra"), started by the constructor: a change
// of the hide mode wakes it (through estado.pulso); parar, or the
// destructor, clears that, wakes it and joins it.
class TrabalhoDoPulso {
public:
    TrabalhoDoPulso(EstadoDaJanelaDaBarra& estado,
                    std::function<std::unique_ptr<plataforma::AreaDeTrabalho>()> abrir_area, PassoDeAtalhos& passo,
                    nucleo::Relogio& relogio, EmissorBool emitir);
    ~TrabalhoDoPulso() { parar(); }
    TrabalhoDoPulso(const TrabalhoDoPulso&) = delete;
    TrabalhoDoPulso& operator=(const TrabalhoDoPulso&) = delete;
    void parar();

private:
    EstadoDaJanelaDaBarra& estado_;
    nucleo::Trabalhador trabalhador_{"pulso-barra", "atalhos"};
};

}  // namespace trelvo::barra
