#pragma once
// The bar's glass: which windows lie over the bar (deciding when the
// picture behind it may have changed), the worker's capture schedule, and
// the versioned frame the bar page polls.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "nucleo/caixa.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "plataforma/area_de_trabalho.hpp"
#include "plataforma/captura_vidro.hpp"
#include "plataforma/janelas_sobre_barra.hpp"

namespace trelvo::barra {

struct QuadroDoVidro {
    std::vector<std::uint8_t> pixels;  // largura × altura × 4: blue, green, red, unused; rows top to bottom
    std::uint64_t hash = 0;
    std::uint32_t largura = 0, altura = 0;
};

// The frame exchange between the worker and `vidro_quadro`.
struct EstadoVidro {
    std::atomic<std::uint64_t> versao{0};  // grows by one per published frame, never reset
    std::atomic<bool> rastreio_ligado{false};
    // Whether a compositing manager runs, which a frame needs (assumed until
    // the tracking's listening says); written by `JanelasSobreBarra`.
    std::atomic<bool> composicao{true};
    std::mutex m;  // the frame lock
    std::optional<QuadroDoVidro> quadro;
};
EstadoVidro& estado_vidro();

// 64-bit FNV-1a over every byte: a changed pixel anywhere changes the hash.
std::uint64_t hash_do_quadro(std::span<const std::uint8_t> pixels);

// Half of each side, at least 1.
struct TamanhoDoQuadro {
    std::uint32_t largura = 1, altura = 1;
    bool operator==(const TamanhoDoQuadro&) const = default;
};
TamanhoDoQuadro tamanho_do_quadro(const plataforma::Retangulo& barra);

// Publishes a picture while the tracking is on and a compositing manager
// runs; an identical one (hash and size) is dropped. True when a new version
// was published.
bool publicar_quadro(EstadoVidro& e, std::vector<std::uint8_t> pixels, std::uint32_t largura, std::uint32_t altura);
void descartar_quadro(EstadoVidro& e);

// The reply of `vidro_quadro`: empty when `versao` is the current one or no
// frame is held; else version (8), width (4), height (4) little-endian, then
// the pixels.
std::vector<std::uint8_t> vidro_quadro(EstadoVidro& e, std::uint64_t versao);

// ---- Overlap tracking ----

// What the bar page is told when a compositing manager starts or quits.
struct ComposicaoDoVidro {
    bool ativa = false;
    bool operator==(const ComposicaoDoVidro&) const = default;
};
// {"ativa"}
constexpr auto campos_de(std::type_identity<ComposicaoDoVidro>) {
    return nucleo::registro<ComposicaoDoVidro>(
        "ComposicaoDoVidro",
        nucleo::campo("ativa", &ComposicaoDoVidro::ativa,
                      "A compositing manager runs: frames of the glass can come (poll again); false: none will."));
}
void to_json(nucleo::Json& j, const ComposicaoDoVidro& c);

// The window's rectangle when it overlaps the bar rectangle `b` with
// positive area; none for the bar itself, a hidden, empty, unreadable or
// cloaked window.
std::optional<plataforma::Retangulo> janela_sobre_barra(plataforma::ConsultaDeJanelas& c, nucleo::IdJanela barra,
                                                        nucleo::IdJanela j, const plataforma::Retangulo& b);

// Kept on the thread that receives the window events; `acordar` never blocks.
class JanelasSobreBarra {
public:
    JanelasSobreBarra(plataforma::ConsultaDeJanelas& consulta, EstadoVidro& vidro, std::function<void()> acordar);

    // The bar window whose background the glass shows; 0 before the setup names it.
    void definir_barra(nucleo::IdJanela barra) { barra_ = barra; }
    // Switches the tracking; a repeated value changes nothing.
    void acompanhar_janelas(bool ligar);
    void evento_de_janela(plataforma::EventoJanela ev, nucleo::IdJanela j);
    // Rebuilds the map when the bar's rectangle changed.
    void remapear_janelas_sobre_barra(nucleo::IdJanela j);
    // Whether a compositing manager runs (`EstadoVidro::composicao`). Without
    // one no frame can be held: the map and the frame are dropped and the
    // window events ask nothing; its arrival rebuilds the map and wakes the
    // worker. True when the value changed, for the caller to tell the page.
    bool composicao_mudou(bool ativa);

    const std::map<nucleo::IdJanela, plataforma::Retangulo>& sobrepostas() const { return sobrepostas_; }

private:
    void esquecer();  // the map and the frame

    plataforma::ConsultaDeJanelas& consulta_;
    EstadoVidro& vidro_;
    std::function<void()> acordar_;
    nucleo::IdJanela barra_ = 0;
    std::map<nucleo::IdJanela, plataforma::Retangulo> sobrepostas_;
    std::optional<plataforma::Retangulo> retangulo_;
};

// ---- The worker's schedule ----

using Instante = std::chrono::steady_clock::time_point;

class AgendaDoVidro {
public:
    explicit AgendaDoVidro(Instante inicio, std::int64_t inicio_ms_utc);

    struct Passo {
        bool capturar = false;
        std::optional<Instante> esperar_ate;  // when not capturing; none: without limit
    };
    // Step 1 to 4: the period's summary (returned when due) and what to do next.
    Passo proximo(Instante agora, std::int64_t agora_ms_utc, bool rastreio_ligado, std::optional<std::string>& resumo);
    // After a capture that started at `inicio`.
    void capturou(Instante inicio, Instante agora, bool contada, bool falhou);
    // After a wait: a wake-up while the tracking is on starts or extends a burst.
    void esperou(Instante agora, bool acordou, bool rastreio_ligado);

private:
    Instante proxima_, fim_da_rajada_;
    std::optional<Instante> ultima_tentativa_;
    Instante inicio_periodo_;
    std::int64_t inicio_periodo_ms_;
    std::uint32_t tentativas_ = 0, falhas_ = 0;
    bool teve_tentativa_ = false;
};

enum class ResultadoCaptura { pulada, falhou, copiada };

// One capture: skipped (not counted) when the bar is hidden, cannot be
// excluded, or moved or lost the tracking during the settling wait.
ResultadoCaptura capturar_uma_vez(plataforma::CapturaDoVidro& c, EstadoVidro& e,
                                  const std::function<void()>& esperar_40ms);

// The wake channel: holds at most one pending wake-up.
class CanalDoVidro {
public:
    void acordar();
    // True when a wake-up arrived before `ate` (none: without limit) or
    // the channel was closed.
    bool esperar(std::optional<Instante> ate);
    void fechar();
    bool fechado() const;

private:
    // A second wake-up while one is pending is the same wake-up.
    nucleo::CaixaDeMensagens<std::monostate> caixa_{1, nucleo::QuandoCheia::descartar_a_mais_antiga};
};

// The worker: bursts after wake-ups, one capture every 30 s otherwise,
// only while the tracking is on and a compositing manager runs; returns
// when the channel is closed.
struct OpcoesTrabalhoVidro {
    std::function<Instante()> agora;
    std::function<std::int64_t()> agora_ms_utc;
    std::function<void()> esperar_40ms;
};
void capturar_vidro(CanalDoVidro& canal, plataforma::CapturaDoVidro& c, EstadoVidro& e, OpcoesTrabalhoVidro op);

struct ServicosVidro {
    EstadoVidro* vidro = &estado_vidro();
};
void instalar_comandos_vidro(nucleo::Despachante& d, ServicosVidro s = {});

}  // namespace trelvo::barra
