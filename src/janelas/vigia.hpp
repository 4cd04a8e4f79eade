#pragma once
// The window-list watcher: scans the other programs' top-level windows
// when they change, reads the pins when their folders change, on request
// and after the longest pause, and publishes
// EstadoBarra (and emits "estado-barra") whenever it changed.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "janelas/estado_barra.hpp"
#include "janelas/fixados.hpp"
#include "janelas/icones.hpp"
#include "nucleo/json.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/avisos_de_pastas.hpp"
#include "plataforma/favoritos.hpp"
#include "plataforma/janelas.hpp"

namespace trelvo::janelas {

// After a scan the watcher sleeps until something it shows may have
// changed: a notice of the window list, of the pins' folders, or a request
// (a path pinned, attention noted). A change ends the pause, never sooner
// than the interval after the scan and only once a burst of changes had a
// moment to settle. At the latest after the longest pause it scans and reads
// the pins again: what gives no notice (the desktop's favourites) is read
// then; without folder notices that pause is the pins' old period.
inline constexpr std::chrono::milliseconds kPausaMaisLonga{30000};
inline constexpr std::chrono::milliseconds kPausaSemAvisosDePastas{4800};
inline constexpr std::chrono::milliseconds kIntervaloMinimoDoVigia{200};
inline constexpr std::chrono::milliseconds kAssentarMudancas{30};

// How a pause ended: the longest pause passed (the pins are due), a window
// changed, the pins' folders changed or a re-read was asked (the pins are
// due), or the watcher was stopped.
enum class FimDaPausa { tempo, mudanca, fixados, parada };

// What the pause waits on.
struct EsperaDoVigia {
    plataforma::LeitorDeJanelas* leitor = nullptr;
    // Notices of the pins' folders; null when there are none, or when the
    // reader cannot wait on them.
    plataforma::AvisosDePastas* pastas = nullptr;
    std::function<bool()> tomar_pedido;  // a pending re-read of the pins, taken
    const nucleo::SinalDeParada* parada = nullptr;
};
FimDaPausa pausar_vigia(const EsperaDoVigia& espera, nucleo::Relogio& relogio,
                        std::chrono::steady_clock::time_point fim_da_varredura);
// Whether the pins are read at the scan after a pause that ended so.
inline bool fixados_devidos(FimDaPausa fim) { return fim == FimDaPausa::tempo || fim == FimDaPausa::fixados; }

// What the watcher reads.
struct FontesDoVigia {
    plataforma::LeitorDeJanelas* janelas = nullptr;
    FontesDeFixados fixados;  // its catalogue is the window list's too
};

// One scan at a time, with the state of the watcher thread alone.
class VarreduraDeJanelas {
public:
    // Sends a named event to every window.
    using Emissor = std::function<void(const char* evento, const nucleo::Json& payload)>;
    VarreduraDeJanelas(EstadoJanelas& estado, FontesDoVigia fontes, Emissor emitir);

    // One scan; true when the state changed and was published.
    bool varrer(bool fixados_devidos);

    std::size_t icones_em_cache() const { return icones_.tamanho(); }

private:
    JanelaAberta campos(const plataforma::LeituraJanela& l, nucleo::IdJanela em_frente);
    std::string app_da_janela(const plataforma::LeituraJanela& l);
    Icone icone(const plataforma::LeituraJanela& l, const std::string& app, const std::string& exe);

    EstadoJanelas& estado_;
    FontesDoVigia fontes_;
    Emissor emitir_;
    PassoDeFixados passo_;
    CacheDeIcones icones_;
    std::vector<Fixado> fixados_;
    std::optional<EstadoBarra> ultimo_;
    struct Identidade {
        std::string classe, instancia, id_aplicativo;  // what it was found from
        std::string app;
    };
    std::unordered_map<nucleo::IdJanela, Identidade> apps_;
    // Windows' own icons while they live (only found ones).
    std::unordered_map<nucleo::IdJanela, std::string> icones_proprios_;
    // Windows that asked for attention at the last scan.
    std::unordered_map<nucleo::IdJanela, bool> pediam_atencao_;
};

// Everything the watcher thread owns.
struct RecursosDoVigia {
    std::unique_ptr<plataforma::LeitorDeJanelas> janelas;
    std::unique_ptr<plataforma::CatalogoDeAplicativos> catalogo;
    std::unique_ptr<plataforma::FavoritosDoDesktop> favoritos_do_desktop;  // may be empty
    std::optional<std::filesystem::path> pasta_de_fixados;
    // Notices of the folders the pins are read from; may be empty.
    std::unique_ptr<plataforma::AvisosDePastas> pastas;
};

// The watcher's worker ("estado-barra"): started once, stopped (woken and
// joined) before what it emits through goes away. While it runs, the
// shared state's requests wake it.
class VigiaEstadoBarra {
public:
    VigiaEstadoBarra(EstadoJanelas& estado, RecursosDoVigia recursos, VarreduraDeJanelas::Emissor emitir,
                     nucleo::Relogio& relogio = nucleo::relogio_padrao());
    ~VigiaEstadoBarra();
    void iniciar();
    void parar();

private:
    void vigiar_estado_barra();

    EstadoJanelas& estado_;
    RecursosDoVigia recursos_;
    VarreduraDeJanelas::Emissor emitir_;
    nucleo::Relogio& relogio_;
    nucleo::Trabalhador trabalhador_{"estado-barra", "janelas"};
};

}  // namespace trelvo::janelas
