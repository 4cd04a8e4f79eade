#pragma once
// The Windows-taskbar modes: leave the taskbar alone ("manter"), set it to
// auto-hide ("auto") or hide it ("oculta"), always giving it back. While the
// taskbar is changed its prior state is kept in barra-windows.estado, and a
// guardian process restores it if we die without doing so.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "nucleo/config.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/barra_tarefas.hpp"
#include "plataforma/processos.hpp"

namespace trelvo::barra {

// ModoBarraWindows ("manter", "auto", "oculta") is the configuration's.
// Its text; none for anything else.
std::optional<nucleo::ModoBarraWindows> modo_barra_windows_de_texto(std::string_view texto);
std::string_view texto_do_modo(nucleo::ModoBarraWindows modo);
// "Manter", "Auto", "Oculta", as the log names them.
std::string_view nome_do_modo_no_log(nucleo::ModoBarraWindows modo);
// The mode the configuration asks for: none but "manter" before the user answered the consent.
nucleo::ModoBarraWindows modo_efetivo(bool consentimento_respondido, nucleo::ModoBarraWindows barra_windows);

// The saved state's text: white space around it, an optional sign and decimal
// digits within the signed 64-bit range; anything else is none.
std::optional<std::int64_t> interpretar_estado_salvo(std::string_view texto);

// Program name of the guardian, looked for beside our own executable.
inline constexpr std::string_view kProgramaGuardiao = "trelvo-guardiao";

struct OpcoesBarraWindows {
    plataforma::BarraTarefas* barra = nullptr;   // the system's when null
    plataforma::Processos* processos = nullptr;  // the system's when null
    // barra-windows.estado; the data folder's when not given.
    std::function<std::optional<std::filesystem::path>()> caminho_estado;
    // The program started as guardian; by default the guardian beside our own
    // executable, else our own executable.
    std::function<std::optional<std::filesystem::path>()> programa_guardiao;
    // Pause between two keeper checks, where the taskbar sends no notices of its changes.
    std::chrono::milliseconds intervalo_mantenedor{400};
    // Where it does, the keeper checks on each notice, and after this long without one: a
    // dock's type set only after it was mapped sends no notice of its own.
    std::chrono::milliseconds intervalo_sem_aviso{std::chrono::minutes(1)};
};

class BarraWindows {
public:
    explicit BarraWindows(OpcoesBarraWindows opcoes = {});
    ~BarraWindows();
    BarraWindows(const BarraWindows&) = delete;
    BarraWindows& operator=(const BarraWindows&) = delete;

    // Applies a mode. Never fails for the caller.
    void aplicar(nucleo::ModoBarraWindows modo);
    // Gives the taskbar back: the saved state when there is one, else just shows it.
    void restaurar();
    // The same from the fatal-error path: it only tries the lock for a
    // moment, since the failing thread may be the one holding it.
    void restaurar_no_panico();
    // Sets the state again, shows the taskbars and deletes the state file.
    void restaurar_estado(std::int64_t estado);
    void mostrar_barras(bool mostrar);
    // Whether there is a taskbar to act on; false when it cannot be told.
    bool presente();
    std::optional<std::int64_t> ler_estado_salvo();
    std::optional<std::filesystem::path> caminho_estado();

    // One keeper check: hides the primary taskbar when mode "oculta" is in
    // force and it is visible.
    void passo_do_mantenedor();
    // Stops the keeper and joins its thread unless "oculta" is in force again; a later "oculta"
    // starts another. The give-backs call it, so that no keeper outlives the mode into the
    // process's end, where the taskbar it waits on is taken down. Never from the keeper itself.
    void parar_mantenedor_ocioso();

    std::atomic<bool> alterada{false};       // the mode in force is not "manter"
    std::atomic<bool> oculta_ligada{false};  // mode "oculta" in force; the keeper hides
    std::atomic<bool> guardiao_lancado{false};
    std::atomic<bool> mantenedor_iniciado{false};  // under m_mantenedor_ when changed by this class

    // Serialises apply, restore and the keeper's check-then-hide, so that a
    // restore can never be undone a moment later by another thread.
    std::timed_mutex& trava() { return trava_; }

private:
    void restaurar_sem_trava();
    void restaurar_estado_sem_trava(std::int64_t estado);
    void mostrar_sem_trava(bool mostrar);
    void aplicar_sem_parar(nucleo::ModoBarraWindows modo);
    void iniciar_mantenedor();

    OpcoesBarraWindows op_;
    plataforma::BarraTarefas& barra_;
    plataforma::Processos& processos_;
    std::timed_mutex trava_;
    std::mutex m_mantenedor_;
    std::unique_ptr<nucleo::Trabalhador> mantenedor_;  // under m_mantenedor_
};

// The process's instance, built on first use with the system's facilities.
BarraWindows& barra_windows();
// Replaces the process's instance; for programs and tests that set it up
// before anything else uses it.
void instalar_barra_windows(std::unique_ptr<BarraWindows> instancia);

// The operations under the names the rest of the program uses.
void aplicar_barra_windows(nucleo::ModoBarraWindows modo);
void restaurar_barra_windows();
void restaurar_estado_barra_windows(std::int64_t estado);
void mostrar_barras_windows(bool mostrar);
std::optional<std::int64_t> ler_estado_salvo();
std::optional<std::filesystem::path> caminho_estado_barra_windows();

}  // namespace trelvo::barra
