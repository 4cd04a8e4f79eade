#pragma once
// The setup step: turns the freshly built, hidden bar window into a running
// bar. The steps run in a fixed order against AmbienteSetup, whose real form
// talks to the shell and the other subsystems and whose test form records.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "nucleo/config.hpp"
#include "nucleo/janela.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::aplicacao {

inline constexpr std::string_view kJanelaPrincipalAusente = "janela principal ausente";
inline constexpr std::chrono::milliseconds kAtrasoDoPainelReserva{3000};

// Everything the setup step calls, one operation per call. Operations that
// start a thread give an error only when the thread cannot be created.
class AmbienteSetup {
public:
    virtual ~AmbienteSetup() = default;

    virtual nucleo::Status iniciar_linha_instalada() = 0;
    virtual bool existe_janela_principal() = 0;
    virtual void gerenciar_canal_agenda() = 0;  // unless already managed

    // Autostart refresh.
    virtual bool empacotado() = 0;
    virtual bool instalado_pelo_instalador() = 0;
    virtual nucleo::Status definir_inicio_com_windows(bool ligar) = 0;
    // The autostart entry written again when the program it names is gone.
    virtual nucleo::Status renovar_entrada_sem_programa() = 0;

    virtual nucleo::Resultado<nucleo::IdJanela> janela_nativa_principal() = 0;
    virtual void aplicar_barra_windows(nucleo::ModoBarraWindows modo) = 0;
    virtual void ligar_tempo_de_tela(bool ligar) = 0;

    virtual void guardar_altura_da_barra(std::int32_t px) = 0;
    // Whether janela_da_barra already holds a window (a rebuild in the same process).
    virtual bool barra_registrada() = 0;
    virtual void posicionar_barra_registrada() = 0;
    virtual void guardar_app_global() = 0;

    // The key-queue observer, the pulse and the bar watcher; called once per process.
    virtual nucleo::Status iniciar_threads_da_barra() = 0;
    virtual nucleo::Status preparar_painel_reserva(std::chrono::milliseconds atraso) = 0;
    virtual void guardar_borda_da_barra(int borda) = 0;
    virtual void guardar_janela_da_barra(nucleo::IdJanela janela) = 0;
    virtual void registrar_mensagem_do_instalador() = 0;
    // Registers the window as the application bar and places it.
    virtual void registrar_appbar(nucleo::IdJanela janela) = 0;
    virtual nucleo::Status vigiar_estado_barra() = 0;
    virtual void guardar_app_dos_atalhos() = 0;
    virtual void guardar_inicio_em_segundos(std::uint64_t segundos) = 0;
    virtual std::uint64_t agora_unix_segundos() = 0;
    // Starts the keyboard-hook thread, waits for its id and keeps its record;
    // on success the start-up diagnostics follow.
    virtual nucleo::Status iniciar_gancho_teclado() = 0;
    virtual nucleo::Status acompanhar_cores_windows() = 0;

    // Transparency and glass.
    virtual std::optional<bool> transparencia_do_sistema() = 0;  // none when unreadable
    virtual void guardar_alvo_do_acrilico(nucleo::IdJanela janela) = 0;
    virtual void aplicar_material_translucido(bool ligar) = 0;
    // Whether the system can capture what lies behind the bar without the
    // bar itself; without that neither the glass worker nor the tracking runs.
    virtual bool captura_do_vidro_possivel() = 0;
    virtual void guardar_alvo_da_captura(nucleo::IdJanela janela) = 0;
    // Creates the glass channel and puts its sending end in the set-once
    // slot; false when the slot was already set (the new channel is dropped).
    virtual bool criar_canal_do_vidro() = 0;
    virtual nucleo::Status capturar_vidro() = 0;
    virtual void acompanhar_janelas(bool ligar) = 0;

    // Updater: the shell's updater settings ({"pubkey", "endpoints", ...}).
    virtual nucleo::Json configuracao_do_atualizador() = 0;
    virtual nucleo::Status registrar_atualizador() = 0;
    // Adds the updater's managed state and starts the periodic check.
    virtual nucleo::Status verificar_atualizacoes(const std::string& base) = 0;

    virtual nucleo::Status mostrar_janela_principal() = 0;
    virtual nucleo::Status criar_bandeja() = 0;
    virtual nucleo::Status abrir_janela_config(bool cidade) = 0;
};

// The setup step; a failure makes the whole start fail.
nucleo::Status configurar_app(AmbienteSetup& amb, const nucleo::Configuracao& config);
// The same with the once-per-process flag of the bar's threads given.
nucleo::Status configurar_app(AmbienteSetup& amb, const nucleo::Configuracao& config,
                              std::atomic<bool>& threads_da_barra_iniciadas);

// Whether the welcome is done: boasVindasConcluida, or when absent,
// consentimentoRespondido.
bool boas_vindas_concluidas(const nucleo::Configuracao& c);

// The folder of the first update endpoint ("…/latest.json" -> "…/"); an
// error when the list is empty or its first entry is not an absolute URL.
nucleo::Resultado<std::string> base_de_atualizacao(const nucleo::Json& endpoints);

// The updater's preconditions (apart from the package and installer ones):
// a pubkey that is a text not blank after trimming and a non-empty list of
// endpoints the base accepts. The base, or none.
std::optional<std::string> base_do_atualizador(const nucleo::Json& configuracao);

}  // namespace trelvo::aplicacao
