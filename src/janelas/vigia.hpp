#pragma once
// The window-list watcher: scans the other programs' top-level windows,
// reads the pins every eighth timed scan or on request, and publishes
// EstadoBarra (and emits "estado-barra") whenever it changed.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>

#include "janelas/estado_barra.hpp"
#include "janelas/fixados.hpp"
#include "janelas/icones.hpp"
#include "nucleo/json.hpp"
#include "nucleo/relogio.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/favoritos.hpp"
#include "plataforma/janelas.hpp"

namespace trelvo::janelas {

// The pause after a scan; a change seen during it ends it early, but never
// sooner than the interval after the scan, and only once a burst of
// changes had a moment to settle.
inline constexpr std::chrono::milliseconds kPausaDoVigia{600};
inline constexpr std::chrono::milliseconds kIntervaloMinimoDoVigia{200};
inline constexpr std::chrono::milliseconds kAssentarMudancas{30};
// The pins are read on every eighth timed pause.
inline constexpr std::uint32_t kPeriodoDosFixados = 8;

// Whether the pins are due at the scan after pause n (counted by timed
// pauses only): on every eighth, without taking the request; otherwise when
// a re-read was asked (tomar_pedido takes it).
bool fixados_devidos(std::uint32_t n, bool pausa_por_tempo, const std::function<bool()>& tomar_pedido);

enum class FimDaPausa { tempo, mudanca, parada };
FimDaPausa pausar_vigia(plataforma::LeitorDeJanelas& leitor, nucleo::Relogio& relogio,
                        std::chrono::steady_clock::time_point fim_da_varredura, const std::atomic<bool>& parar);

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
    std::unique_ptr<plataforma::RegistroFavoritos> registro;
    std::unique_ptr<plataforma::ItensDoShell> itens;
    std::unique_ptr<plataforma::FavoritosDoDesktop> favoritos_do_desktop;  // may be empty
    std::optional<std::filesystem::path> pasta_de_fixados;
};

// The watcher's thread: started once, stopped (woken and joined) before
// what it emits through goes away.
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
    std::atomic<bool> parar_{false};
    std::thread thread_;
};

}  // namespace trelvo::janelas
