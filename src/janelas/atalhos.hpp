#pragma once
// The two consumers of the hook's records: the observer, which masks each
// captured Super+digit at once and forwards every record, and the shortcut
// step that the edge pulse runs on every beat, which emits "atalho-barra" and
// "tecla-windows", writes the keyboard diagnostics and asks for a fresh hook
// when the hook lost events.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "barra/vigia.hpp"
#include "janelas/gancho.hpp"
#include "nucleo/caixa.hpp"
#include "nucleo/json.hpp"
#include "nucleo/relogio.hpp"

namespace trelvo::janelas {

struct Injecao {
    std::uint64_t mascaraUs = 0;  // from the hook's entry to the injection
    std::uint32_t eventos = 0;    // how many of the two key events the system took
    std::uint64_t injecaoUs = 0;  // the injection's own cost
};

struct MensagemGancho {
    std::optional<Injecao> injecao;
    EventoGancho evento;
};

// From the hook's observer to the bar's step: one sender, one receiver; the
// receiver closes it when it goes, and the sender learns it from enviar.
// Unbounded: the observer sends what the hook's own ring held.
using CanalGancho = nucleo::CaixaDeMensagens<MensagemGancho>;

// Microseconds of a difference of the monotonic clock in ns; 0 when negative.
std::uint64_t microssegundos(std::int64_t ns);

// The observer thread's body; ends when the ring is closed or the receiver
// is gone. `injetar` sends the masking keystroke and gives the count the
// system inserted.
void observar_fila_do_gancho(FilaGancho& fila, CanalGancho& canal, const std::function<std::int64_t()>& relogio_ns,
                             const std::function<std::uint32_t()>& injetar);

// What the step reads and does outside its own state.
struct AmbientePasso {
    EstadoGancho* gancho = nullptr;
    CanalGancho* canal = nullptr;
    nucleo::Relogio* relogio = nullptr;
    std::function<std::int64_t()> relogio_ns;    // the monotonic clock in ns, the hook's entry base
    std::function<std::uint32_t()> agora_ms;     // the monotonic clock in ms, the key events' base
    std::function<std::uint8_t()> teclas_super;  // 0x1 left, 0x2 right, down now
    // Emits to every window; none when the application is not set yet, else
    // whether the emission went out.
    std::function<std::optional<bool>(const char* evento, const nucleo::Json& payload)> emitir;
    // Posts "reinstall" to the hook thread; none when no hook thread is
    // recorded, else whether the post went through.
    std::function<std::optional<bool>()> postar_reinstalacao;
    std::function<void(std::string_view nivel, const std::string& msg)> registrar;
};

struct JanelaDeLog {
    std::optional<std::chrono::steady_clock::time_point> inicio;
    std::uint8_t contagem = 0;
    // Whether one more line may be written now.
    bool admite(std::chrono::steady_clock::time_point agora);
};

struct AposSoltura {
    std::uint32_t tempo = 0;  // the key's
    std::chrono::steady_clock::time_point prazo;
};

struct EstadoPasso {
    explicit EstadoPasso(AmbientePasso a);
    AmbientePasso amb;
    bool capturou = false;
    std::uint32_t tempoCaptura = 0;
    std::chrono::steady_clock::time_point ultimoRelatorio;
    JanelaDeLog janelaTecla, janelaCaptura;
    std::optional<std::chrono::steady_clock::time_point> ultimoPulso, ultimoPedidoWin, ultimoPedidoPerda;
    std::optional<AposSoltura> aposSoltura;
    bool apertadaEmitida = false;
    std::uint8_t superPeloGancho = 0;
};

inline constexpr std::size_t kMensagensPorPasso = 256;

void passo_de_atalhos(EstadoPasso& s, bool emitirTeclaWindows, std::chrono::milliseconds espera);

void emitir_tecla_windows(const AmbientePasso& amb, bool apertada, std::uint8_t amostra, std::uint8_t gancho);
void emitir_atalho_barra(const AmbientePasso& amb, const Captura& c);
void pedir_reinstalacao_gancho(const AmbientePasso& amb, const std::string& motivo);

// The step as the edge pulse runs it.
class PassoDeAtalhosDoGancho final : public barra::PassoDeAtalhos {
public:
    explicit PassoDeAtalhosDoGancho(AmbientePasso a) : estado_(std::move(a)) {}
    void executar(bool emitir, std::chrono::milliseconds espera) override { passo_de_atalhos(estado_, emitir, espera); }
    void acordar() override {
        if (estado_.amb.canal) estado_.amb.canal->acordar();
    }

private:
    EstadoPasso estado_;
};

}  // namespace trelvo::janelas

namespace trelvo::nucleo {
class Despachante;
}

namespace trelvo::janelas {

// The decision of a Super+digit reported by the bar page: "desabilitado",
// "sem_foco", "win_solto", "ja_visto" or "acionado" (the digit's slot is then
// Acionado). n is 1..10.
const char* decidir_atalho_do_webview(EstadoGancho& g, bool visivel, bool substitui, bool barra_em_frente,
                                      bool super_baixo, std::uint8_t n);

// What atalho_do_webview acts through.
struct ServicosAtalhoWebview {
    AmbientePasso amb;  // gancho, agora_ms, teclas_super, emitir, registrar
    const std::atomic<bool>* barra_visivel = nullptr;
    const std::atomic<bool>* barra_windows_alterada = nullptr;
    std::function<std::uint64_t()> janela_da_frente;
    std::function<std::uint32_t()> injetar_tecla_neutra;
};

// atalho_do_webview {n, nova} from the bar window "main"; null in every case.
void instalar_comandos_atalho(nucleo::Despachante& d, ServicosAtalhoWebview s);

}  // namespace trelvo::janelas
